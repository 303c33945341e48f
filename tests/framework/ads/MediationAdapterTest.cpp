/*
 * Drives the mediation adapter from game-side calls on AdsHelper down to the AdMediation SDK,
 * whose fill, close and failure behaviour the tests select. The fixture installs the adapter,
 * which starts loading straight away, and records the ads events it raises. Tests then run frames
 * so that timed loads and shows can finish, and compare three views of the outcome: the caller's
 * callback, the recorded events and the SDK's own state and request counter. The SDK's behaviour
 * is one global setting, so the moment it is switched, before or after a load has finished,
 * decides which step it affects.
 */
#include "framework/ads/MediationAdapter.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/GlobalContext.h"
#include "framework/ads/AdsHelper.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Window.h"
#include "platform/engine/render/NullRenderer.h"
#include "platform/engine/render/RenderPipeline.h"
#include "platform/sdk/AdMediation.h"
#include "tests/support/WorldFixture.h"

using sdk::AdMediation;
using Vantor::AdsHelper;
using Vantor::AdsState;
using Vantor::AdsType;
using Vantor::EventCenter;
using Vantor::MediationAdapter;
using Vantor::OnAdsEvent;

namespace {

class MediationAdapterTest : public testsupport::WorldFixture {
protected:
    // Order matters: the environment, the SDK behaviour and the event listener are in place before
    // OnBeforeSceneLoad, because that call starts the ad units and sends the first interstitial
    // request. Tests therefore begin with a request count of 1 and a load still in progress.
    void SetUp() override {
        WorldFixture::SetUp();
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
        AdMediation::SetBehaviour(AdMediation::Behaviour::Fill);
        // Stores a copy of the event, so a test can read it after the dispatch is over.
        EventCenter::RegisterEvent<OnAdsEvent>(
            EventCenter::EventCallbackWithData<OnAdsEvent>([this](OnAdsEvent& e) { events.push_back(e); }));
        MediationAdapter::OnBeforeSceneLoad();
    }
    AdsHelper* Ads() { return AdsHelper::Instance(); }
    // Counts 60 frames to the second and adds two, which covers the fraction that int() cuts off
    // and leaves a margin: 0.6 gives 36 + 2 = 38 frames.
    void Seconds(double s) { RunFrames(int(s * 60) + 2); }
    std::vector<OnAdsEvent> events;
};

TEST_F(MediationAdapterTest, InitStartsThreeUnitsRequestsAnInterstitialAndInstallsItself) {
    for (auto* unit : {AdMediation::REWARDED_VIDEO, AdMediation::INTERSTITIAL, AdMediation::BANNER})
        EXPECT_TRUE(AdMediation::IsUnitInitialized(unit)) << unit;
    EXPECT_EQ(AdMediation::InterstitialLoadRequests(), 1);
    EXPECT_EQ(Ads()->AdNetwork(), MediationAdapter::Instance());
    EXPECT_TRUE(AdMediation::Consent());
    // The request has been sent but loading takes time, so nothing is ready until the frames below
    // have run.
    EXPECT_FALSE(AdMediation::IsInterstitialReady());
    Seconds(0.6);
    EXPECT_TRUE(AdMediation::IsInterstitialReady());
    EXPECT_TRUE(AdMediation::IsRewardedVideoAvailable());
}

TEST_F(MediationAdapterTest, OptOutPostTurnsTheConsentOff) {
    // No frame runs between the setter and the check: the privacy change has to reach the SDK
    // within the call, with its meaning inverted, since opting out means consent false.
    Vantor::PrivacyHelper::Instance()->SetIsOptOut(true);
    EXPECT_FALSE(AdMediation::Consent());
}

TEST_F(MediationAdapterTest, InterstitialShownToItsEndCallsBackWithSuccessAndLoadsTheNext) {
    // Lets the load requested during set-up finish, so there is an interstitial to show.
    Seconds(0.6);
    int called = 0;
    Ads()->ShowInterstitialAd("game complete", [&] { called++; });
    EXPECT_EQ(AdMediation::Showing(), AdMediation::INTERSTITIAL);
    Seconds(AdMediation::ShowSeconds() + 0.1);
    EXPECT_EQ(AdMediation::Showing(), "");
    EXPECT_EQ(called, 1);
    // One show produces two events, and the second carries the outcome. The size is asserted
    // before events[1] is read, because a shorter vector would make that access undefined.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].state, AdsState::Success);
    // 3.5 has an exact binary form, so plain equality on floats works here.
    EXPECT_EQ(events[1].value, 3.5f);
    EXPECT_EQ(events[1].network, AdsHelper::MEDIATION_NETWORK_NAME);
    // The first request came from set-up and the second from the end of this show, which keeps an
    // interstitial in stock for next time.
    EXPECT_EQ(AdMediation::InterstitialLoadRequests(), 2);
    Seconds(0.6);
    EXPECT_TRUE(AdMediation::IsInterstitialReady());
}

TEST_F(MediationAdapterTest, AShownAdCoversTheScreenAboveTheOverlaysUntilItCloses) {
    auto renderer = std::make_shared<engine::NullRenderer>();
    engine::RenderPipeline::SetRenderer(renderer);
    Seconds(0.6);
    // The count is taken before the show, so the test depends on the one pass the ad adds and not
    // on how many others exist.
    const size_t passes = engine::RenderPipeline::PassCount();
    // A null callback is accepted, and the ad still opens and closes normally.
    Ads()->ShowInterstitialAd("x", nullptr);
    EXPECT_EQ(engine::RenderPipeline::PassCount(), passes + 1);
    // Drops what was drawn earlier, so the text found below must come from this one frame.
    renderer->Clear();
    engine::RenderPipeline::RenderFrame();
    EXPECT_NE(renderer->FindText("test ad"), nullptr);
    // Closing removes the pass inside the call, without waiting for a frame.
    AdMediation::TapClose();
    EXPECT_EQ(engine::RenderPipeline::PassCount(), passes);
}

TEST_F(MediationAdapterTest, TheCloseButtonTapEndsTheAdEarly) {
    Seconds(0.6);
    std::vector<bool> answers;
    Ads()->ShowRewardedVideoAd("revive", [&](bool r) { answers.push_back(r); });
    RunFrames(3);
    const int w = engine::Window::Width(), h = engine::Window::Height();
    // The button is located for the current window size and its centre is then flipped vertically.
    // In a window 1000 high, a button at y 10 with height 40 has its centre 30 below the top, so
    // the tap goes to 999 - 30 = 969.
    const auto b = AdMediation::CloseButtonRect(w, h);
    // Input is y up; the layout is y down.
    engine::Input::InjectTap(1, {b.x + b.w / 2, float(h - 1) - (b.y + b.h / 2)});
    RunFrames(3);
    EXPECT_EQ(AdMediation::Showing(), "");
    // Comparing the whole vector also proves that the callback ran exactly once.
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(events.back().error, "User_Cancelled");
}

TEST_F(MediationAdapterTest, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        AdMediation::Behaviour behaviour;
        bool earned;
        AdsState state;
    };
    for (const auto& c : {Case{AdMediation::Behaviour::Fill, true, AdsState::Success},
                          Case{AdMediation::Behaviour::CloseEarly, false, AdsState::Fail}}) {
        SCOPED_TRACE(int(c.behaviour));
        // The video is loaded under Fill in both rounds, and the case's behaviour is switched in
        // after it is ready. CloseEarly thus affects the show and not the load.
        AdMediation::SetBehaviour(AdMediation::Behaviour::Fill);
        Seconds(0.6);
        ASSERT_TRUE(Ads()->IsRewardedVideoAvailable());
        AdMediation::SetBehaviour(c.behaviour);
        // Discards the events of the previous round, so that index 1 below is this round's
        // outcome.
        events.clear();
        std::vector<bool> answers;
        Ads()->ShowRewardedVideoAd("lives popup", [&](bool r) { answers.push_back(r); });
        Seconds(AdMediation::ShowSeconds() + 0.1);
        EXPECT_EQ(answers, std::vector<bool>{c.earned});
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[1].state, c.state);
        // The value is the same for a video closed early: the reward depends on watching to the
        // end, the reported value does not.
        EXPECT_EQ(events[1].value, 3.5f);
        EXPECT_FALSE(Ads()->IsShowingRewardedVideo());
    }
}

