/*
 * Checks the rules for when an interstitial or a rewarded video may be shown and what a request
 * for one leaves behind. The decisions draw on the counts and times in GameRecord and on limits
 * that flight data can override. A request returns a record at once; its state and the caller's
 * callback then tell how the ad went. Ads load and play over simulated frames, so a test calls
 * Ready before it expects an ad and runs past ShowSeconds before it expects its end.
 */
#include "game/ads/AdsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/GlobalContext.h"
#include "framework/ads/AdsHelper.h"
#include "framework/ads/MediationAdapter.h"
#include "game/player/GamePlayerPrefs.h"
#include "game/player/GameRecord.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/sdk/AdMediation.h"
#include "tests/support/WorldFixture.h"

using sdk::AdMediation;
using Vantor::AdsState;
using Vantor::AdsType;

namespace {

class AdsManagerTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        assets_ = engine::Paths::MakeTempFolder("keyrun-ads-assets");
        // Points the resource lookup at this test's own folder, where AdConfig puts flight.txt. As
        // long as that file has not been written, the limits are the built-in defaults.
        engine::Resources::SetSearchPaths({assets_});
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
        AdMediation::SetBehaviour(AdMediation::Behaviour::Fill);
        // Installs the mediation adapter as the ad network. AdsManagerWithoutNetworkTest leaves
        // this call out to see how the policy does without one.
        Vantor::MediationAdapter::OnBeforeSceneLoad();
    }
    void TearDown() override {
        // The world goes first, so that nothing in it still uses the folder when it is deleted.
        // The error code keeps a failed delete from throwing.
        WorldFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }
    // Replaces the whole file, so only the key of the latest call is in force. A key K with value
    // 1 becomes "pk_key=K;value=1;" inside the JSON.
    void AdConfig(const std::string& key, const std::string& value) {
        std::ofstream(assets_ + "/flight.txt", std::ios::binary)
            << R"({"status":"ok","result":{"flight":0,"summaryData":[{"dataType":"AdConfig","dataValue":"pk_key=)"
            << key << ";value=" << value << R"(;"}]},"timestamp":0})";
        // The stream above is a temporary and closes at the end of its statement, so the file is
        // complete before it is read back.
        Vantor::GlobalContext::Flight().ReloadFlightData();
    }
    AdsManager* Policy() { return AdsManager::Instance(); }
    // At the 60 frames a second that these tests reckon with, 40 frames are about two thirds of a
    // second.
    void Ready() { RunFrames(40); }  // past the SDK's load delay
    // The state after the first result screen, the last interstitial `secondsAgo` ago.
    void Paced(int losses, int secondsAgo) {
        // While this flag is set an interstitial can be allowed with no losses at all, as the end
        // of the pacing test shows, so it has to be off for the count and the timer to matter.
        GamePlayerPrefs::SetIsFirstGameComplete(false);
        GameRecord::SetLossCountSinceLastInterstitial(losses);
        GameRecord::SetLastInterstitialTime(engine::DateTime::Now() - std::chrono::seconds(secondsAgo));
    }
    std::string assets_;
};

TEST_F(AdsManagerTest, DefaultsOfTheRemoteValues) {
    EXPECT_EQ(Policy()->InterstitialLossesToInterstitial(), 3);
    EXPECT_FLOAT_EQ(Policy()->InterstitialTimerLastLossInterstitial(), 30.0f);
    EXPECT_EQ(Policy()->RVMaxRevivePerSong(), 3);
    EXPECT_EQ(Policy()->RVMaxRewardsBoostPerDay(), 5);
    EXPECT_FLOAT_EQ(Policy()->RVRewardsBoostMultiplier(), 1.5f);
    EXPECT_EQ(Policy()->RVMaxGetLivesPerDay(), 10);
    EXPECT_EQ(Policy()->RVGetLivesAmount(), 2);
}

