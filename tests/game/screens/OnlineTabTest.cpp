// The menu's online tab in the booted game, pressed by a finger: the diamond check before the room, the
// box offered when diamonds are short, and the diamond video it leads to.
#include <gtest/gtest.h>

#include <string>

#include "game/ads/VideoAdsHelper.h"
#include "game/player/GameManager.h"
#include "game/player/ProfileHelper.h"
#include "game/screens/MainMenuController.h"
#include "game/screens/MessageInviteFriends.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/Analytics.h"
#include "platform/engine/GameObject.h"
#include "platform/sdk/VideoAdService.h"
#include "platform/ui/Label.h"
#include "tests/game/screens/PopupTestKit.h"
#include "tests/game/screens/StartupWorld.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::GameManager;
using Nuvo::Keyrun::MainMenuController;
using Nuvo::Keyrun::ProfileHelper;
using Nuvo::Keyrun::SceneManager;
using Nuvo::Utils::VideoAdsHelper;
using ProjectConstants::Scenes;
using Result = sdk::VideoAdService::ShowResult;

constexpr const char* BOX = "MessageInviteFriends";

class OnlineTabTest : public startuptest::StartupWorld {
protected:
    void SetUp() override {
        StartupWorld::SetUp();
        menu = BootToIdleMenu();
        ASSERT_NE(menu, nullptr);
        ruby = GameManager::Instance()->GameConfigs()->rubyForOnline;
        ASSERT_GT(ruby, 0);
    }
    int Diamonds() const { return ProfileHelper::Instance()->CurrentDiamond(); }
    void SetDiamonds(int n) {
        ProfileHelper::Instance()->SetCurrentDiamond(n);
        RunFrames(2);
    }
    void TapOnline() {
        testsupport::TapCentre(menu->btns[1]->GetGameObject());
        Wait(0.5);
    }
    // Presses one of the box's two buttons: "ButtonYes" (back home) or "ButtonNo" (the video).
    void PressInBox(const char* button) {
        auto* box = nav->FindScene(BOX);
        ASSERT_NE(box, nullptr);
        GameObject* at = box->GetGameObject().FindChild(std::string("Card/") + button);
        ASSERT_NE(at, nullptr) << button;
        testsupport::TapCentre(*at);
        RunFrames(1);
    }
    // Frames until the video has been asked for; its answer comes a frame later.
    bool VideoAskedFor(int shows) {
        return RunUntil([shows] { return sdk::VideoAdService::ShowCount() == shows; }, 30);
    }
    static size_t Clicks(const std::string& item) {
        size_t n = 0;
        for (const auto& e : engine::Analytics::Events()) {
            const auto* value = e.params.Find("item");
            if (e.name == "Click" && value && *value == engine::AnalyticsValue(item)) ++n;
        }
        return n;
    }
    // The older video service started, as the start-up step that nothing calls would start it, and loaded.
    void StartVideoService() {
        VideoAdsHelper::Instance()->Initialize();
        Wait(0.6);
    }

    MainMenuController* menu = nullptr;
    int ruby = 0;
};

TEST_F(OnlineTabTest, TheTabIsShownAndPressable) {
    ASSERT_EQ(menu->btns.size(), 5u);
    EXPECT_TRUE(GameManager::Instance()->GameConfigs()->flagOnline);  // the shipped configuration
    EXPECT_TRUE(menu->onlineObj->ActiveInHierarchy());
    EXPECT_TRUE(menu->btns[1]->Interactable());
}

TEST_F(OnlineTabTest, ShortOfDiamondsTheBoxOffersAVideoOrTheWayBack) {
    SetDiamonds(ruby - 1);
    TapOnline();
    ASSERT_EQ(nav->CurrentPopup(), BOX);
    EXPECT_EQ(SceneManager::Instance()->CurrentScene(), Scenes::HomeUI);
    auto* box = dynamic_cast<Nuvo::Keyrun::MessageInviteFriends*>(nav->FindScene(BOX));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->lbtitle->Text(), "You need " + std::to_string(ruby) + " diamonds to enter the online room.");
    EXPECT_EQ(box->yesLb->Text(), "Back");
    EXPECT_EQ(box->noLb->Text(), "Watch a video");

    // Back: the box closes on the home screen, whose tab is marked again.
    PressInBox("ButtonYes");
    Wait(0.5);
    EXPECT_EQ(nav->CurrentPopup(), "");
    EXPECT_EQ(nav->CurrentScreen(), "HomeUI");
    EXPECT_TRUE(menu->btns[0]->IsOn());
    EXPECT_EQ(Diamonds(), ruby - 1);

    // The video, in the program as shipped: its service was never started, so nothing fills it.
    TapOnline();
    ASSERT_EQ(nav->CurrentPopup(), BOX);
    PressInBox("ButtonNo");
    Wait(0.5);
    EXPECT_EQ(nav->CurrentPopup(), "");
    EXPECT_EQ(Clicks("Reward ads in Online"), 1u);
    EXPECT_EQ(sdk::VideoAdService::ShowCount(), 0);
    EXPECT_EQ(Diamonds(), ruby - 1);
    EXPECT_TRUE(menu->btns[0]->IsOn());
}