TEST_F(MediationAdapterTest, ShowFailureReportsTheSdkTextCallsBackAndRequestsAnotherLoad) {
    Seconds(0.6);
    AdMediation::SetBehaviour(AdMediation::Behaviour::ShowFail);
    int called = 0;
    Ads()->ShowInterstitialAd("x", [&] { called++; });
    RunFrames(2);
    // A failed show still calls back, so a game flow waiting on the interstitial carries on.
    EXPECT_EQ(called, 1);
    EXPECT_EQ(events.back().state, AdsState::Fail);
    EXPECT_EQ(events.back().error, "Show failed");
    EXPECT_EQ(AdMediation::InterstitialLoadRequests(), 2);
}

TEST_F(MediationAdapterTest, NoFillAnswersAtOnceAndOfflineQuestionsRequestNothing) {
    // The load begun in set-up is still running, and the checks below rely on it ending under
    // NoFill.
    AdMediation::SetBehaviour(AdMediation::Behaviour::NoFill);
    Seconds(0.6);
    int called = 0;
    Ads()->ShowInterstitialAd("x", [&] { called++; });
    // Checked without running a frame: with nothing to show, the callback runs inside the call.
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(AdMediation::IsRewardedVideoAvailable());

    const int before = AdMediation::InterstitialLoadRequests();
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    // Asking for availability has a side effect. While online, a negative answer also sends a new
    // load request; while offline it sends none, so the counter moves from before to before + 1
    // only after the network returns.
    EXPECT_FALSE(MediationAdapter::Instance()->IsInterstitialAvailable());
    EXPECT_EQ(AdMediation::InterstitialLoadRequests(), before);
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_FALSE(MediationAdapter::Instance()->IsInterstitialAvailable());
    EXPECT_EQ(AdMediation::InterstitialLoadRequests(), before + 1);
}