TEST_F(AdsManagerTest, RemoteValuesApplyAtTheNextUse) {
    AdConfig("Interstitial_losses_to_interstitial", "1");
    EXPECT_EQ(Policy()->InterstitialLossesToInterstitial(), 1);
    // One loss is below the default of 3, so a yes here can only come from the value just loaded.
    Paced(1, 31);
    EXPECT_TRUE(Policy()->ShouldShowInterstitial(false));
}

TEST_F(AdsManagerTest, PacingNeedsThreeFinishedSongsAndMoreThanThirtySeconds) {
    struct Case {
        int losses, secondsAgo;
        bool expected;
    };
    // The cases sit on both edges: 2 losses fail however long ago the last ad was, 3 are enough,
    // and exactly 30 seconds is still too soon while 31 passes.
    for (const auto& c : {Case{2, 1000, false}, Case{3, 30, false}, Case{3, 31, true}, Case{7, 31, true}}) {
        SCOPED_TRACE(testing::Message() << c.losses << " losses, " << c.secondsAgo << " s");
        Paced(c.losses, c.secondsAgo);
        EXPECT_EQ(Policy()->ShouldShowInterstitial(false), c.expected);
        EXPECT_EQ(GameRecord::LossCountSinceLastInterstitial(), c.losses);  // a question changes nothing
    }
    GamePlayerPrefs::SetIsFirstGameComplete(true);
    GameRecord::SetLossCountSinceLastInterstitial(0);
    EXPECT_TRUE(Policy()->ShouldShowInterstitial(true));  // before the first result screen
    EXPECT_EQ(GameRecord::LossCountSinceLastInterstitial(), 0);
}

TEST_F(AdsManagerTest, AMissingLastInterstitialTimeReadsAsTheMinimumSoTheTimerPasses) {
    GamePlayerPrefs::SetIsFirstGameComplete(false);
    GameRecord::SetLossCountSinceLastInterstitial(3);
    // With three losses already counted only the timer is in question, and measured from the
    // earliest date the wait is far longer than 30 seconds.
    engine::Prefs::DeleteKey("LastInterstitialTime");
    EXPECT_TRUE(Policy()->ShouldShowInterstitial(false));
}

TEST_F(AdsManagerTest, ShownInterstitialResetsThePacingAndCallsBackAfterTheAd) {
    Ready();
    Paced(3, 60);
    int called = 0;
    auto record = Policy()->ShowInterstitialAd("game complete", [&] { called++; });
    EXPECT_EQ(record->state, AdsState::Attempt);
    EXPECT_EQ(record->adsType, AdsType::Interstitial);
    // The count and the time are reset when the ad starts, not when it ends: the callback has not
    // run yet.
    EXPECT_EQ(GameRecord::LossCountSinceLastInterstitial(), 0);
    // Allows a second of difference, since the time was taken inside the call and is compared with
    // a later Now.
    EXPECT_LT(std::abs(std::chrono::duration<double>(engine::DateTime::Now() - GameRecord::LastInterstitialTime()).count()), 1.0);
    EXPECT_EQ(called, 0);
    // Turns the length of the ad into frames at 60 a second, with five more for the closing to
    // reach the caller.
    RunFrames(int(AdMediation::ShowSeconds() * 60) + 5);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(record->state, AdsState::Success);
    // Right after: the count is back to zero.
    EXPECT_FALSE(Policy()->ShouldShowInterstitial(false));
}

// Ready is not called, so no ad has had time to load. The callback runs inside the request itself,
// which lets the game go on without waiting for a frame.
TEST_F(AdsManagerTest, WithNoInterstitialReadyThePacingIsUntouchedAndTheCallerGoesOnAtOnce) {
    Paced(3, 60);
    const auto before = GameRecord::LastInterstitialTime();
    const int loads = AdMediation::InterstitialLoadRequests();
    int called = 0;
    auto record = Policy()->ShowInterstitialAd("game complete", [&] { called++; });
    EXPECT_EQ(called, 1);
    EXPECT_EQ(record->state, AdsState::Fail);
    EXPECT_EQ(GameRecord::LossCountSinceLastInterstitial(), 3);
    EXPECT_EQ(GameRecord::LastInterstitialTime(), before);
    // The failed request asks for exactly one new load, so that a later one may find an ad.
    EXPECT_EQ(AdMediation::InterstitialLoadRequests(), loads + 1);
}

