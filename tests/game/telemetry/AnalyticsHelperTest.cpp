/*
 * Checks which events the static analytics calls hand to the engine, and when they stay silent.
 * The calls work through one helper component that has to exist in the world, so a test adds it
 * first unless its absence is the point. The cases after the large table cover the three ways to
 * silence the calls: the component's switch, the player's opt-out and no component at all. The
 * last one covers two components competing to be the instance.
 */
#include <gtest/gtest.h>

#include <functional>

#include "framework/telemetry/PrivacyHelper.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "platform/engine/Analytics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "tests/support/WorldFixture.h"

using engine::AnalyticsParameters;
using Nuvo::Utils::AnalyticsHelper;

namespace {

class AnalyticsHelperTest : public testsupport::WorldFixture {
protected:
    AnalyticsHelper& AddHelper(const std::string& objectName = "Analytics") {
        return engine::GameObject::Create(objectName).AddComponent<AnalyticsHelper>();
    }
    // Returned by value, so a list taken earlier does not grow when more events are sent.
    static std::vector<engine::AnalyticsEvent> Sent() { return engine::Analytics::Events(); }
};

}  // namespace

TEST_F(AnalyticsHelperTest, EventsGoOutWithTheirNamesAndParameters) {
    AddHelper();
    struct Case {
        std::function<void()> send;
        std::string name;
        AnalyticsParameters params;
    };
    // Each row pairs a call with the exact event expected from it. Not every argument goes out:
    // LogLevelFinished gets a song name and 120 as well, but only stars 2 and crowns 0 are sent.
    // Some calls build the event name from the argument, as "show" gives "Ads full show", and
    // LogOnline uses its argument as the whole name.
    const Case cases[] = {
        {[] { AnalyticsHelper::LogClickItem("Play song in HOME"); },
         "Click",
         {{"item", "Play song in HOME"}}},
        {[] { AnalyticsHelper::LogOpenScene("HomeScene"); }, "Open Scene", {{"Scene name", "HomeScene"}}},
        {[] { AnalyticsHelper::LogLevelStarted("Fur Elise"); }, "Start Level", {{"Song name", "Fur Elise"}}},
        {[] { AnalyticsHelper::LogLevelFinished("Fur Elise", 120, 2, 0); },
         "Level Finished",
         {{"stars", 2}, {"crowns", 0}}},
        {[] { AnalyticsHelper::LogSongstart("Fur Elise"); }, "Song start", {{"Song_name", "Fur Elise"}}},
        {[] { AnalyticsHelper::LogClaimDailyReward("3"); }, "Daily reward", {{"Day", "3"}}},
        {[] { AnalyticsHelper::LogBuyInGameItem("Song12", 1, 250); },
         "Buy Ingame Item",
         {{"Item Type", "Song12"}, {"Quantity", 1}, {"Price", 250}}},
        {[] { AnalyticsHelper::LogBuyPremiumSong("Canon"); },
         "Premium song purchase",
         {{"song_name", "Canon"}}},
        {[] { AnalyticsHelper::LogUnlockAchievement("a1"); }, "Unlocked", {{"achievement", "a1"}}},
        {[] { AnalyticsHelper::LogClamiableAchievement("First"); },
         "Achievement claimable",
         {{"Name of the achievement", "First"}}},
        {[] { AnalyticsHelper::LogClaimedAchievement("First"); },
         "Achievement claimed",
         {{"Name of the achievement", "First"}}},
        {[] { AnalyticsHelper::LogClaimAchievement("a1"); }, "Claimed", {{"achievement", "a1"}}},
        {[] { AnalyticsHelper::LogABTest("group", "B"); }, "AB TEST", {{"group", "B"}}},
        {[] { AnalyticsHelper::LogAdExpired("ad7"); }, "AD Expired", {{"AD Expired", "ad7"}}},
        {[] { AnalyticsHelper::LogFullScreenAds("show"); }, "Ads full show", {}},
        {[] { AnalyticsHelper::LogRewardedvideo("click"); }, "Rewarded video click", {}},
        {[] { AnalyticsHelper::LogFBLogin(); }, "FB login", {}},
        {[] { AnalyticsHelper::LogGameStarted(); }, "game started", {}},
        {[] { AnalyticsHelper::LogOnline("Online Win"); }, "Online Win", {}},
    };
    size_t n = 0;
    for (const auto& c : cases) {
        c.send();
        auto sent = Sent();
        // Events pile up over the rows, so the count must rise by exactly one per call. This is an
        // assertion because back() on an empty list would be undefined.
        ASSERT_EQ(sent.size(), ++n) << c.name;
        EXPECT_EQ(sent.back().name, c.name);
        EXPECT_EQ(sent.back().params, c.params) << c.name;
    }
    // The operations that do nothing.
    AnalyticsHelper::Initialize();
    AnalyticsHelper::LogGameOpened(4);
    AnalyticsHelper::LogShareSocial(2);
    AnalyticsHelper::SetGAID("a", "i", "o", true);
    // The count still equals the number of rows, so none of the four calls above sent anything.
    EXPECT_EQ(Sent().size(), n);
}

// The parameters are stored even though the event is not sent. LogFBLogin has none of its own and
// leaves the earlier ones in place, so the click's item is still there at the end.
TEST_F(AnalyticsHelperTest, SwitchedOffItSendsNothingButKeepsTheLastParameters) {
    AddHelper().useEngineAnalytics = false;
    AnalyticsHelper::LogClickItem("Recharge Life");
    AnalyticsHelper::LogFBLogin();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(AnalyticsHelper::Parameters(), (AnalyticsParameters{{"item", "Recharge Life"}}));
}

// Opting out takes effect for the very next call, with or without parameters, while the event sent
// earlier stays recorded.
TEST_F(AnalyticsHelperTest, NothingIsSentOnceThePlayerOptedOut) {
    AddHelper();
    AnalyticsHelper::LogClickItem("before");
    Vantor::PrivacyHelper::Instance()->SetIsOptOut(true);
    AnalyticsHelper::LogClickItem("after");
    AnalyticsHelper::LogLevelFinished("x", 1, 3, 1);
    AnalyticsHelper::LogGameStarted();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].params, (AnalyticsParameters{{"item", "before"}}));
}

// Callers need not check for the component first: without it the calls return quietly and the
// parameters stay empty.
TEST_F(AnalyticsHelperTest, WithoutAComponentEveryCallDoesNothing) {
    EXPECT_EQ(AnalyticsHelper::Instance(), nullptr);
    AnalyticsHelper::LogClickItem("Play song in HOME");
    AnalyticsHelper::LogGameStarted();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(AnalyticsHelper::Parameters().Size(), 0u);
}

TEST_F(AnalyticsHelperTest, TheFirstComponentStaysTheInstanceAndALaterOneDestroysItself) {
    auto& first = AddHelper("first");
    RunFrames(1);
    EXPECT_EQ(AnalyticsHelper::Instance(), &first);
    // The Ref turns false once its object is destroyed, where a plain reference would dangle. It
    // shows that the whole second object goes, not just its component.
    engine::Ref<engine::GameObject> second(engine::GameObject::Create("second"));
    second->AddComponent<AnalyticsHelper>();
    RunFrames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(AnalyticsHelper::Instance(), &first);
}
