#pragma once
// The older game ad facade over VideoAdsHelper and InterstitialAdsHelper: reward videos, full-screen
// ads paced by the configuration's adsInterval and paused until the profile's TimeToResumeAds, and the
// "no video" message box. The current game starts neither helper's service, so these show nothing
// unless a helper has been initialised.
//
//   Nuvo::Utils::AdHelper::Instance()->ShowVideoRewardAds();
#include <string>

#include "game/foundation/MonoSingleton.h"

namespace Nuvo::Utils {

class AdHelper : public MonoSingleton<AdHelper> {
public:
    static constexpr const char* SHOW = "show";
    static constexpr const char* CLICK = "click";
    static constexpr const char* FAILED_TITLE_KEY = "pu_rewardloadfailed_title";
    static constexpr const char* FAILED_OK_KEY = "pu_rewardloadfailed_btn_ok";

    // Engine real time of the last full-screen ad; 0 until ResetTimeStamp.
    float lastAdsShown = 0;

    void ShowVideoRewardAds();
    void ShowVideoPostponeAds();
    void ShowFullScreenAd();
    void ResetTimeStamp();
    void ShowVideoRewardFailedDialog();

    // Ad-network handlers.
    void OnInterstitialShown();
    void OnInterstitialClicked();
    void onAdFailedEvent(const std::string& error);
    void onAdClickedEvent();
    void onAdExpandedEvent();
    void onAdCollapsedEvent();
    void onRewardedVideoLoadedEvent(const std::string& adUnitId);

    // Steps with nothing to do in this game.
    void Initialize() {}
    void RequestVideoReward() {}
    void PrepareFullScreenAd() {}
    void DisplayInterstitialAds() {}
    void RegisterCallbacks() {}
    void UnregisterCallbacks() {}
    void RequestFullAds() {}
    void ShowFullAds() {}
    void RejectShowFullAndWhenFinish() {}
    void RequestFullAdsAndShow() {}
    void CallShowFullAds() {}
    void AutoRetry() {}
};

}  // namespace Nuvo::Utils