TEST_F(AdsManagerTest, ReadyInterstitialThatTheAdManagerDoesNotShowStillCompletes) {
    Ready();
    Paced(3, 60);
    // The ad manager's own question goes to a network that has nothing.
    struct Empty : Vantor::IAdNetwork {
        std::string GetNetworkName() override { return "Empty"; }
        void ShowBannerAd(Vantor::AdsBannerPosition) override {}
        void DestroyBannerAd() override {}
        void SetBannerAdVisible(bool) override {}
        void OnBannerSuccess(float) override {}
        void OnBannerFailed(float, const std::string&) override {}
        bool IsInterstitialAvailable() override { return false; }
        void ShowInterstitialAd() override {}
        void OnInterstitialSuccess(float) override {}
        void OnInterstitialFailed(float, const std::string&) override {}
        bool IsRewardedVideoAvailable() override { return false; }
        void ShowRewardedVideoAd() override {}
        void OnRewardedVideoRewarded() override {}
        void OnRewardedVideoClosed(float) override {}
        void OnRewardedVideoFailed(float, const std::string&) override {}
        void OptIn() override {}
        void OptOut() override {}
    } empty;
    Vantor::AdsHelper::Instance()->SetAdNetwork(&empty);
    int called = 0;
    auto record = Policy()->ShowInterstitialAd("game complete", [&] { called++; });
    EXPECT_EQ(called, 1);
    // Counts as Success even though nothing was shown, unlike the case without a loaded ad, which
    // ends as Fail.
    EXPECT_EQ(record->state, AdsState::Success);
    // AdsHelper was given the address of a local object, so the adapter has to be put back before
    // that object goes out of scope.
    Vantor::AdsHelper::Instance()->SetAdNetwork(Vantor::MediationAdapter::Instance());
}

// Derives from WorldFixture directly, because the set-up of AdsManagerTest would install the
// adapter.
class AdsManagerWithoutNetworkTest : public testsupport::WorldFixture {};

TEST_F(AdsManagerWithoutNetworkTest, TheInterstitialCallerStillGoesOn) {
    Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
    Vantor::MediationAdapter::Instance();  // the SDK side exists, but nothing was installed
    // Initialises the SDK and asks for the ad by hand, since no installed adapter does it here.
    sdk::AdMediation::Init("", sdk::AdMediation::INTERSTITIAL);
    sdk::AdMediation::LoadInterstitial();
    RunFrames(40);
    // Rules out a missing ad as the cause: what fails below is the lack of a network, not of an
    // interstitial.
    ASSERT_TRUE(sdk::AdMediation::IsInterstitialReady());
    GamePlayerPrefs::SetIsFirstGameComplete(false);
    GameRecord::SetLossCountSinceLastInterstitial(3);
    int called = 0;
    auto record = AdsManager::Instance()->ShowInterstitialAd("game complete", [&] { called++; });
    EXPECT_EQ(called, 1);
    EXPECT_EQ(record->state, AdsState::Fail);
    // Nothing was shown, so the pacing stays as it was and the next question can still be answered
    // with yes.
    EXPECT_EQ(GameRecord::LossCountSinceLastInterstitial(), 3);
}

TEST_F(AdsManagerTest, RewardedVideoRequestWithoutAVideoStaysAnAttemptAndNeverCallsBack) {
    // Set before Ready, so the loads that finish during those frames bring no video.
    AdMediation::SetBehaviour(AdMediation::Behaviour::NoFill);
    Ready();
    int called = 0;
    auto record = Policy()->ShowRewardedVideoAd("revive", [&](bool) { called++; });
    RunFrames(10);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(record->state, AdsState::Attempt);
    // The type and the source are filled in only when a video is really shown; the next test gets
    // RewardedVideo and "lives popup" for them.
    EXPECT_EQ(record->adsType, AdsType::Banner);
    EXPECT_EQ(record->source, "");
}

