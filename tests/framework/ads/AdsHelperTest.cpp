/*
 * Drives the ads helper against a fake network that records its calls, and compares them with the
 * events the helper posts. A show request posts an Attempt and goes to the network; the test then
 * plays the network's part by calling the helper's On... methods, which post Success or Fail and
 * run the caller's callback. The helper holds one network by pointer, so the fake must live as
 * long as it is in use. Time moves only when a test advances the clock or runs frames, which lets
 * the interval rules be checked at their exact limits.
 */
#include "framework/ads/AdsHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/GlobalContext.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Prefs.h"
#include "tests/support/WorldFixture.h"

using Vantor::AdsHelper;
using Vantor::AdsState;
using Vantor::AdsType;
using Vantor::EventCenter;
using Vantor::OnAdsEvent;
using Vantor::OnAdsNoFillEvent;

namespace {

// Records requests and reports nothing back by itself, so a show stays open until the test ends
// it. The empty methods are reports whose arrival these tests do not check.
class FakeNetwork : public Vantor::IAdNetwork {
public:
    bool interstitialAvailable = true;
    bool rewardedAvailable = true;
    // Holds show, visibility and consent calls in the order they came. Availability questions are
    // left out, so an empty list means that nothing was requested, not that nothing was asked.
    std::vector<std::string> calls;

    std::string GetNetworkName() override { return "Fake"; }
    void ShowBannerAd(Vantor::AdsBannerPosition p) override {
        calls.push_back(p == Vantor::AdsBannerPosition::Top ? "banner top" : "banner bottom");
    }
    void DestroyBannerAd() override { calls.push_back("destroy banner"); }
    void SetBannerAdVisible(bool v) override { calls.push_back(v ? "visible" : "hidden"); }
    void OnBannerSuccess(float) override {}
    void OnBannerFailed(float, const std::string&) override {}
    bool IsInterstitialAvailable() override { return interstitialAvailable; }
    void ShowInterstitialAd() override { calls.push_back("show interstitial"); }
    void OnInterstitialSuccess(float) override {}
    void OnInterstitialFailed(float, const std::string&) override {}
    bool IsRewardedVideoAvailable() override { return rewardedAvailable; }
    void ShowRewardedVideoAd() override { calls.push_back("show video"); }
    void OnRewardedVideoRewarded() override {}
    void OnRewardedVideoClosed(float) override {}
    void OnRewardedVideoFailed(float, const std::string&) override {}
    void OptIn() override { calls.push_back("opt in"); }
    void OptOut() override { calls.push_back("opt out"); }
};

class AdsHelperTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
        // Events are copied into the lists because the handler gets only a reference to them.
        EventCenter::RegisterEvent<OnAdsEvent>(
            EventCenter::EventCallbackWithData<OnAdsEvent>([this](OnAdsEvent& e) { events.push_back(e); }));
        EventCenter::RegisterEvent<OnAdsNoFillEvent>(EventCenter::EventCallbackWithData<OnAdsNoFillEvent>(
            [this](OnAdsNoFillEvent& e) { noFills.push_back(e); }));
    }
    AdsHelper* Ads() { return AdsHelper::Instance(); }
    AdsHelper* Installed() {
        Ads()->SetAdNetwork(&network);
        // Installing a network already passes the consent choice to it, so that call is dropped
        // and each test starts with an empty record.
        network.calls.clear();
        return Ads();
    }
    // Posts the event of an application coming back, which is a pause event with isPaused false.
    void Resume() {
        Vantor::OnApplicationPauseEvent e;
        e.isPaused = false;
        EventCenter::PostEvent(e);
    }

    FakeNetwork network;
    std::vector<OnAdsEvent> events;
    std::vector<OnAdsNoFillEvent> noFills;
};

