/*
 * Drives the example achievement component against a real helper and a real banner. Set-up
 * registers one property and one achievement that needs it at 1, so a single FinishSong is enough
 * to unlock. The tests then look at the unlock event, the banner's texts and the captured log.
 */
#include "tools/ExampleAchievement.h"

#include <gtest/gtest.h>

#include "game/player/AchievementHelper.h"
#include "game/screens/AchievementBanner.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Keyrun::AchievementBanner;

class ExampleAchievementTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        helper = &engine::GameObject::Create("Helper").AddComponent<AchievementHelper>();
        // The property and the achievement go into the static lists before DoInitialize, which is
        // called once they are filled.
        AchievementHelper::listProperties().push_back(AchievementHelper::CreatePropertyModel("songfinished", 0, ""));
        AchievementHelper::listAchievements().push_back(AchievementHelper::CreateAchievementModel(
            "first", "First", "Finish a song.", "i", "songfinished=1", "diamond:1", true, false, ""));
        helper->DoInitialize();
        auto& canvas = engine::GameObject::Create("Canvas");
        canvas.AddComponent<ui::Canvas>();
        banner = &AchievementBanner::Build(canvas);
        example = &engine::GameObject::Create("Example").AddComponent<ExampleAchievement>();
        example->achbanner = banner;
        // This frame lets the new components start, with the banner already assigned to the
        // example.
        RunFrames(1);
    }
    AchievementHelper* helper = nullptr;
    AchievementBanner* banner = nullptr;
    ExampleAchievement* example = nullptr;
};

TEST_F(ExampleAchievementTest, AnUnlockShowsTheBannerAndAStartedTwiceExampleShowsItOnce) {
    // A second start on top of the one from set-up. The handler count of 3 below shows that it did
    // not subscribe again, which would have made it 4.
    example->Start();
    int shows = 0;
    helper->AchievementManager().OnAchievementUnlocked.Add([&](Achievement::Achievement&) { ++shows; });
    const size_t handlers = helper->AchievementManager().OnAchievementUnlocked.Count();
    EXPECT_EQ(handlers, 3u);  // the helper's, the example's (once), this test's
    example->FinishSong();
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(banner->IsShown());
    EXPECT_EQ(banner->txtTitle->Text(), "First");
    EXPECT_EQ(banner->txtDescription->Text(), "Finish a song.");
    // 130 frames at 1/60 s are about 2.2 seconds, by which time the banner has hidden itself.
    RunFrames(130);
    EXPECT_FALSE(banner->IsShown());
}

TEST_F(ExampleAchievementTest, ButtonsRaiseTheirPropertiesAndDumpsOnlyLog) {
    // None of these three calls has a registered property behind it, so each leaves a log line and
    // the test goes on.
    example->LeftButtonClicked();
    example->BuySong();
    example->Got5Star();
    EXPECT_TRUE(LogLines().Contains("Trying to increase value of not-existing property: LeftButtonClicked"));
    EXPECT_TRUE(LogLines().Contains("not-existing property: songowned"));
    EXPECT_TRUE(LogLines().Contains("not-existing property: song5star"));
    example->FinishSong();
    EXPECT_EQ(helper->AchievementManager().GetPropertyValue("songfinished"), 1);
    example->DumpProperties();
    example->DumpAchievements();
    EXPECT_TRUE(LogLines().Contains("Dumping properties..."));
    EXPECT_TRUE(LogLines().Contains("Dumping achievements..."));
}

}  // namespace
