#pragma once
// The ad network over the mediation SDK: starts the SDK with its three ad units before the first scene,
// installs itself as the ad manager's network, turns the SDK's events into the manager's result reports
// (1.0 for banners, 3.5 for interstitials and rewarded videos) and passes focus changes and the privacy
// consent to the SDK. An interstitial is requested at start, after every closed or failed one, on every
// regained focus and when an availability question finds none ready while online.
#include <string>

#include "framework/Singleton.h"
#include "framework/ads/IAdNetwork.h"
#include "platform/engine/Ref.h"
#include "platform/sdk/AdMediation.h"

namespace engine {
class GameObject;
}

namespace Vantor {

class MediationAdapter : public IAdNetwork, public Singleton<MediationAdapter> {
public:
    static constexpr float BANNER_VALUE = 1.0f;
    static constexpr float AD_VALUE = 3.5f;
    static constexpr const char* FOCUS_OBJECT_NAME = "MediationAdapter";

    // The start-up hook: the instance's Init.
    static void OnBeforeSceneLoad();
    static void RegisterStartupHook();
    void Init();

    std::string GetNetworkName() override;
    void ShowBannerAd(AdsBannerPosition position) override;
    void DestroyBannerAd() override;
    void SetBannerAdVisible(bool isVisible) override;
    void OnBannerSuccess(float value) override;
    void OnBannerFailed(float value, const std::string& error) override;
    bool IsInterstitialAvailable() override;
    void ShowInterstitialAd() override;
    void OnInterstitialSuccess(float value) override;
    void OnInterstitialFailed(float value, const std::string& error) override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideoAd() override;
    void OnRewardedVideoRewarded() override;
    void OnRewardedVideoClosed(float value) override;
    void OnRewardedVideoFailed(float value, const std::string& error) override;
    void OptIn() override;
    void OptOut() override;

    // The engine's focus notification.
    void OnApplicationFocus(bool hasFocus);

    // SDK event handlers.
    void BannerAdLoadedEvent();
    void BannerAdLoadFailedEvent(const sdk::AdError& error);
    void BannerAdClickedEvent() {}
    void BannerAdScreenPresentedEvent() {}
    void BannerAdScreenDismissedEvent() {}
    void BannerAdLeftApplicationEvent() {}
    void InterstitialAdReadyEvent() {}
    void InterstitialAdLoadFailedEvent(const sdk::AdError&) {}
    void InterstitialAdShowSucceededEvent() {}
    void InterstitialAdShowFailedEvent(const sdk::AdError& error);
    void InterstitialAdClickedEvent() {}
    void InterstitialAdOpenedEvent() {}
    void InterstitialAdClosedEvent();
    void RewardedVideoAdOpenedEvent() {}
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool) {}
    void RewardedVideoAdStartedEvent() {}
    void RewardedVideoAdEndedEvent() {}
    void RewardedVideoAdRewardedEvent(const std::string& placement);
    void RewardedVideoAdShowFailedEvent(const sdk::AdError& error);

private:
    engine::Ref<engine::GameObject> focusObject_;
};

}  // namespace Vantor