TEST_F(AdsHelperTest, InterstitialShowPostsAttemptThenSuccessAndCallsBackOnce) {
    auto* ads = Installed();
    int called = 0;
    ads->ShowInterstitialAd("game complete", [&] { called++; });
    EXPECT_TRUE(ads->IsShowingInterstitial());
    EXPECT_EQ(network.calls, std::vector<std::string>{"show interstitial"});
    // The Attempt is posted within the show call, before the network has reported anything; the
    // callback still waits for that report.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].state, AdsState::Attempt);
    EXPECT_EQ(events[0].source, "game complete");
    EXPECT_EQ(events[0].network, "Fake");
    EXPECT_EQ(events[0].error, "none");
    EXPECT_EQ(called, 0);

    // The show takes fifty seconds of wall time, so the last check can tell the time of the
    // success from the time of the request.
    Clock().AdvanceWall(std::chrono::seconds(50));
    ads->OnInterstitialSuccess(3.5f);
    ads->OnInterstitialSuccess(3.5f);  // a second report finds no pending callback
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(ads->IsShowingInterstitial());
    // Only a lower bound, because the doubled report may add to the list; what matters is the
    // event after the Attempt.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[1].state, AdsState::Success);
    EXPECT_EQ(events[1].value, 3.5f);
    EXPECT_EQ(events[1].adsType, AdsType::Interstitial);
    EXPECT_EQ(ads->LastInterstitialTimestamp(), AdsHelper::CurrentTimestamp());
}

TEST_F(AdsHelperTest, RewardedVideoWithNothingAvailableAnswersFalseOnceAndPostsOneNoFill) {
    auto* ads = Installed();
    network.rewardedAvailable = false;
    std::vector<bool> answers;
    ads->ShowRewardedVideoAd("revive", [&](bool r) { answers.push_back(r); });
    // The answer comes within the call itself, since there is no show whose end could bring it.
    EXPECT_EQ(answers, std::vector<bool>{false});
    ASSERT_EQ(noFills.size(), 1u);
    EXPECT_EQ(noFills[0].source, "revive");
    EXPECT_EQ(noFills[0].adsType, AdsType::RewardedVideo);
    // Without an available ad there is no Attempt, and the network is not asked to show anything.
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(network.calls.empty());
}

TEST_F(AdsHelperTest, SecondInterstitialDuringAShowWithNoneAvailableWaitsForTheRunningShow) {
    auto* ads = Installed();
    int first = 0, second = 0;
    ads->ShowInterstitialAd("a", [&] { first++; });
    // Switched off only after the first show has started, otherwise that one would end as a no
    // fill too.
    network.interstitialAvailable = false;
    ads->ShowInterstitialAd("b", [&] { second++; });
    EXPECT_EQ(noFills.size(), 1u);
    EXPECT_EQ(second, 0);
    ads->OnInterstitialSuccess(3.5f);
    // The later request has taken over the pending callback and the source. The end of the show
    // started for "a" is therefore answered and reported as "b", and the first caller hears
    // nothing.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(events.back().source, "b");
}

TEST_F(AdsHelperTest, AShowThatNeverEndsIsClearedByARequestTenSecondsLater) {
    auto* ads = Installed();
    ads->ShowRewardedVideoAd("lives popup", nullptr);
    // The refused request at 9 seconds does not restart the wait: the next one comes at 10.5
    // seconds after the first show but only 1.5 after the refused one, and it gets through.
    Clock().Advance(9.0);
    ads->ShowRewardedVideoAd("lives popup", nullptr);
    EXPECT_EQ(network.calls.size(), 1u);  // still running: nothing new shown
    Clock().Advance(1.5);
    ads->ShowRewardedVideoAd("lives popup", nullptr);
    EXPECT_EQ(network.calls.size(), 2u);
}

