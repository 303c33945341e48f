#pragma once
// The contract between the ad manager and the one ad network that shows its ads. The manager calls the
// first group; the On... operations are the network's entry points for its results, which an
// implementation forwards to the ad manager's operation of the same name. A show is answered by exactly
// one closing report of its kind, on the main thread.
#include <string>

namespace Vantor {

enum class AdsBannerPosition { Top = 0, Bottom = 1 };

class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;

    virtual std::string GetNetworkName() = 0;
    virtual void ShowBannerAd(AdsBannerPosition position) = 0;
    virtual void DestroyBannerAd() = 0;
    virtual void SetBannerAdVisible(bool isVisible) = 0;
    virtual void OnBannerSuccess(float value) = 0;
    virtual void OnBannerFailed(float value, const std::string& error) = 0;
    virtual bool IsInterstitialAvailable() = 0;
    virtual void ShowInterstitialAd() = 0;
    virtual void OnInterstitialSuccess(float value) = 0;
    virtual void OnInterstitialFailed(float value, const std::string& error) = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideoAd() = 0;
    virtual void OnRewardedVideoRewarded() = 0;
    virtual void OnRewardedVideoClosed(float value) = 0;
    virtual void OnRewardedVideoFailed(float value, const std::string& error) = 0;
    virtual void OptIn() = 0;
    virtual void OptOut() = 0;
};

}  // namespace Vantor