TEST_F(OnlineTabTest, EnoughDiamondsGoStraightOnToTheRoom) {
    SetDiamonds(ruby);
    TapOnline();
    EXPECT_EQ(nav->CurrentPopup(), "");
    // The room is not part of this game: the navigator is asked for it by name and has none to show.
    EXPECT_EQ(SceneManager::Instance()->CurrentScene(), Scenes::JoinRoom);
    EXPECT_EQ(LogLines().Count("SceneNavigator: no scene registered as 'JoinRoom'"), 1u);
    EXPECT_EQ(Diamonds(), ruby);  // entering costs nothing here
    // The tabs still lead on.
    testsupport::TapCentre(menu->btns[2]->GetGameObject());
    Wait(0.5);
    EXPECT_EQ(nav->CurrentScreen(), "SongList");
    EXPECT_TRUE(menu->btns[2]->IsOn());
}

TEST_F(OnlineTabTest, TheVideoPaysOnlyWhenWatchedToTheEnd) {
    StartVideoService();
    const int reward = GameManager::Instance()->GameConfigs()->videoAdsReward;
    ASSERT_GT(reward, 0);
    struct Case {
        const char* name;
        Result result;
        int gain;
        const char* log;
    };
    const Case cases[] = {
        {"watched", Result::Finished, reward, nullptr},
        {"skipped", Result::Skipped, 0, VideoAdsHelper::SKIPPED_LOG},
        {"failed", Result::Failed, 0, VideoAdsHelper::FAILED_LOG},
    };
    for (const auto& c : cases) {
        SetDiamonds(ruby - 1);
        sdk::VideoAdService::SetResult(c.result);
        const int shows = sdk::VideoAdService::ShowCount();
        TapOnline();
        ASSERT_EQ(nav->CurrentPopup(), BOX) << c.name;
        PressInBox("ButtonNo");
        Wait(0.6);  // the answer, and the placement loaded again
        EXPECT_EQ(sdk::VideoAdService::ShowCount(), shows + 1) << c.name;
        EXPECT_EQ(Diamonds(), ruby - 1 + c.gain) << c.name;
        EXPECT_EQ(menu->lbDiamond->Text(), std::to_string(ruby - 1 + c.gain)) << c.name;
        if (c.log) EXPECT_EQ(LogLines().Count(c.log), 1u) << c.name;
        EXPECT_EQ(nav->CurrentPopup(), "") << c.name;
    }
}

TEST_F(OnlineTabTest, NoVideoReadyLeavesEverythingAsItWas) {
    sdk::VideoAdService::SetLoadDelay(30);
    VideoAdsHelper::Instance()->Initialize();  // started, still loading its first video
    Wait(0.5);
    SetDiamonds(ruby - 1);
    TapOnline();
    PressInBox("ButtonNo");
    Wait(1);
    EXPECT_EQ(sdk::VideoAdService::ShowCount(), 0);
    EXPECT_EQ(Diamonds(), ruby - 1);
    EXPECT_EQ(nav->CurrentPopup(), "");
    EXPECT_EQ(nav->CurrentScreen(), "HomeUI");
}

TEST_F(OnlineTabTest, AnAnswerAfterTheBoxIsGoneOnlyPays) {
    StartVideoService();
    sdk::VideoAdService::SetShowDuration(0.5);  // a video plays a while before it answers
    const int reward = GameManager::Instance()->GameConfigs()->videoAdsReward;
    SetDiamonds(ruby - 1);
    TapOnline();
    PressInBox("ButtonNo");
    ASSERT_TRUE(VideoAskedFor(1));
    EXPECT_EQ(Diamonds(), ruby - 1);  // not answered yet
    // The player is on another screen by the time the video answers: the watched video still pays, once,
    // and nothing of the closed box comes back.
    SceneManager::Instance()->OpenScene(Scenes::SongList, {}, false, "");
    Wait(1);
    EXPECT_EQ(Diamonds(), ruby - 1 + reward);
    EXPECT_EQ(nav->CurrentScreen(), "SongList");
    EXPECT_EQ(nav->CurrentPopup(), "");

    // A helper gone before the answer drops it.
    SetDiamonds(ruby - 1);
    TapOnline();
    ASSERT_EQ(nav->CurrentPopup(), BOX);
    PressInBox("ButtonNo");
    ASSERT_TRUE(VideoAskedFor(2));
    GameObject::Destroy(VideoAdsHelper::Instance()->GetGameObject());
    Wait(1);
    EXPECT_EQ(Diamonds(), ruby - 1);
}

}  // namespace