TEST_F(AdsHelperTest, RewardedVideoClosesWithOrWithoutTheReward) {
    struct Case {
        bool rewarded;
        AdsState state;
        std::string error;
    };
    for (const auto& c : {Case{true, AdsState::Success, "none"}, Case{false, AdsState::Fail, "User_Cancelled"}}) {
        SCOPED_TRACE(c.rewarded);
        events.clear();
        auto* ads = Installed();
        std::vector<bool> answers;
        ads->ShowRewardedVideoAd("level reward boost", [&](bool r) { answers.push_back(r); });
        // The reward must be reported before the close, because the close settles the outcome.
        // Without it the close counts as cancelled by the user.
        if (c.rewarded) ads->OnRewardedVideoRewarded();
        ads->OnRewardedVideoClosed(3.5f);
        EXPECT_EQ(answers, std::vector<bool>{c.rewarded});
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[1].state, c.state);
        EXPECT_EQ(events[1].error, c.error);
        // The value is the one passed to the close, so this event comes from the close and not
        // from the reward report.
        EXPECT_EQ(events[1].value, 3.5f);
        EXPECT_EQ(events[1].source, "level reward boost");
        EXPECT_FALSE(ads->IsShowingRewardedVideo());
    }
}

TEST_F(AdsHelperTest, FailuresOfflineSayNoInternetAndABannerFailureOnlinePostsTheNoFillFirst) {
    auto* ads = Installed();
    ads->ShowInterstitialAd("x", nullptr);
    // Connection is lost after the show began, so the state at the time of the failure decides the
    // error text: "Show failed" is replaced by "No_Internet".
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    ads->OnInterstitialFailed(3.5f, "Show failed");
    EXPECT_EQ(events.back().error, "No_Internet");
    EXPECT_EQ(events.back().state, AdsState::Fail);

    ads->ShowBannerAd("menu", AdsHelper::BannerPosition::Bottom, false, true);
    // Drops what came before, so that the count below covers the banner failure alone.
    events.clear();
    ads->OnBannerFailed(1.0f, "No Fill");
    // Offline, a banner failure is not counted as a missing ad; online, the same report posts a no
    // fill as well.
    EXPECT_TRUE(noFills.empty());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].error, "No_Internet");

    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    std::vector<std::string> order;
    // One list for both kinds of event shows their order, which the two separate lists of the
    // fixture cannot. These handlers are added to the fixture's, so events still grows.
    EventCenter::RegisterEvent<OnAdsEvent>(
        EventCenter::EventCallbackWithData<OnAdsEvent>([&](OnAdsEvent&) { order.push_back("event"); }));
    EventCenter::RegisterEvent<OnAdsNoFillEvent>(
        EventCenter::EventCallbackWithData<OnAdsNoFillEvent>([&](OnAdsNoFillEvent&) { order.push_back("no fill"); }));
    ads->OnBannerFailed(1.0f, "No Fill");
    EXPECT_EQ(order, (std::vector<std::string>{"no fill", "event"}));
    EXPECT_EQ(events.back().error, "No Fill");
}

TEST_F(AdsHelperTest, BannerAttemptFollowsTheSwitchOfTheSameCall) {
    auto* ads = Installed();
    // The third argument decides whether the call posts an Attempt: false posts none, and true in
    // the next call posts one.
    ads->ShowBannerAd("home", AdsHelper::BannerPosition::Top, false, false);
    EXPECT_TRUE(events.empty());
    ads->ShowBannerAd("home", AdsHelper::BannerPosition::Top, true, false);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].source, "home");
    EXPECT_EQ(events[0].adsType, AdsType::Banner);
    EXPECT_TRUE(ads->IsShowingBanner());
    ads->DestroyBannerAd();
    EXPECT_FALSE(ads->IsShowingBanner());
    network.calls.clear();
    ads->SetBannerAdVisible(true);  // destroyed: nothing is loaded again
    EXPECT_EQ(network.calls, std::vector<std::string>{"visible"});
}