TEST_F(MediationAdapterTest, BannerLoadReportsSuccessAndALateBannerIsHiddenAgain) {
    Ads()->ShowBannerAd("home", AdsHelper::BannerPosition::Bottom, false, false);
    Seconds(0.6);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].adsType, AdsType::Banner);
    EXPECT_EQ(events[0].value, 1.0f);
    EXPECT_TRUE(AdMediation::IsBannerDisplayed());

    events.clear();
    MediationAdapter::Instance()->ShowBannerAd(Vantor::AdsBannerPosition::Top);  // a new load
    // The hide comes while the new banner is still loading. When the load completes the adapter
    // has to hide the banner again and report no success, although the SDK was told to display it.
    Ads()->SetBannerAdVisible(false);
    AdMediation::DisplayBanner();  // the SDK shows it anyway once loaded
    Seconds(0.6);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(AdMediation::IsBannerDisplayed());
}

TEST_F(MediationAdapterTest, FocusChangesPauseTheSdkAndRegainedFocusRequestsAnInterstitial) {
    const int before = AdMediation::InterstitialLoadRequests();
    engine::Engine::SetFocused(false);
    EXPECT_TRUE(AdMediation::IsAppPaused());
    // Losing focus pauses the SDK without a request; the request belongs to the return of focus.
    EXPECT_EQ(AdMediation::InterstitialLoadRequests(), before);
    engine::Engine::SetFocused(true);
    EXPECT_FALSE(AdMediation::IsAppPaused());
    EXPECT_EQ(AdMediation::InterstitialLoadRequests(), before + 1);
}

TEST(AdMediationSettings, EnvironmentTextsChooseTheBehaviour) {
    EXPECT_EQ(AdMediation::ParseBehaviour("fill"), AdMediation::Behaviour::Fill);
    EXPECT_EQ(AdMediation::ParseBehaviour("nofill"), AdMediation::Behaviour::NoFill);
    // The text "fail" selects a failing load, not a failing show.
    EXPECT_EQ(AdMediation::ParseBehaviour("fail"), AdMediation::Behaviour::LoadFail);
    EXPECT_EQ(AdMediation::ParseBehaviour(""), AdMediation::Behaviour::Fill);
    // The variable takes effect through ResetWorld, so a reset follows both the set and the unset.
    // The second pair also restores the default for tests that run later in this process.
    setenv("KEYRUN_ADS", "nofill", 1);
    engine::ResetWorld();
    EXPECT_EQ(AdMediation::GetBehaviour(), AdMediation::Behaviour::NoFill);
    unsetenv("KEYRUN_ADS");
    engine::ResetWorld();
    EXPECT_EQ(AdMediation::GetBehaviour(), AdMediation::Behaviour::Fill);
}

}  // namespace
