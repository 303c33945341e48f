#pragma once
// The framework's ad manager: sits between callers that want an ad and the one installed ad network.
// Per kind (banner, interstitial, rewarded video) it keeps whether a show runs, the caller's pending
// callback and source; it shows, reports a no-fill or waits from the network's availability answer; it
// turns the network's result reports into OnAdsEvent / OnAdsNoFillEvent posts; it refreshes a shown banner
// on a task of the framework root; and it holds three interstitial rules (every n-th win, time since the
// last interstitial, and on return to the foreground, the last off unless switched on).
//
// A pending callback runs at most once; a later request of the same kind replaces it (the replaced caller
// is never called back). Main thread only.
#include <string>

#include "framework/Delegate.h"
#include "framework/Events.h"
#include "framework/Singleton.h"
#include "framework/ads/IAdNetwork.h"
#include "framework/ads/OnAdsEvent.h"
#include "platform/engine/Routine.h"
#include "platform/engine/RoutineRunner.h"

namespace Vantor {

class AdsHelper : public Singleton<AdsHelper> {
public:
    using BannerPosition = AdsBannerPosition;
    using OnInterstitialAdClosedCallback = Delegate<void()>;
    using OnRewardedVideoAdClosedCallback = Delegate<void(bool shouldBeRewarded)>;

    static constexpr const char* TAG = "Ads";
    static constexpr float WAIT_AD_TIME = 10.0f;
    // The mediation network's name, also the network of failed rewarded-video events.
    static constexpr const char* MEDIATION_NETWORK_NAME = "Mediation";
    static constexpr const char* GAME_WIN_COUNTER_KEY = "Vantor_Ads_GAME_WIN_COUNTER";
    static constexpr const char* APP_INSTALL_TIMESTAMP_KEY = "Vantor_Ads_APP_INSTALL_TIMESTAMP";
    static constexpr const char* NO_NETWORK_ERROR = "No available AdNetwork";

    ~AdsHelper() override;
    void Initialize() override;

    // Installs the network (not owned; it must outlive its installation). Null is refused.
    void SetAdNetwork(IAdNetwork* network);
    IAdNetwork* AdNetwork() const { return adNetwork_; }
    // On only in debug builds: show requests then call back at once and show nothing.
    void SetDebugBlockAds(bool isDebug);
    void SetMultitaskInterstitialEnabled(bool isEnabled) { isMultitaskInterstitialEnabled_ = isEnabled; }
    bool IsMultitaskInterstitialEnabled() const { return isMultitaskInterstitialEnabled_; }

    bool IsInterstitialAvailable();
    bool IsRewardedVideoAvailable();
    bool IsShowingBanner() const { return isShowingBanner_ && isBannerVisible_; }
    bool IsShowingInterstitial() const { return isShowingInterstitial_; }
    bool IsShowingRewardedVideo() const { return isShowingRewardedVideo_; }

    void ShowInterstitialAd(const std::string& source, OnInterstitialAdClosedCallback callback);
    void ShowRewardedVideoAd(const std::string& source, OnRewardedVideoAdClosedCallback callback);
    void ShowBannerAd(const std::string& source, BannerPosition position, bool shouldLogBannerAdLoadAttempt,
                      bool shouldLogBannerAdLoadFailed);
    void SetBannerAdVisible(bool isVisible);
    void DestroyBannerAd();
    bool IsBannerRefreshRunning() const { return refreshTask_ != 0; }

    // Result reports of the network.
    void OnBannerSuccess(float value);
    void OnBannerFailed(float value, const std::string& error);
    void OnInterstitialAttempt();
    void OnInterstitialSuccess(float value);
    void OnInterstitialFailed(float value, const std::string& error);
    void OnRewardedVideoAttempt();
    void OnRewardedVideoRewarded() { shouldBeRewarded_ = true; }
    void OnRewardedVideoClosed(float value);
    void OnRewardedVideoSuccess(float value);
    void OnRewardedVideoFailed(float value, const std::string& error);

    // Interstitial rules.
    void OnGameComplete(bool isWin);
    bool ShouldShowGameWinInterstitial() const;
    bool ShouldShowGameLoseInterstitial() const;
    bool ShouldShowMultitaskInterstitial() const;

    // Whole seconds from 1970-01-01 00:00 to the device's local clock now.
    static int CurrentTimestamp();
    static int InterstitialGameWinCounter();
    static void SetInterstitialGameWinCounter(int value);
    static std::string FlightTableName();
    static std::string FlightColumnName();

    float InterstitialWinIntervalSetting() const { return interstitialWinIntervalSetting_; }
    float InterstitialLoseTimeSetting() const { return interstitialLoseTimeSetting_; }
    float InterstitialMultitaskTimeSetting() const { return interstitialMultitaskTimeSetting_; }
    float InterstitialNoMultitaskAdHoursSetting() const { return interstitialNoMultitaskAdHoursSetting_; }
    int LastInterstitialTimestamp() const { return lastInterstitialTimestamp_; }

private:
    static engine::Routine RefreshBanner(AdsHelper* self);
    void OnApplicationPause(OnApplicationPauseEvent& e);
    void PostBannerAttempt();
    void StopRefresh();
    void RunInterstitialCallback();
    void RunRewardedCallback();
    std::string NetworkName();
    static bool Reachable();

    float interstitialWinIntervalSetting_ = 10;
    float interstitialLoseTimeSetting_ = 300;
    float interstitialMultitaskTimeSetting_ = 3000;
    float interstitialNoMultitaskAdHoursSetting_ = 24;
    bool isDebugAds_ = false;
    IAdNetwork* adNetwork_ = nullptr;
    OnInterstitialAdClosedCallback onInterstitialAdClosed_;
    OnRewardedVideoAdClosedCallback onRewardedVideoAdClosed_;
    bool shouldBeRewarded_ = false;
    bool shouldLogBannerAdLoadAttempt_ = false;
    bool shouldLogBannerAdLoadFailed_ = false;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    engine::RoutineRunner::Id refreshTask_ = 0;
    std::string bannerSource_, interstitialSource_, rewardedVideoSource_;
    bool isShowingBanner_ = false;
    bool isBannerVisible_ = false;
    int lastInterstitialTimestamp_ = 0;
    bool isMultitaskInterstitialEnabled_ = false;
    bool isShowingInterstitial_ = false;
    double startInterstitialTime_ = 0;
    bool isShowingRewardedVideo_ = false;
    double startRewardedVideoTime_ = 0;
    EventCenter::EventCallbackWithData<OnApplicationPauseEvent> pauseHandler_;
};

}  // namespace Vantor
