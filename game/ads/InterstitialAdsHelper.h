#pragma once
// The older interstitial helper over the second ad SDK: keeps one interstitial loaded (again after every
// close, and after a failed load once the retry wait has passed) and shows it on request. A scene
// component with the same register-once rule as VideoAdsHelper. Nothing loads before Initialize().
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/sdk/InterstitialAd.h"

namespace Nuvo::Utils {

class InterstitialAdsHelper : public engine::Component {
public:
    static constexpr const char* NO_INSTANCE_ERROR = "InterstitialAdsHelper: no instance has registered";

    bool isEnabled = true;
    std::string appIDiOS = "keyrun-ios-app";
    std::string idInterstitialIOs = "keyrun-ios-interstitial";
    std::string appIDAndroid = "keyrun-android-app";
    std::string idInterstitialAndroid = "keyrun-android-interstitial";
    bool autoRequestAdsOnInit = true;
    float delayToRetryRequestAds = 10.0f;
    std::string appID;
    std::string adsID;
    bool isInterstitialAdsReady = false;
    std::unique_ptr<sdk::InterstitialAd> interstitial;

    static InterstitialAdsHelper* Instance();

    void Start() override;
    void OnDestroy() override;

    void Initialize();
    void RequestInterstitialAds();
    void ShowInterstitialAds();

private:
    void SetupInterstitial();
    engine::Routine RetryAfterWait();
    float retryWait_ = 0;
};

}  // namespace Nuvo::Utils