TEST_F(AdsHelperTest, ShownBannerIsReplacedEveryRefreshIntervalOnTheRootUntilHidden) {
    // The refresh runs on the root, so this startup step comes before the banner is shown.
    Vantor::GlobalContext::OnBeforeSceneLoadRuntimeMethod();
    auto* ads = Installed();
    ads->ShowBannerAd("home", AdsHelper::BannerPosition::Bottom, true, false);
    EXPECT_EQ(network.calls, (std::vector<std::string>{"visible", "banner bottom"}));
    EXPECT_TRUE(ads->IsBannerRefreshRunning());
    network.calls.clear();
    // At 60 frames a second this is 1770 frames, half a second short of a 30-second interval; the
    // next 60 frames go past it.
    RunFrames(int(29.5 * 60));
    EXPECT_TRUE(network.calls.empty());
    RunFrames(60);
    EXPECT_EQ(network.calls, std::vector<std::string>{"destroy banner"});
    // The replacement does not come together with the destruction. It follows within these 65
    // frames, a little over a second, and the refresh goes on afterwards.
    RunFrames(65);
    EXPECT_EQ(network.calls, (std::vector<std::string>{"destroy banner", "visible", "banner bottom"}));
    EXPECT_EQ(events.size(), 2u);  // a second Attempt
    EXPECT_TRUE(ads->IsBannerRefreshRunning());

    ads->SetBannerAdVisible(false);
    EXPECT_FALSE(ads->IsBannerRefreshRunning());
    network.calls.clear();
    // Longer than one whole interval, so a refresh that had survived the hiding would show up in
    // the calls.
    RunFrames(35 * 60);
    EXPECT_EQ(network.calls, std::vector<std::string>{});
}

TEST_F(AdsHelperTest, WinRulePassesOnTheFirstAndEveryTenthWinAfterIt) {
    auto* ads = Ads();
    for (int counter = 0; counter <= 22; ++counter) {
        AdsHelper::SetInterstitialGameWinCounter(counter);
        // The rule passes at 1 and then at every tenth win, so 11 and 21 pass while 0, 10 and 20
        // do not.
        const bool expected = counter == 1 || counter == 11 || counter == 21;
        EXPECT_EQ(ads->ShouldShowGameWinInterstitial(), expected) << counter;
    }
    // The loop left the counter at 22. From 0, the lost game adds nothing and the won game makes
    // it 1.
    AdsHelper::SetInterstitialGameWinCounter(0);
    ads->OnGameComplete(false);
    ads->OnGameComplete(true);
    EXPECT_EQ(AdsHelper::InterstitialGameWinCounter(), 1);
}

TEST_F(AdsHelperTest, LoseRuleCountsWholeLocalSecondsSinceTheLastInterstitial) {
    auto* ads = Ads();
    // No interstitial has been shown yet, but the rule still refuses, so the wait runs from a time
    // that is already set here.
    EXPECT_FALSE(ads->ShouldShowGameLoseInterstitial());
    Clock().AdvanceWall(std::chrono::seconds(299));
    EXPECT_FALSE(ads->ShouldShowGameLoseInterstitial());
    // The limit itself passes: 299 seconds are too few, 300 are enough.
    Clock().AdvanceWall(std::chrono::seconds(1));
    EXPECT_TRUE(ads->ShouldShowGameLoseInterstitial());
}

TEST_F(AdsHelperTest, ResumeRuleIsOffUnlessSwitchedOnAndTheFirstResumeOnlyRecordsItsTime) {
    // With an offset, local and universal time differ, so the stored time and CurrentTimestamp can
    // agree only if both use the same one.
    Clock().SetLocalOffset(std::chrono::hours(2));
    auto* ads = Installed();
    Resume();
    EXPECT_EQ(engine::Prefs::GetInt(AdsHelper::APP_INSTALL_TIMESTAMP_KEY), AdsHelper::CurrentTimestamp());
    // More than a day, so the waiting time after the first resume cannot be what holds the ad
    // back.
    Clock().AdvanceWall(std::chrono::hours(30));
    Resume();
    EXPECT_TRUE(network.calls.empty());  // switched off

    ads->SetMultitaskInterstitialEnabled(true);
    Resume();
    ASSERT_EQ(network.calls, std::vector<std::string>{"show interstitial"});
    EXPECT_EQ(events.back().source, "Multitask");
    // Ends the show and sets the time from which the next wait is counted.
    ads->OnInterstitialSuccess(3.5f);

    network.calls.clear();
    Clock().AdvanceWall(std::chrono::seconds(2999));
    Resume();
    EXPECT_TRUE(network.calls.empty());  // too soon after the last interstitial
    // This makes 3000 seconds since the last success, and the limit itself passes.
    Clock().AdvanceWall(std::chrono::seconds(1));
    Resume();
    EXPECT_EQ(network.calls.size(), 1u);
}