TEST_F(AdsManagerTest, WatchedVideoEarnsTheRewardAndAnEarlyCloseDoesNot) {
    for (bool watch : {true, false}) {
        SCOPED_TRACE(watch);
        AdMediation::SetBehaviour(AdMediation::Behaviour::Fill);
        // Needed in both rounds: the first one uses up its video, and the next has to load before
        // the availability check.
        Ready();
        ASSERT_TRUE(Policy()->IsRewardedVideoAvailable());
        std::vector<bool> answers;
        auto record = Policy()->ShowRewardedVideoAd("lives popup", [&](bool e) { answers.push_back(e); });
        EXPECT_EQ(record->adsType, AdsType::RewardedVideo);
        EXPECT_EQ(record->source, "lives popup");
        if (watch) {
            RunFrames(int(AdMediation::ShowSeconds() * 60) + 5);
        } else {
            // Half a second into the video, before its end, so the close counts as giving up the
            // reward.
            RunFrames(30);
            AdMediation::TapClose();
            RunFrames(2);
        }
        // Comparing the whole list also shows that the caller is answered exactly once.
        EXPECT_EQ(answers, std::vector<bool>{watch});
        EXPECT_EQ(record->state, watch ? AdsState::Success : AdsState::Fail);
    }
}

TEST_F(AdsManagerTest, DailyCapsRestartWhenADayPasses) {
    GameRecord::LivesRewardedToday();  // starts today's count
    GameRecord::LevelRewardBoostsToday();
    GameRecord::SetLivesRewardedToday(Policy()->RVMaxGetLivesPerDay());
    // One below the cap is still allowed, the cap itself is not: with the default of 5, a count of
    // 4 passes and 5 is refused.
    GameRecord::SetLevelRewardBoostsToday(Policy()->RVMaxRewardsBoostPerDay() - 1);
    EXPECT_FALSE(Policy()->CanRewardLivesToday());
    EXPECT_TRUE(Policy()->CanBoostRewardToday());
    GameRecord::SetLevelRewardBoostsToday(Policy()->RVMaxRewardsBoostPerDay());
    EXPECT_FALSE(Policy()->CanBoostRewardToday());
    // Only the wall clock moves and no count is touched, so both answers turn to yes because of
    // the new date alone.
    Clock().AdvanceWall(std::chrono::hours(24));
    EXPECT_TRUE(Policy()->CanRewardLivesToday());
    EXPECT_TRUE(Policy()->CanBoostRewardToday());
}

TEST_F(AdsManagerTest, ReviveNeedsAVideoAndRevivesBelowTheLimit) {
    EXPECT_FALSE(Policy()->CanRevive(0));  // nothing loaded yet
    Ready();
    // The argument is the number of revives already used in the song; with the default limit of 3,
    // a third is allowed after two and a fourth is not.
    EXPECT_TRUE(Policy()->CanRevive(2));
    EXPECT_FALSE(Policy()->CanRevive(3));
}

TEST_F(AdsManagerTest, ReadinessTexts) {
    // No ad is loaded at this point either, so "not met" shows that the pacing is looked at before
    // the fill.
    Paced(0, 60);
    EXPECT_EQ(Policy()->GetAdReadyState(), "not met");
    Paced(3, 60);
    EXPECT_EQ(Policy()->GetAdReadyState(), "no fill");
    EXPECT_EQ(Policy()->GetRvReadyState(), "no fill");
    Ready();
    EXPECT_EQ(Policy()->GetAdReadyState(), "ready");
    EXPECT_EQ(Policy()->GetRvReadyState(), "ready");
    EXPECT_EQ(GameRecord::LossCountSinceLastInterstitial(), 3);
}

}  // namespace
