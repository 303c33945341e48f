/*
 * Runs the ad kinds against one installed network. An interstitial or rewarded request stores its
 * source and callback, marks the show as running, posts an attempt and asks the network; the
 * network's later report clears the mark, runs the callback and posts the result. A banner has no
 * callback but a refresh task, which takes it down and shows it again until it is hidden or
 * destroyed. Initialize must come before the interval rules are asked, since it loads their limits
 * and sets the time they measure from.
 */
#include "framework/ads/AdsHelper.h"

#include <chrono>
#include <cmath>

#include "framework/GlobalContext.h"
#include "framework/VtDebug.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Time.h"

namespace Vantor {

namespace {
OnAdsEvent MakeEvent(std::string error, std::string source, std::string network, AdsState state, float value,
                     AdsType type) {
    OnAdsEvent e;
    e.error = std::move(error);
    e.source = std::move(source);
    e.network = std::move(network);
    e.state = state;
    e.value = value;
    e.adsType = type;
    return e;
}
void PostNoFill(const std::string& source, AdsType type) {
    OnAdsNoFillEvent e;
    e.source = source;
    e.adsType = type;
    EventCenter::PostEvent(e);
}
}  // namespace

AdsHelper::~AdsHelper() {
    if (pauseHandler_) EventCenter::UnregisterEvent<OnApplicationPauseEvent>(pauseHandler_);
    // This handler is not stored but rebuilt from the network pointer and method, so adNetwork_
    // must still be the pointer that was registered.
    if (adNetwork_) EventCenter::UnregisterEvent<OnOptOutEvent>(EventCenter::EventCallback(adNetwork_, &IAdNetwork::OptOut));
}

void AdsHelper::Initialize() {
    pauseHandler_ = EventCenter::EventCallbackWithData<OnApplicationPauseEvent>(this, &AdsHelper::OnApplicationPause);
    EventCenter::RegisterEvent<OnApplicationPauseEvent>(pauseHandler_);
    auto& flight = GlobalContext::Flight();
    const auto table = FlightTableName(), column = FlightColumnName();
    interstitialWinIntervalSetting_ = float(flight.GetFlightValue<int>(table, "interstitialWinInterval", column, 10));
    interstitialLoseTimeSetting_ = float(flight.GetFlightValue<int>(table, "interstitialLoseTime", column, 300));
    interstitialMultitaskTimeSetting_ =
        float(flight.GetFlightValue<int>(table, "interstitialMultitaskTimeSetting", column, 3000));
    interstitialNoMultitaskAdHoursSetting_ =
        float(flight.GetFlightValue<int>(table, "interstitialNoMultitaskAdHours", column, 24));
    // Counting starts at startup, as if an interstitial had just been shown: with the default of
    // 300, the lose rule first holds 300 seconds from here.
    lastInterstitialTimestamp_ = CurrentTimestamp();
}

void AdsHelper::SetAdNetwork(IAdNetwork* network) {
    if (!network) {
        VtDebug::LogError(TAG, "Null ad network");
        return;
    }
    // The old network is unregistered while adNetwork_ still points to it. Installing the same
    // network again therefore leaves it with one registration, not two.
    if (adNetwork_) EventCenter::UnregisterEvent<OnOptOutEvent>(EventCenter::EventCallback(adNetwork_, &IAdNetwork::OptOut));
    adNetwork_ = network;
    EventCenter::RegisterEvent<OnOptOutEvent>(EventCenter::EventCallback(adNetwork_, &IAdNetwork::OptOut));
    // The event reports only later opt-outs, so the present choice is handed over at once.
    if (PrivacyHelper::Instance()->IsOptOut())
        adNetwork_->OptOut();
    else
        adNetwork_->OptIn();
}

void AdsHelper::SetDebugBlockAds(bool isDebug) {
    isDebugAds_ = isDebug && GlobalContext::Environment().IsDebugBuild();
}

bool AdsHelper::IsInterstitialAvailable() {
    if (!adNetwork_) {
        VtDebug::LogError(TAG, NO_NETWORK_ERROR);
        return false;
    }
    return adNetwork_->IsInterstitialAvailable();
}

bool AdsHelper::IsRewardedVideoAvailable() {
    if (!adNetwork_) {
        VtDebug::LogError(TAG, NO_NETWORK_ERROR);
        return false;
    }
    return adNetwork_->IsRewardedVideoAvailable();
}

std::string AdsHelper::NetworkName() { return adNetwork_ ? adNetwork_->GetNetworkName() : std::string(); }

bool AdsHelper::Reachable() {
    return engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable;
}

void AdsHelper::RunInterstitialCallback() {
    // The field is emptied before the call, so a callback that requests another interstitial can
    // store its own callback without having it wiped afterwards.
    auto callback = std::move(onInterstitialAdClosed_);
    onInterstitialAdClosed_ = nullptr;
    if (callback) callback();
}

void AdsHelper::RunRewardedCallback() {
    auto callback = std::move(onRewardedVideoAdClosed_);
    onRewardedVideoAdClosed_ = nullptr;
    // The reward flag is read at the moment of the call, so it must be final before this method
    // runs.
    if (callback) callback(shouldBeRewarded_);
}

// --- Interstitials ---

void AdsHelper::ShowInterstitialAd(const std::string& source, OnInterstitialAdClosedCallback callback) {
    if (!adNetwork_) {
        VtDebug::LogError(TAG, NO_NETWORK_ERROR);
        return;
    }
    if (isDebugAds_) {
        if (callback) callback();
        return;
    }
    onInterstitialAdClosed_ = std::move(callback);
    interstitialSource_ = source;
    // A show with no report after WAIT_AD_TIME counts as lost, so it cannot block later requests:
    // started at 50.0, it still blocks at 59.9 and is given up at 60.0.
    if (isShowingInterstitial_ && engine::Time::RealtimeSinceStartup() - startInterstitialTime_ >= WAIT_AD_TIME) {
        isShowingInterstitial_ = false;
        startInterstitialTime_ = -1;
    }
    const bool available = adNetwork_->IsInterstitialAvailable();
    // Idle without an ad calls back at once and posts a no-fill; idle with an ad shows it. While a
    // show runs nothing new starts: the new callback waits for the running show's report, and a
    // no-fill is posted if no further ad is ready.
    if (!isShowingInterstitial_ && !available) {
        RunInterstitialCallback();
        PostNoFill(interstitialSource_, AdsType::Interstitial);
    } else if (!isShowingInterstitial_) {
        // The mark and the start time are set before the network is asked, because a network that
        // reports from inside the call would otherwise have its reset overwritten and the show
        // would seem to run on.
        isShowingInterstitial_ = true;
        OnInterstitialAttempt();
        startInterstitialTime_ = engine::Time::RealtimeSinceStartup();
        adNetwork_->ShowInterstitialAd();
    } else if (!available) {
        PostNoFill(interstitialSource_, AdsType::Interstitial);
    }
}

void AdsHelper::OnInterstitialAttempt() {
    EventCenter::PostEvent(
        MakeEvent("none", interstitialSource_, NetworkName(), AdsState::Attempt, 0, AdsType::Interstitial));
}

void AdsHelper::OnInterstitialSuccess(float value) {
    isShowingInterstitial_ = false;
    startInterstitialTime_ = -1;
    if (!adNetwork_) {
        VtDebug::LogError(TAG, NO_NETWORK_ERROR);
        return;
    }
    // Set before the callback, so that a rule asked from inside it already measures from this
    // show. OnInterstitialFailed leaves the time alone, so a failed show does not restart the
    // intervals.
    lastInterstitialTimestamp_ = CurrentTimestamp();
    RunInterstitialCallback();
    EventCenter::PostEvent(
        MakeEvent("none", interstitialSource_, NetworkName(), AdsState::Success, value, AdsType::Interstitial));
}

void AdsHelper::OnInterstitialFailed(float value, const std::string& error) {
    isShowingInterstitial_ = false;
    startInterstitialTime_ = -1;
    if (!adNetwork_) {
        VtDebug::LogError(TAG, NO_NETWORK_ERROR);
        return;
    }
    RunInterstitialCallback();
    // Without a connection the network's own error text is replaced by "No_Internet".
    EventCenter::PostEvent(MakeEvent(Reachable() ? error : "No_Internet", interstitialSource_, NetworkName(),
                                     AdsState::Fail, value, AdsType::Interstitial));
}

// --- Rewarded videos ---

void AdsHelper::ShowRewardedVideoAd(const std::string& source, OnRewardedVideoAdClosedCallback callback) {
    if (!adNetwork_) {
        VtDebug::LogError(TAG, NO_NETWORK_ERROR);
        return;
    }
    if (isDebugAds_) {
        // Blocked ads still grant the reward, so the reward path can be run without a video.
        if (callback) callback(true);
        return;
    }
    // A reward from an earlier video must not count for this request; it also makes the no-fill
    // branch below call back with false.
    shouldBeRewarded_ = false;
    onRewardedVideoAdClosed_ = std::move(callback);
    rewardedVideoSource_ = source;
    if (isShowingRewardedVideo_ && engine::Time::RealtimeSinceStartup() - startRewardedVideoTime_ >= WAIT_AD_TIME) {
        isShowingRewardedVideo_ = false;
        startRewardedVideoTime_ = -1;
    }
    const bool available = adNetwork_->IsRewardedVideoAvailable();
    if (!isShowingRewardedVideo_ && !available) {
        RunRewardedCallback();
        PostNoFill(rewardedVideoSource_, AdsType::RewardedVideo);
    } else if (!isShowingRewardedVideo_) {
        isShowingRewardedVideo_ = true;
        OnRewardedVideoAttempt();
        startRewardedVideoTime_ = engine::Time::RealtimeSinceStartup();
        adNetwork_->ShowRewardedVideoAd();
    } else if (!available) {
        PostNoFill(rewardedVideoSource_, AdsType::RewardedVideo);
    }
}

void AdsHelper::OnRewardedVideoAttempt() {
    EventCenter::PostEvent(
        MakeEvent("none", rewardedVideoSource_, NetworkName(), AdsState::Attempt, 0, AdsType::RewardedVideo));
}

// The network must call OnRewardedVideoRewarded before this report, or the video counts as
// cancelled by the user.
void AdsHelper::OnRewardedVideoClosed(float value) {
    isShowingRewardedVideo_ = false;
    startRewardedVideoTime_ = -1;
    // Copied first, since the callback may request another video and that resets the flag.
    const bool rewarded = shouldBeRewarded_;
    RunRewardedCallback();
    if (rewarded)
        OnRewardedVideoSuccess(value);
    else
        OnRewardedVideoFailed(value, "User_Cancelled");
}

// Posts the event only; the running mark and the callback are handled in OnRewardedVideoClosed.
void AdsHelper::OnRewardedVideoSuccess(float value) {
    if (!adNetwork_) {
        VtDebug::LogError(TAG, NO_NETWORK_ERROR);
        return;
    }
    EventCenter::PostEvent(
        MakeEvent("none", rewardedVideoSource_, NetworkName(), AdsState::Success, value, AdsType::RewardedVideo));
}

// Serves both the network's own failures and videos closed without a reward. The event carries the
// fixed mediation name, so no installed network is needed here.
void AdsHelper::OnRewardedVideoFailed(float value, const std::string& error) {
    isShowingRewardedVideo_ = false;
    startRewardedVideoTime_ = -1;
    RunRewardedCallback();
    EventCenter::PostEvent(
        MakeEvent(error, rewardedVideoSource_, MEDIATION_NETWORK_NAME, AdsState::Fail, value, AdsType::RewardedVideo));
}

// --- Banner ---

void AdsHelper::ShowBannerAd(const std::string& source, BannerPosition position, bool shouldLogBannerAdLoadAttempt,
                             bool shouldLogBannerAdLoadFailed) {
    // The arguments are kept because RefreshBanner repeats the request with them.
    bannerSource_ = source;
    bannerPosition_ = position;
    shouldLogBannerAdLoadAttempt_ = shouldLogBannerAdLoadAttempt;
    shouldLogBannerAdLoadFailed_ = shouldLogBannerAdLoadFailed;
    // Must precede SetBannerAdVisible, which asks for a banner only while this is set.
    isShowingBanner_ = true;
    PostBannerAttempt();
    SetBannerAdVisible(true);
}

void AdsHelper::PostBannerAttempt() {
    if (!adNetwork_) {
        VtDebug::LogError(TAG, NO_NETWORK_ERROR);
        return;
    }
    if (shouldLogBannerAdLoadAttempt_)
        EventCenter::PostEvent(MakeEvent("none", bannerSource_, NetworkName(), AdsState::Attempt, 0, AdsType::Banner));
}

void AdsHelper::SetBannerAdVisible(bool isVisible) {
    if (!adNetwork_) {
        VtDebug::LogError(TAG, NO_NETWORK_ERROR);
        return;
    }
    isBannerVisible_ = isVisible;
    adNetwork_->SetBannerAdVisible(isVisible);
    if (isVisible) {
        // While a refresh is pending only the visibility changes, so a new position takes effect
        // at the next refresh. Hiding stops the task but keeps isShowingBanner_, so making the
        // banner visible again requests it anew.
        if (refreshTask_ == 0 && isShowingBanner_) {
            adNetwork_->ShowBannerAd(bannerPosition_);
            if (auto* root = GlobalContext::Instance())
                refreshTask_ = root->StartCoroutine(RefreshBanner(this));
            else
                VtDebug::LogWarning(TAG, "No root object: the banner is not refreshed");
        }
    } else {
        StopRefresh();
    }
}

void AdsHelper::DestroyBannerAd() {
    if (!adNetwork_) {
        VtDebug::LogError(TAG, NO_NETWORK_ERROR);
        return;
    }
    // Once this is cleared, SetBannerAdVisible(true) alone no longer brings the banner back; it
    // takes a new ShowBannerAd.
    isShowingBanner_ = false;
    adNetwork_->DestroyBannerAd();
    StopRefresh();
}

void AdsHelper::StopRefresh() {
    if (refreshTask_ == 0) return;
    if (auto* root = GlobalContext::Instance()) root->StopCoroutine(refreshTask_);
    refreshTask_ = 0;
}

// One refresh cycle, not a loop: the closing ShowBannerAd starts the next task. With the default
// countdown a banner is renewed about every 31 seconds, 30 of waiting and 1 between removal and
// the new request.
engine::Routine AdsHelper::RefreshBanner(AdsHelper* self) {
    co_await engine::Seconds{GlobalContext::Flight().GetFlightValue<float>(FlightTableName(), "refreshBannerCountdown",
                                                                           FlightColumnName(), 30.0f)};
    // Goes straight to the network, because DestroyBannerAd of this class would stop this very
    // task and clear isShowingBanner_.
    if (self->adNetwork_) self->adNetwork_->DestroyBannerAd();
    co_await engine::Seconds{1.0f};
    // Must be zero before the call below, or SetBannerAdVisible would take the refresh as still
    // pending and neither show the banner nor start the next cycle.
    self->refreshTask_ = 0;
    self->ShowBannerAd(self->bannerSource_, self->bannerPosition_, self->shouldLogBannerAdLoadAttempt_,
                       self->shouldLogBannerAdLoadFailed_);
}

void AdsHelper::OnBannerSuccess(float value) {
    if (!adNetwork_) {
        VtDebug::LogError(TAG, NO_NETWORK_ERROR);
        return;
    }
    EventCenter::PostEvent(MakeEvent("none", bannerSource_, NetworkName(), AdsState::Success, value, AdsType::Banner));
}

void AdsHelper::OnBannerFailed(float value, const std::string& error) {
    if (!adNetwork_) {
        VtDebug::LogError(TAG, NO_NETWORK_ERROR);
        return;
    }
    // The switch silences the no-fill as well as the failure event.
    if (!shouldLogBannerAdLoadFailed_) return;
    const bool reachable = Reachable();
    // A no-fill is posted only with a connection; offline, the failure says nothing about the
    // network's stock of ads.
    if (reachable) PostNoFill(bannerSource_, AdsType::Banner);
    EventCenter::PostEvent(
        MakeEvent(reachable ? error : "No_Internet", bannerSource_, NetworkName(), AdsState::Fail, value, AdsType::Banner));
}

// --- Interstitial rules ---

void AdsHelper::OnGameComplete(bool isWin) {
    // Only wins count, and the counter lives in the preferences, so it carries on across restarts.
    if (isWin) SetInterstitialGameWinCounter(InterstitialGameWinCounter() + 1);
}

bool AdsHelper::ShouldShowGameWinInterstitial() const {
    const int counter = InterstitialGameWinCounter();
    if (counter == 1) return true;
    // With an interval of 10 the rule holds at wins 1, 11 and 21: for 11, fmod(10, 10) is 0, while
    // for 10, fmod(9, 10) is 9. An interval of 0 gives NaN, which equals nothing, so only the
    // first win passes.
    return std::fmod(float(counter - 1), interstitialWinIntervalSetting_) == 0.0f;
}

bool AdsHelper::ShouldShowGameLoseInterstitial() const {
    // Subtracted as integers before the conversion, since a float cannot hold present-day
    // timestamps to the second.
    return float(CurrentTimestamp() - lastInterstitialTimestamp_) >= interstitialLoseTimeSetting_;
}

bool AdsHelper::ShouldShowMultitaskInterstitial() const {
    if (!isMultitaskInterstitialEnabled_) return false;
    const int now = CurrentTimestamp();
    // Hours become seconds: the default 24 blocks the first 86400 seconds after the stored time.
    if (float(now - engine::Prefs::GetInt(APP_INSTALL_TIMESTAMP_KEY, 0)) <
        interstitialNoMultitaskAdHoursSetting_ * 60 * 60)
        return false;
    return float(now - lastInterstitialTimestamp_) >= interstitialMultitaskTimeSetting_;
}

void AdsHelper::OnApplicationPause(OnApplicationPauseEvent& e) {
    if (e.isPaused) return;
    // The first return to the foreground only records the time, so the ad-free hours count from
    // that moment and no ad is shown on it.
    if (!engine::Prefs::HasKey(APP_INSTALL_TIMESTAMP_KEY)) {
        engine::Prefs::SetInt(APP_INSTALL_TIMESTAMP_KEY, CurrentTimestamp());
        return;
    }
    // The check for a running show keeps this request, which has no callback, from replacing one
    // that is still waiting.
    if (!isShowingInterstitial_ && ShouldShowMultitaskInterstitial()) ShowInterstitialAd("Multitask", nullptr);
}

// --- Values ---

int AdsHelper::CurrentTimestamp() {
    // Local time, so differences between two stamps also follow changes of the device's clock or
    // time zone.
    const auto local = engine::Clock::Current().LocalNow();
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(local.time_since_epoch()).count());
}

int AdsHelper::InterstitialGameWinCounter() { return engine::Prefs::GetInt(GAME_WIN_COUNTER_KEY, 0); }
void AdsHelper::SetInterstitialGameWinCounter(int value) { engine::Prefs::SetInt(GAME_WIN_COUNTER_KEY, value); }

std::string AdsHelper::FlightTableName() {
    const auto& t = GlobalContext::Environment().AdsFlightTable();
    return t.empty() ? "GameConfig" : t;
}
std::string AdsHelper::FlightColumnName() {
    const auto& c = GlobalContext::Environment().AdsFlightColumn();
    return c.empty() ? "value" : c;
}

}  // namespace Vantor
