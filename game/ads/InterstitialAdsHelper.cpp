/*
 * Runs the load, show and reload cycle of one interstitial. Initialize picks the Android ids and
 * starts the SDK, SetupInterstitial creates the ad and attaches its callbacks, and those callbacks
 * then drive the next request.
 */
#include "game/ads/InterstitialAdsHelper.h"

#include "game/ads/RegisteredHelper.h"
#include "platform/engine/Ref.h"

namespace Nuvo::Utils {

InterstitialAdsHelper* InterstitialAdsHelper::Instance() {
    return RegisteredHelper<InterstitialAdsHelper>::Instance(NO_INSTANCE_ERROR);
}

void InterstitialAdsHelper::Start() {
    RegisteredHelper<InterstitialAdsHelper>::Claim(*this);
}

void InterstitialAdsHelper::OnDestroy() {
    RegisteredHelper<InterstitialAdsHelper>::Release(*this);
}

void InterstitialAdsHelper::Initialize() {
    if (!isEnabled) return;
    appID = appIDAndroid;
    adsID = idInterstitialAndroid;
    // Copied here, so a later change of the public delay counts only after another Initialize.
    retryWait_ = delayToRetryRequestAds;
    sdk::InterstitialAd::InitializeSdk(appID);
    SetupInterstitial();
}

void InterstitialAdsHelper::SetupInterstitial() {
    if (!isEnabled) return;
    interstitial = std::make_unique<sdk::InterstitialAd>(adsID);
    engine::Ref<InterstitialAdsHelper> self(this);
    // The callbacks are attached before the first request, so its answer cannot be missed.
    interstitial->onAdLoaded = [self] {
        if (self) self->isInterstitialAdsReady = true;
    };
    interstitial->onAdFailedToLoad = [self](const std::string&) {
        if (!self) return;
        self->isInterstitialAdsReady = false;
        // Another failure lands here again, so retries go on until a load succeeds.
        self->StartCoroutine(self->RetryAfterWait());
    };
    interstitial->onAdOpening = [] {};
    interstitial->onAdClosed = [self] {
        if (self) self->RequestInterstitialAds();
    };
    interstitial->onAdLeavingApplication = [] {};
    if (autoRequestAdsOnInit) RequestInterstitialAds();
}

engine::Routine InterstitialAdsHelper::RetryAfterWait() {
    co_await engine::Seconds{retryWait_};
    RequestInterstitialAds();
}

void InterstitialAdsHelper::RequestInterstitialAds() {
    if (!isEnabled || !interstitial) return;
    interstitial->LoadAd();
}

void InterstitialAdsHelper::ShowInterstitialAds() {
    // An ad that is not loaded yet is skipped, not queued.
    if (!isEnabled || !interstitial || !interstitial->IsLoaded()) return;
    isInterstitialAdsReady = false;
    interstitial->Show();
}

}  // namespace Nuvo::Utils
