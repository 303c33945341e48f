/*
 * Follows launches, ad results and progress as they become milestones for the attribution,
 * analytics and social SDKs, and checks how the time of the first launch is stored and counted in
 * days. Ad events are posted through the event centre; the helper raises the stored counters,
 * sends a milestone at certain counts and passes the result on as a game event. For that it must
 * have been started by its hook and the ready event, while direct calls such as
 * LogTutorialComplete work without them. The day count rests on the save store, with the
 * preferences as a second source, and on a manual clock that the tests move.
 */
#include "game/telemetry/LoggingZqmHelper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/GlobalContext.h"
#include "framework/ads/OnAdsEvent.h"
#include "framework/save/SaveDataHelper.h"
#include "framework/telemetry/AnalyticsSdkHelper.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "framework/telemetry/SocialEventsHelper.h"
#include "game/player/GamePlayerPrefs.h"
#include "game/telemetry/AttributionHelper.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Culture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reset.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/SocialSdk.h"
#include "tests/game/telemetry/EventWorld.h"

using Vantor::AdsState;
using Vantor::AdsType;
using Vantor::LoggingZqmHelper;

namespace {

using Names = std::vector<std::string>;

class LoggingZqmHelperTest : public testsupport::EventWorld {
protected:
    // The three bindings, ready.
    void StartSdks() {
        AttributionHelper::Instance()->Init();
        Vantor::AnalyticsSdkHelper::Instance();
        Vantor::SocialEventsHelper::Instance();
        // The analytics checks finish outside the frame loop and their result is picked up in the
        // next frame. Both the wait and the frame are therefore needed before IsReady can hold.
        sdk::AnalyticsSdk::WaitIdle();
        RunFrames(1);
        // A failed ASSERT in a helper function leaves that function alone; the calling test goes
        // on to its own checks.
        ASSERT_TRUE(Vantor::AnalyticsSdkHelper::Instance()->IsReady());
        ASSERT_TRUE(Vantor::SocialEventsHelper::Instance()->IsReady());
    }
    // The start-up path of the milestone helper: its hook, then the root's ready event.
    static void StartMilestones() {
        // The hook comes first, so that the helper is listening when the ready event is posted.
        LoggingZqmHelper::BeforeSceneLoad();
        Vantor::EventCenter::PostEvent<Vantor::OnGlobalContextReadyEvent>();
    }
    static void PostAd(AdsType type, AdsState state, const std::string& source = "revive") {
        Vantor::OnAdsEvent e;
        e.adsType = type;
        e.state = state;
        e.source = source;
        Vantor::EventCenter::PostEvent(e);
    }
    static Names Attribution() { return sdk::AttributionSdk::Snapshot().events; }
    static Names Analytics() { return sdk::AnalyticsSdk::Snapshot().events; }
    static Names Social() { return sdk::SocialSdk::EventNames(); }
    static std::string StoredFirstLaunch() {
        return Vantor::SaveDataHelper::Instance()->GetString(LoggingZqmHelper::FIRST_LAUNCH_TIME_KEY, "<none>");
    }
    // The app stops and starts again on the same data folder, `hours` later.
    void Restart(double hours) {
        RunFrames(2);  // the stores write
        engine::Prefs::Save();
        engine::ResetWorld();
        engine::Paths::SetPersistentDataPath(DataDir());
        // The new clock begins at the same fixed start as the first one, so `hours` counts from
        // that start and not from the moment before the restart.
        auto clock = std::make_shared<engine::ManualClock>();
        clock->AdvanceWall(std::chrono::seconds(static_cast<long long>(hours * 3600)));
        engine::Clock::SetCurrent(clock);
        SetDebugBuild(false);
    }
};

TEST_F(LoggingZqmHelperTest, SuccessfulRewardedVideosSendTheirMilestones) {
    StartSdks();
    StartMilestones();
    // Starting up already sends one event to each SDK, which is why the loop below looks at what
    // was added and not at the whole lists.
    ASSERT_EQ(Attribution(), Names{"app_launch"});
    ASSERT_EQ(Analytics(), Names{"app_launch"});
    ASSERT_EQ(Social(), Names{"app_launch"});

    struct Milestone {
        int count;
        const char* name;  // none: nothing is sent
        bool social;
    };
    // One success is posted per row, so the count and the row number go together. Milestones fall
    // at 1, 3 and 10, and the one at 3 is the only one that the social SDK receives as well.
    const Milestone table[] = {
        {1, "rv_1_complete", false}, {2, nullptr, false}, {3, "rv_3_complete", true}, {4, nullptr, false},
        {5, nullptr, false},         {6, nullptr, false}, {7, nullptr, false},        {8, nullptr, false},
        {9, nullptr, false},         {10, "rv_10_complete", false}, {11, nullptr, false}, {12, nullptr, false},
    };
    // Cuts off the events that were there before the post. The lists only grow during the loop, so
    // the offset stays within the range.
    const auto added = [](const Names& now, size_t before) { return Names(now.begin() + before, now.end()); };
    for (const auto& m : table) {
        SCOPED_TRACE(m.count);
        const auto a = Attribution().size(), b = Analytics().size(), c = Social().size();
        PostAd(AdsType::RewardedVideo, AdsState::Success);
        EXPECT_EQ(LoggingZqmHelper::RvCount(), m.count);
        const Names sent = m.name ? Names{m.name} : Names{};
        EXPECT_EQ(added(Attribution(), a), sent);
        EXPECT_EQ(added(Analytics(), b), sent);
        EXPECT_EQ(added(Social(), c), m.social ? sent : Names{});
    }
    // The count is kept in the preferences, so it carries on after a restart.
    EXPECT_EQ(engine::Prefs::GetInt(LoggingZqmHelper::RV_COUNT_KEY, -1), 12);
}

TEST_F(LoggingZqmHelperTest, EveryAdResultRaisesItsCounterAndReachesTheGameEvents) {
    struct Case {
        AdsType type;
        AdsState state;
        const char* event;
        int banners, interstitials, videos, rv;
    };
    // A success raises the counter of its own ad type, and for rewarded videos the milestone count
    // too. Failures and attempts raise nothing but still reach the game events.
    const Case cases[] = {
        {AdsType::RewardedVideo, AdsState::Success, "LTV_Ad_Video", 0, 0, 1, 1},
        {AdsType::RewardedVideo, AdsState::Fail, "LTV_Ad_Video", 0, 0, 0, 0},
        {AdsType::RewardedVideo, AdsState::Attempt, "LTV_Ad_Video", 0, 0, 0, 0},
        {AdsType::Interstitial, AdsState::Success, "LTV_Ad_Interstitial", 0, 1, 0, 0},
        {AdsType::Interstitial, AdsState::Fail, "LTV_Ad_Interstitial", 0, 0, 0, 0},
        {AdsType::Banner, AdsState::Success, "LTV_Ad_Banner", 1, 0, 0, 0},
        {AdsType::Banner, AdsState::Attempt, "LTV_Ad_Banner", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event + std::string(" ") + std::to_string(static_cast<int>(c.state)));
        // Each row needs its counters at zero, so the world is built anew.
        TearDown();
        SetUp();
        StartSdks();
        StartMilestones();
        const auto milestones = Analytics().size();
        LogLines().Clear();
        PostAd(c.type, c.state, "menu");
        EXPECT_TRUE(LogLines().Contains("OnAds Event"));
        EXPECT_EQ(GamePlayerPrefs::SuccessfulBannerCount(), c.banners);
        EXPECT_EQ(GamePlayerPrefs::SuccessfulInterstitialCount(), c.interstitials);
        EXPECT_EQ(GamePlayerPrefs::SuccessfulRewardedVideoCount(), c.videos);
        EXPECT_EQ(LoggingZqmHelper::RvCount(), c.rv);
        // Adding `rv` works because the first rewarded success is itself a milestone,
        // rv_1_complete.
        EXPECT_EQ(Analytics().size(), milestones + c.rv);  // a milestone only for a success
        auto [name, attributes] = LastEvent();
        EXPECT_EQ(name, c.event);
        // The counter was raised before the event was built.
        EXPECT_EQ(Value(attributes, "count"), std::to_string(c.banners + c.interstitials + c.videos));
        // The source posted with the ad event is carried through to the game event unchanged.
        EXPECT_EQ(Value(attributes, "source"), "menu");
    }
}

TEST_F(LoggingZqmHelperTest, NoFillEventsFollowTheirRemoteSwitches) {
    struct Case {
        const char* name;
        AdsType type;
        std::vector<std::pair<std::string, std::string>> rows;
        const char* expectedType;  // none: nothing sent
    };
    // "true", "1" and "True" all turn a switch on, while "false" or a missing row leaves it off. A
    // switch counts for its own ad type alone: the banner's does not let a video event through.
    const Case cases[] = {
        {"video, switch on", AdsType::RewardedVideo, {{"logNoWaterfallFillRV", "true"}}, "RewardedVideo"},
        {"video, switch off", AdsType::RewardedVideo, {{"logNoWaterfallFillRV", "false"}}, nullptr},
        {"video, switch absent", AdsType::RewardedVideo, {}, nullptr},
        {"video, another type's switch", AdsType::RewardedVideo, {{"logNoWaterfallFillBanner", "1"}}, nullptr},
        {"interstitial, switch on", AdsType::Interstitial, {{"logNoWaterfallFillInterstitial", "1"}}, "Interstitial"},
        {"banner, switch on", AdsType::Banner, {{"logNoWaterfallFillBanner", "True"}}, "Banner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Flight(4, c.rows);
        StartMilestones();
        // Taken after the start-up so that events sent by it do not count.
        const auto before = Plugin()->Events().size();
        Vantor::OnAdsNoFillEvent e;
        e.adsType = c.type;
        e.source = "song_end";
        Vantor::EventCenter::PostEvent(e);
        if (!c.expectedType) {
            EXPECT_EQ(Plugin()->Events().size(), before);
            continue;
        }
        ASSERT_EQ(Plugin()->Events().size(), before + 1);
        auto [name, attributes] = LastEvent();
        EXPECT_EQ(name, "AdsNoFill");
        // Straight to the plug-in: only its own two attributes.
        EXPECT_EQ(attributes, (Attributes{{"type", c.expectedType}, {"trigger", "song_end"}}));
    }
}

TEST_F(LoggingZqmHelperTest, TheRootsReadyEventSendsAppLaunchOnceTheSdksAreUp) {
    // Keeps the analytics SDK from becoming ready, to show that the other two do not wait for it
    // and that its own app_launch is kept until later.
    sdk::AnalyticsSdk::HoldChecks(true);
    AttributionHelper::BeforeSceneLoad();
    LoggingZqmHelper::BeforeSceneLoad();
    // Here the real root component raises the ready event, where the other tests post it by hand.
    engine::GameObject::Create("Global Context").AddComponent<Vantor::GlobalContext>();
    RunFrames(3);
    EXPECT_EQ(Attribution(), Names{"app_launch"});
    EXPECT_TRUE(Analytics().empty());
    EXPECT_EQ(Social(), Names{"app_launch"});
    EXPECT_NE(StoredFirstLaunch(), "<none>");

    // Once the checks end and a frame has run, the waiting app_launch goes out, once and without a
    // new request.
    sdk::AnalyticsSdk::ReleaseChecks();
    sdk::AnalyticsSdk::WaitIdle();
    RunFrames(1);
    EXPECT_EQ(Analytics(), Names{"app_launch"});
    EXPECT_EQ(sdk::AnalyticsSdk::Snapshot().analyticsCollection, std::optional<bool>(true));
}

TEST_F(LoggingZqmHelperTest, AnOptedOutPlayersAppLaunchGoesNowhere) {
    // Set before the SDKs start, so they come up with the opt-out already in force.
    Vantor::PrivacyHelper::Instance()->SetIsOptOut(true);
    StartSdks();
    StartMilestones();
    EXPECT_TRUE(Attribution().empty());
    // The attribution SDK was handed the event and dropped it itself. For the other two the test
    // sees no events at all.
    EXPECT_EQ(sdk::AttributionSdk::Snapshot().droppedEvents, 1);
    EXPECT_TRUE(Analytics().empty());
    EXPECT_TRUE(Social().empty());
    EXPECT_EQ(sdk::SocialSdk::Snapshot().autoLogAppEvents, std::optional<bool>(false));
}

TEST_F(LoggingZqmHelperTest, TheAttributionSdkIsMadeOnceForTheSettingsKeyAndFollowsOptOuts) {
    // The key has to be in the environment before the hook runs, since the SDK is made with it.
    auto env = std::make_shared<Vantor::EnvironmentVariables>();
    env->attributionApiKey = "attr-key-1";
    Vantor::GlobalContext::SetEnvironment(env);
    AttributionHelper::BeforeSceneLoad();
    AttributionHelper::Instance()->LogEvent("tutorial_complete");
    auto got = sdk::AttributionSdk::Snapshot();
    // The hook and the later use through Instance share one SDK object and one connection.
    EXPECT_EQ(got.instances, 1);
    EXPECT_EQ(got.lastApiKey, "attr-key-1");
    EXPECT_EQ(got.connects, 1);
    EXPECT_EQ(got.optedOut, std::optional<bool>(false));
    EXPECT_EQ(got.events, Names{"tutorial_complete"});
    // The key must not turn up in the engine log.
    EXPECT_FALSE(LogLines().Contains("attr-key-1"));

    Vantor::PrivacyHelper::Instance()->SetIsOptOut(true);
    EXPECT_EQ(sdk::AttributionSdk::Snapshot().optedOut, std::optional<bool>(true));
}

TEST_F(LoggingZqmHelperTest, TutorialAndLevelMilestonesGoToAllThree) {
    StartSdks();
    // The milestone helper is not started here, so no app_launch precedes the two names. The level
    // number becomes part of the event name: 7 gives level_complete_7.
    auto* helper = LoggingZqmHelper::Instance();
    helper->LogTutorialComplete();
    helper->LogLevelComplete(7);
    const Names expected{"tutorial_complete", "level_complete_7"};
    EXPECT_EQ(Attribution(), expected);
    EXPECT_EQ(Analytics(), expected);
    EXPECT_EQ(Social(), expected);
}

TEST_F(LoggingZqmHelperTest, TheFirstLaunchIsRecordedOnceAcrossRestarts) {
    StartMilestones();
    const std::string first = StoredFirstLaunch();
    EXPECT_EQ(first, "12-27-2026 00_00_00");  // the manual clock's start, local offset 0

    // The second start runs the same recording step again, which must leave the stored time alone.
    // 30 hours hold one whole day, so the player is in day 2.
    Restart(30);
    StartMilestones();
    EXPECT_EQ(StoredFirstLaunch(), first);
    EXPECT_EQ(LoggingZqmHelper::Instance()->DayOfPlaying(), 2);
}

TEST_F(LoggingZqmHelperTest, DayOfPlayingCountsWholeDaysFromTheFirstLaunch) {
    struct Case {
        double hours;
        int day;
    };
    // The day is the number of whole days plus one: 23.9 h gives 0 + 1 = 1, 24 h gives 2, and 24 *
    // 9 + 1 = 217 h gives 9 + 1 = 10. A clock set back before the first launch still gives day 1,
    // not zero or less.
    const Case cases[] = {{0, 1}, {23.9, 1}, {24, 2}, {30, 2}, {24 * 9 + 1, 10}, {-5, 1}, {-50, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hours);
        TearDown();
        SetUp();
        auto* helper = LoggingZqmHelper::Instance();
        // Recorded before the clock moves, so that the whole shift counts as elapsed time.
        helper->RecordFirstLaunchTime();
        if (c.hours >= 0)
            Clock().AdvanceWall(std::chrono::seconds(static_cast<long long>(c.hours * 3600)));
        else
            Clock().AdvanceWall(-std::chrono::seconds(static_cast<long long>(-c.hours * 3600)));
        EXPECT_EQ(helper->DayOfPlaying(), c.day);
    }
}

TEST_F(LoggingZqmHelperTest, FirstLaunchDateReadsTheStoresInOrder) {
    auto* helper = LoggingZqmHelper::Instance();
    auto* save = Vantor::SaveDataHelper::Instance();
    const auto key = LoggingZqmHelper::FIRST_LAUNCH_TIME_KEY;

    // None anywhere: recorded now.
    EXPECT_EQ(helper->FirstLaunchDate(), engine::DateTime::Now());
    // Asking for the date is not a pure read: when neither store has one, the current time is
    // written to the save store.
    EXPECT_EQ(StoredFirstLaunch(), "12-27-2026 00_00_00");

    // Only the preferences have it: copied into the save store.
    save->DeleteKey(key);
    // With the save store emptied, this date a long way from the clock's start shows which source
    // was used.
    engine::Prefs::SetString(key, "03-15-2025 08_30_05");
    EXPECT_EQ(helper->FirstLaunchDate(), *engine::DateTime::FromParts(2025, 3, 15, 8, 30, 5));
    EXPECT_EQ(StoredFirstLaunch(), "03-15-2025 08_30_05");

    // The save store wins over the preferences.
    engine::Prefs::SetString(key, "01-01-2020 00_00_00");
    EXPECT_EQ(helper->FirstLaunchDate().Year(), 2025);

    // An unreadable text does not fail the reader and is kept as it is.
    save->SetString(key, "not a date");
    // The reader falls back to the current time, which makes the player's day 1. Leaving the text
    // in place means that a later read meets the same text again.
    EXPECT_EQ(helper->FirstLaunchDate(), engine::DateTime::Now());
    EXPECT_EQ(StoredFirstLaunch(), "not a date");
    EXPECT_EQ(helper->DayOfPlaying(), 1);
}

TEST_F(LoggingZqmHelperTest, TheStoredTextReadsBackInEveryCulture) {
    for (const auto& name : engine::Culture::KnownNames()) {
        SCOPED_TRACE(name);
        auto culture = engine::Culture::Find(name);
        ASSERT_TRUE(culture);
        engine::Culture::SetCurrent(*culture);
        // Day 5 and month 11 could each be read as the other, so a swapped order would still parse
        // but give another date. The hour 21 shows up a lost afternoon marker in cultures with a
        // twelve-hour clock.
        const auto when = *engine::DateTime::FromParts(2026, 11, 5, 21, 7, 9, 0, engine::DateTimeKind::Local);
        const std::string text = LoggingZqmHelper::EncodeTime(when);
        // The culture's slashes and colons must be gone from the stored text, whatever the culture
        // uses by default.
        EXPECT_EQ(text.find('/'), std::string::npos);
        EXPECT_EQ(text.find(':'), std::string::npos);
        auto back = LoggingZqmHelper::DecodeTime(text);
        // Decoding gives an empty result for a text it cannot read, so this is checked before the
        // value is used.
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, when) << text;
    }
    engine::Culture::SetCurrent(*engine::Culture::Find("de-DE"));
    // The text follows the current culture: German puts the day first and separates with dots,
    // which stay, while the colons of the time become underscores.
    EXPECT_EQ(LoggingZqmHelper::EncodeTime(*engine::DateTime::FromParts(2026, 1, 2, 3, 4, 5)), "02.01.2026 03_04_05");
}

}  // namespace