TEST_F(AdsHelperTest, ResumeRuleWaitsADayAfterTheFirstResume) {
    auto* ads = Installed();
    ads->SetMultitaskInterstitialEnabled(true);
    Resume();  // first: records only
    Clock().AdvanceWall(std::chrono::hours(23));
    Resume();
    EXPECT_TRUE(network.calls.empty());
    // Now exactly 24 hours have passed, so the rule would allow an ad. The pause is posted first
    // to show that the kind of event, not the time, keeps it back.
    Clock().AdvanceWall(std::chrono::hours(1));
    Vantor::OnApplicationPauseEvent pause;
    pause.isPaused = true;
    EventCenter::PostEvent(pause);
    EXPECT_TRUE(network.calls.empty());  // a pause does nothing
    Resume();
    EXPECT_EQ(network.calls.size(), 1u);
}

TEST_F(AdsHelperTest, DebugBlockCallsBackAtOnceAndPostsNothingOnlyInDebugBuilds) {
    auto* ads = Installed();
    engine::Application::SetDebugBuildOverride(false);
    ads->SetDebugBlockAds(true);
    // With no ad to show, the two paths give different answers: the normal one says false, the
    // blocked one true.
    network.rewardedAvailable = false;
    std::vector<bool> answers;
    ads->ShowRewardedVideoAd("x", [&](bool r) { answers.push_back(r); });
    EXPECT_EQ(answers, std::vector<bool>{false});  // not blocked in a release build

    engine::Application::SetDebugBuildOverride(true);
    // Set again now that the build counts as a debug one, so the check does not depend on what the
    // earlier call left behind.
    ads->SetDebugBlockAds(true);
    noFills.clear();
    ads->ShowRewardedVideoAd("x", [&](bool r) { answers.push_back(r); });
    // A blocked video answers true, so the caller goes on as if the reward had been earned.
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_TRUE(noFills.empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(AdsHelperTest, NetworkFollowsTheStoredOptOutAndLaterOptOutPosts) {
    // Stored before any network is installed, so the call seen below comes from the installation
    // itself.
    Vantor::PrivacyHelper::Instance()->SetIsOptOut(true);
    Ads()->SetAdNetwork(&network);
    EXPECT_EQ(network.calls, std::vector<std::string>{"opt out"});

    FakeNetwork second;
    // The first network is still installed here and gets this change too, which is why its calls
    // are cleared before the last change.
    Vantor::PrivacyHelper::Instance()->SetIsOptOut(false);
    Ads()->SetAdNetwork(&second);
    EXPECT_EQ(second.calls, std::vector<std::string>{"opt in"});
    network.calls.clear();
    Vantor::PrivacyHelper::Instance()->SetIsOptOut(true);
    EXPECT_TRUE(network.calls.empty());  // the replaced network no longer listens
    EXPECT_EQ(second.calls.back(), "opt out");
    Ads()->SetAdNetwork(nullptr);  // refused
    // The refused null leaves the second network in place, and the helper returns the very pointer
    // it was given.
    EXPECT_EQ(Ads()->AdNetwork(), &second);
}

TEST_F(AdsHelperTest, WithoutANetworkShowsNeverCallBackAndAvailabilityIsFalse) {
    int called = 0;
    Ads()->ShowInterstitialAd("x", [&] { called++; });
    Ads()->ShowRewardedVideoAd("x", [&](bool) { called++; });
    // A missing network is not treated like a missing ad, which answers a video request with false
    // and posts a no fill. Here both requests end silently, so a caller that continues only in its
    // callback would not go on.
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(Ads()->IsInterstitialAvailable());
    EXPECT_TRUE(noFills.empty());
}

}  // namespace
