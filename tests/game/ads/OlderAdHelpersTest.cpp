/*
 * Exercises the older video and interstitial helpers, the AdHelper that decides when an ad may be
 * shown, and the start-up step that initialises the services. A helper registers itself when its
 * first frame runs, and shows nothing until Initialize has started its service. After that, ads
 * load and results arrive over later frames, so tests alternate calls with RunFrames and, for
 * pauses and intervals, move the clock forward. Payment is read as the change in the player's
 * diamonds.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/ads/AdHelper.h"
#include "game/ads/InterstitialAdsHelper.h"
#include "game/ads/VideoAdsHelper.h"
#include "game/ads/monentize/AdsManager.h"
#include "game/foundation/EpochTimeExtensions.h"
#include "game/player/GameManager.h"
#include "game/player/ProfileHelper.h"
#include "game/screens/GameInitializer.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/InterstitialAd.h"
#include "platform/sdk/VideoAdService.h"
#include "tests/game/telemetry/EventWorld.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::ProfileHelper;
using Nuvo::Utils::AdHelper;
using Nuvo::Utils::InterstitialAdsHelper;
using Nuvo::Utils::VideoAdsHelper;
using Result = VideoAdsHelper::ShowResult;

class OlderAdHelpersTest : public testsupport::EventWorld {
protected:
    VideoAdsHelper& Videos() {
        auto& helper = GameObject::Create("VideoAdsHelper").AddComponent<VideoAdsHelper>();
        RunFrames(1);  // started: registered
        return helper;
    }
    InterstitialAdsHelper& Interstitials() {
        auto& helper = GameObject::Create("InterstitialAdsHelper").AddComponent<InterstitialAdsHelper>();
        RunFrames(1);
        return helper;
    }
    // Tests compare this with a value taken earlier, so they do not depend on the player's
    // starting balance.
    static int Diamonds() { return ProfileHelper::Instance()->CurrentDiamond(); }
    // Seconds since the Unix epoch, the unit in which the profile keeps the time to resume ads.
    static int64_t UnixNow() { return EpochTimeExtensions::ToEpochTime(engine::DateTime::UtcNow()); }
};

TEST_F(OlderAdHelpersTest, TheIapIdCreditsTheDiamondRewardWithoutShowingAnything) {
    auto& videos = Videos();
    int viewed = 0;
    videos.OnViewedAds.Add([&] { ++viewed; });
    const int before = Diamonds();
    // Opening this id is routed to the registered video helper, which pays and raises OnViewedAds.
    // Initialize has not run, so the amount is the helper's own default of 10, not the configured
    // reward.
    Nuvo::Keyrun::SceneManager::Instance()->OpenPopup(ProjectConstants::Scenes::IAP);
    EXPECT_EQ(Diamonds(), before + 10);
    EXPECT_EQ(viewed, 1);
    EXPECT_EQ(sdk::VideoAdService::ShowCount(), 0);
}

TEST_F(OlderAdHelpersTest, WithoutARegisteredHelperTheIapIdIsLoggedAndPaysNothing) {
    engine::Log::Capture capture;
    const int before = Diamonds();
    Nuvo::Keyrun::SceneManager::Instance()->OpenPopup(ProjectConstants::Scenes::IAP);
    EXPECT_EQ(Diamonds(), before);
    EXPECT_TRUE(capture.Contains(VideoAdsHelper::NO_INSTANCE_ERROR));
}

TEST_F(OlderAdHelpersTest, OnlyTheFirstHelperRegisters) {
    auto& first = Videos();
    auto& second = GameObject::Create("Second").AddComponent<VideoAdsHelper>();
    (void)second;
    RunFrames(2);
    EXPECT_EQ(VideoAdsHelper::Instance(), &first);
    // The rejected helper removes its component but leaves its object in the world, so Find still
    // returns it.
    EXPECT_EQ(GameObject::Find("Second")->GetComponent<VideoAdsHelper>(), nullptr);
}

TEST_F(OlderAdHelpersTest, VideoResultsPayOnlyWhenFinished) {
    auto& videos = Videos();
    // A value other than the default of 10 proves that the payment reads this field.
    videos.diamondsReward = 7;
    engine::Log::Capture capture;
    const int before = Diamonds();
    videos.HandleShowResultRewardDiamond(Result::Failed);
    videos.HandleShowResultRewardDiamond(Result::Skipped);
    EXPECT_EQ(Diamonds(), before);
    EXPECT_TRUE(capture.Contains(VideoAdsHelper::FAILED_LOG, engine::LogLevel::Error));
    EXPECT_TRUE(capture.Contains(VideoAdsHelper::SKIPPED_LOG));
    videos.HandleShowResultRewardDiamond(Result::Finished);
    EXPECT_EQ(Diamonds(), before + 7);
}

TEST_F(OlderAdHelpersTest, AnUninitialisedServiceShowsNothing) {
    auto& videos = Videos();
    const int before = Diamonds();
    videos.ShowRewardedAd();
    videos.ShowRewardVideoPostponeAds();
    videos.ShowInterstitialAds(true);
    // Gives a late result time to arrive, so the unchanged balance covers delayed payment as well.
    RunFrames(60);
    EXPECT_EQ(sdk::VideoAdService::ShowCount(), 0);
    EXPECT_EQ(Diamonds(), before);
}

TEST_F(OlderAdHelpersTest, AnInitialisedServicePaysTheRewardVideoAndTakesTheConfiguredReward) {
    // Must be set before Initialize, which takes the configured reward over into diamondsReward.
    Nuvo::Keyrun::GameManager::Instance()->GameConfigs()->videoAdsReward = 25;
    auto& videos = Videos();
    videos.Initialize();
    EXPECT_EQ(videos.diamondsReward, 25);
    EXPECT_TRUE(sdk::VideoAdService::IsInitialized());
    EXPECT_EQ(sdk::VideoAdService::GameId(), videos.gameIdAndroid);
    RunFrames(40);
    const int before = Diamonds();
    AdHelper::Instance()->ShowVideoRewardAds();
    EXPECT_EQ(sdk::VideoAdService::ShowCount(), 1);
    // The finished result arrives after the show call, and the diamonds are credited only then.
    RunFrames(2);
    EXPECT_EQ(Diamonds(), before + 25);
}

TEST_F(OlderAdHelpersTest, APostponeVideoHoldsFullScreenAdsForTenMinutes) {
    auto& videos = Videos();
    videos.Initialize();
    auto* configs = Nuvo::Keyrun::GameManager::Instance()->GameConfigs();
    // With no interval between ads, only the pause can hold back the full-screen ad below.
    configs->adsInterval = 0;
    RunFrames(40);
    AdHelper::Instance()->ShowVideoPostponeAds();
    RunFrames(2);
    // Ten minutes are 600 seconds. The tolerance of one second covers the clock moving on between
    // the credit and this reading.
    EXPECT_NEAR(static_cast<double>(ProfileHelper::Instance()->TimeToResumeAds()), static_cast<double>(UnixNow() + 600), 1.0);
    // The postpone video counts as a show itself, so later checks are relative to this number.
    const int shown = sdk::VideoAdService::ShowCount();

    RunFrames(40);
    AdHelper::Instance()->ShowFullScreenAd();
    EXPECT_EQ(sdk::VideoAdService::ShowCount(), shown) << "paused";
    // 590 seconds and the few frames so far stay below 600; the next 15 make 605 and end the
    // pause.
    Clock().Advance(590);
    RunFrames(1);
    AdHelper::Instance()->ShowFullScreenAd();
    EXPECT_EQ(sdk::VideoAdService::ShowCount(), shown) << "still paused";
    Clock().Advance(15);
    RunFrames(1);
    AdHelper::Instance()->ShowFullScreenAd();
    EXPECT_EQ(sdk::VideoAdService::ShowCount(), shown + 1);
}

TEST_F(OlderAdHelpersTest, FullScreenAdsKeepTheConfiguredInterval) {
    auto& videos = Videos();
    videos.Initialize();
    Nuvo::Keyrun::GameManager::Instance()->GameConfigs()->adsInterval = 60;
    RunFrames(40);
    // Starts the interval at the present moment. The request right after it is refused, and 61
    // seconds later the 60 have passed.
    AdHelper::Instance()->ResetTimeStamp();
    AdHelper::Instance()->ShowFullScreenAd();
    EXPECT_EQ(sdk::VideoAdService::ShowCount(), 0);
    Clock().Advance(61);
    RunFrames(1);
    AdHelper::Instance()->ShowFullScreenAd();
    EXPECT_EQ(sdk::VideoAdService::ShowCount(), 1);
}

TEST_F(OlderAdHelpersTest, TheInterstitialHelperKeepsOneLoadedAndRetriesAfterAFailure) {
    sdk::AdMediation::SetBehaviour(sdk::AdMediation::Behaviour::NoFill);
    auto& helper = Interstitials();
    helper.Initialize();
    EXPECT_EQ(helper.adsID, helper.idInterstitialAndroid);
    EXPECT_EQ(sdk::InterstitialAd::LoadRequests(), 1);
    RunFrames(40);
    EXPECT_FALSE(helper.isInterstitialAdsReady);
    // Changed while the helper is still waiting, so the second request is the first one that can
    // be filled.
    sdk::AdMediation::SetBehaviour(sdk::AdMediation::Behaviour::Fill);
    RunFrames(9 * 60);
    EXPECT_EQ(sdk::InterstitialAd::LoadRequests(), 1) << "waits before retrying";
    // The retry falls between 540 and 660 frames after the wait was checked: none at the first
    // count, one at the second.
    RunFrames(2 * 60);
    EXPECT_EQ(sdk::InterstitialAd::LoadRequests(), 2);
    RunFrames(40);
    EXPECT_TRUE(helper.isInterstitialAdsReady);

    helper.ShowInterstitialAds();
    EXPECT_EQ(sdk::InterstitialAd::ShowCount(), 1);
    RunFrames(2);
    // Request 1 failed, request 2 was shown, and closing it made request 3. That one has had no
    // time to load, so the next show call does nothing.
    EXPECT_EQ(sdk::InterstitialAd::LoadRequests(), 3) << "a closed ad is replaced";
    helper.ShowInterstitialAds();
    EXPECT_EQ(sdk::InterstitialAd::ShowCount(), 1) << "nothing loaded yet";
}

TEST_F(OlderAdHelpersTest, ADisabledInterstitialHelperDoesNothing) {
    auto& helper = Interstitials();
    // Has to be cleared before Initialize. The explicit request is made as well, because both
    // entry points must respect the flag.
    helper.isEnabled = false;
    helper.Initialize();
    helper.RequestInterstitialAds();
    RunFrames(40);
    EXPECT_EQ(sdk::InterstitialAd::LoadRequests(), 0);
    EXPECT_FALSE(sdk::InterstitialAd::IsSdkInitialized());
}

TEST_F(OlderAdHelpersTest, TheCachingStubMarksOnce) {
    auto* manager = Nuvo::Monentize::AdsManager::Instance();
    manager->Initialize(true);
    EXPECT_TRUE(manager->isInitialized);
    manager->StartCoroutine(manager->C_WaitThenCacheInterstitialAdsAfter(1));
    // The mark is set as soon as the coroutine starts, before its wait, and nothing takes it back
    // once the wait is over.
    EXPECT_TRUE(manager->isCachingInterstitialAds);
    RunFrames(120);
    EXPECT_TRUE(manager->isCachingInterstitialAds) << "the mark stays";
}

}  // namespace

namespace {

TEST_F(OlderAdHelpersTest, TheStartUpsAdStepStartsBothOlderServices) {
    Videos();
    Interstitials();
    // Creating and registering the helpers must not start a service by itself; otherwise the
    // checks at the end would prove nothing about the start-up step.
    ASSERT_FALSE(sdk::VideoAdService::IsInitialized());
    ASSERT_FALSE(sdk::InterstitialAd::IsSdkInitialized());
    auto& initializer = GameObject::Create("GameInitializer").AddComponent<Nuvo::Keyrun::GameInitializer>();
    initializer.InitializeAdsService();
    EXPECT_TRUE(sdk::VideoAdService::IsInitialized());
    EXPECT_TRUE(sdk::InterstitialAd::IsSdkInitialized());
}

}  // namespace
