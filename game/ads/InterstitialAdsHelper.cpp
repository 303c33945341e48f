#include "game/ads/InterstitialAdsHelper.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reset.h"

namespace Nuvo::Utils {
namespace {

engine::Ref<InterstitialAdsHelper>& Registered() {
    static engine::Ref<InterstitialAdsHelper> instance;
    static bool once = [] {
        engine::RegisterReset([] { instance = {}; });
        return true;
    }();
    (void)once;
    return instance;
}

}  // namespace

InterstitialAdsHelper* InterstitialAdsHelper::Instance() {
    if (!Registered()) engine::Log::Error(NO_INSTANCE_ERROR);
    return Registered().Get();
}

void InterstitialAdsHelper::Start() {
    auto& registered = Registered();
    if (registered && registered.Get() != this) {
        engine::GameObject::Destroy(*this);
        return;
    }
    registered = this;
    if (!GetGameObject().Parent()) engine::GameObject::DontDestroyOnLoad(GetGameObject());
}

void InterstitialAdsHelper::OnDestroy() {
    if (Registered().Get() == this) Registered() = {};
}

void InterstitialAdsHelper::Initialize() {
    if (!isEnabled) return;
    appID = appIDAndroid;
    adsID = idInterstitialAndroid;
    retryWait_ = delayToRetryRequestAds;
    sdk::InterstitialAd::InitializeSdk(appID);
    SetupInterstitial();
}

void InterstitialAdsHelper::SetupInterstitial() {
    if (!isEnabled) return;
    interstitial = std::make_unique<sdk::InterstitialAd>(adsID);
    engine::Ref<InterstitialAdsHelper> self(this);
    interstitial->onAdLoaded = [self] {
        if (self) self->isInterstitialAdsReady = true;
    };
    interstitial->onAdFailedToLoad = [self](const std::string&) {
        if (!self) return;
        self->isInterstitialAdsReady = false;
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
    if (!isEnabled || !interstitial || !interstitial->IsLoaded()) return;
    isInterstitialAdsReady = false;
    interstitial->Show();
}

}  // namespace Nuvo::Utils
