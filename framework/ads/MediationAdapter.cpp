/*
 * Carries calls and results between the game's ad manager and the mediation SDK. Requests arrive
 * from AdsHelper through the IAdNetwork overrides, which pass them to the SDK; results return as
 * SDK events, which Init binds to the ...Event handlers, and those that matter go through the
 * On... methods back to AdsHelper. The adapter keeps no record of the show in progress, so a late
 * banner is checked against AdsHelper's state. Nothing works until Init has run, which the hook
 * entered by RegisterStartupHook sees to.
 */
#include "framework/ads/MediationAdapter.h"

#include "framework/GlobalContext.h"
#include "framework/ads/AdsHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/StartupHooks.h"

namespace Vantor {

namespace {
// Hands the engine's focus changes to the adapter.
class FocusListener : public engine::Component {
public:
    // Looks the adapter up on each focus change instead of storing a pointer to it.
    void OnApplicationFocus(bool focused) override { MediationAdapter::Instance()->OnApplicationFocus(focused); }
};
}  // namespace

void MediationAdapter::OnBeforeSceneLoad() { Instance()->Init(); }

// Only enters the hook under its name; the SDK is not touched until OnBeforeSceneLoad is called.
void MediationAdapter::RegisterStartupHook() {
    engine::StartupHooks::Register("Vantor.MediationAdapter", &MediationAdapter::OnBeforeSceneLoad);
}

// Meant to run once: a second run would add a second set of event handlers and create another
// focus object.
void MediationAdapter::Init() {
    const std::string key = GlobalContext::Environment().CurrentPlatform().mediationKey;
    sdk::AdMediation::Init(key, sdk::AdMediation::REWARDED_VIDEO);
    sdk::AdMediation::Init(key, sdk::AdMediation::INTERSTITIAL);
    sdk::AdMediation::Init(key, sdk::AdMediation::BANNER);
    // Requested this early so that an interstitial can be ready by the time the game first asks
    // for one.
    sdk::AdMediation::LoadInterstitial();

    auto& ev = sdk::AdMediation::Event();
    // The handlers hold a plain pointer to the adapter, so it has to stay alive for as long as the
    // SDK can raise events.
    auto* self = this;
    ev.bannerAdLoaded.Add([self] { self->BannerAdLoadedEvent(); });
    ev.bannerAdLoadFailed.Add([self](sdk::AdError e) { self->BannerAdLoadFailedEvent(e); });
    ev.bannerAdClicked.Add([self] { self->BannerAdClickedEvent(); });
    ev.bannerAdScreenPresented.Add([self] { self->BannerAdScreenPresentedEvent(); });
    ev.bannerAdScreenDismissed.Add([self] { self->BannerAdScreenDismissedEvent(); });
    ev.bannerAdLeftApplication.Add([self] { self->BannerAdLeftApplicationEvent(); });
    ev.interstitialAdReady.Add([self] { self->InterstitialAdReadyEvent(); });
    // A failed load is neither reported nor retried from its event, as the handler is empty; the
    // next availability question or regained focus sends a new request.
    ev.interstitialAdLoadFailed.Add([self](sdk::AdError e) { self->InterstitialAdLoadFailedEvent(e); });
    ev.interstitialAdShowSucceeded.Add([self] { self->InterstitialAdShowSucceededEvent(); });
    ev.interstitialAdShowFailed.Add([self](sdk::AdError e) { self->InterstitialAdShowFailedEvent(e); });
    ev.interstitialAdClicked.Add([self] { self->InterstitialAdClickedEvent(); });
    ev.interstitialAdOpened.Add([self] { self->InterstitialAdOpenedEvent(); });
    ev.interstitialAdClosed.Add([self] { self->InterstitialAdClosedEvent(); });
    ev.rewardedVideoAdOpened.Add([self] { self->RewardedVideoAdOpenedEvent(); });
    ev.rewardedVideoAdClosed.Add([self] { self->RewardedVideoAdClosedEvent(); });
    ev.rewardedVideoAvailabilityChanged.Add([self](bool a) { self->RewardedVideoAvailabilityChangedEvent(a); });
    ev.rewardedVideoAdStarted.Add([self] { self->RewardedVideoAdStartedEvent(); });
    ev.rewardedVideoAdEnded.Add([self] { self->RewardedVideoAdEndedEvent(); });
    ev.rewardedVideoAdRewarded.Add([self](std::string p) { self->RewardedVideoAdRewardedEvent(p); });
    ev.rewardedVideoAdShowFailed.Add([self](sdk::AdError e) { self->RewardedVideoAdShowFailedEvent(e); });

    // Installed after the handlers are bound, so a show started by the ad manager already has a
    // way to report its result.
    AdsHelper::Instance()->SetAdNetwork(this);

    auto& object = engine::GameObject::Create(FOCUS_OBJECT_NAME);
    // The object has to survive scene changes, or focus changes would stop reaching the adapter
    // after the first one.
    engine::GameObject::DontDestroyOnLoad(object);
    object.AddComponent<FocusListener>();
    focusObject_ = engine::Ref<engine::GameObject>(&object);

    if (GlobalContext::Environment().IsDebugBuild()) sdk::AdMediation::ValidateIntegration();
}

std::string MediationAdapter::GetNetworkName() { return AdsHelper::MEDIATION_NETWORK_NAME; }

// Only starts the load; the outcome comes later through BannerAdLoadedEvent or
// BannerAdLoadFailedEvent.
void MediationAdapter::ShowBannerAd(AdsBannerPosition position) {
    if (position == AdsBannerPosition::Top)
        sdk::AdMediation::LoadBanner(sdk::AdMediation::BannerPosition::Top);
    else if (position == AdsBannerPosition::Bottom)
        sdk::AdMediation::LoadBanner(sdk::AdMediation::BannerPosition::Bottom);
}
void MediationAdapter::DestroyBannerAd() { sdk::AdMediation::DestroyBanner(); }
void MediationAdapter::SetBannerAdVisible(bool isVisible) {
    if (isVisible)
        sdk::AdMediation::DisplayBanner();
    else
        sdk::AdMediation::HideBanner();
}
void MediationAdapter::OnBannerSuccess(float value) { AdsHelper::Instance()->OnBannerSuccess(value); }
void MediationAdapter::OnBannerFailed(float value, const std::string& error) {
    AdsHelper::Instance()->OnBannerFailed(value, error);
}

// The question can itself start a load. Readiness is read again afterwards, so while a requested
// ad is still loading the answer is false, and a later call may answer true. Offline, no request
// is sent.
bool MediationAdapter::IsInterstitialAvailable() {
    if (!sdk::AdMediation::IsInterstitialReady() &&
        engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable)
        sdk::AdMediation::LoadInterstitial();
    return sdk::AdMediation::IsInterstitialReady();
}
void MediationAdapter::ShowInterstitialAd() { sdk::AdMediation::ShowInterstitial(); }
void MediationAdapter::OnInterstitialSuccess(float value) { AdsHelper::Instance()->OnInterstitialSuccess(value); }
void MediationAdapter::OnInterstitialFailed(float value, const std::string& error) {
    AdsHelper::Instance()->OnInterstitialFailed(value, error);
}

// Unlike the interstitial question, this sends no load request of its own.
bool MediationAdapter::IsRewardedVideoAvailable() { return sdk::AdMediation::IsRewardedVideoAvailable(); }
void MediationAdapter::ShowRewardedVideoAd() { sdk::AdMediation::ShowRewardedVideo(); }
void MediationAdapter::OnRewardedVideoRewarded() { AdsHelper::Instance()->OnRewardedVideoRewarded(); }
void MediationAdapter::OnRewardedVideoClosed(float value) { AdsHelper::Instance()->OnRewardedVideoClosed(value); }
void MediationAdapter::OnRewardedVideoFailed(float value, const std::string& error) {
    AdsHelper::Instance()->OnRewardedVideoFailed(value, error);
}

void MediationAdapter::OptIn() { sdk::AdMediation::SetConsent(true); }
void MediationAdapter::OptOut() { sdk::AdMediation::SetConsent(false); }

// The SDK is told about pausing, the opposite of focus: regained focus becomes
// OnApplicationPause(false).
void MediationAdapter::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) sdk::AdMediation::LoadInterstitial();
    sdk::AdMediation::OnApplicationPause(!hasFocus);
}

// The manager may have stopped wanting the banner while it loaded. Such a late banner is hidden
// and not reported as a success.
void MediationAdapter::BannerAdLoadedEvent() {
    auto* ads = AdsHelper::Instance();
    if (ads->IsShowingBanner())
        OnBannerSuccess(BANNER_VALUE);
    else
        ads->SetBannerAdVisible(false);
}
void MediationAdapter::BannerAdLoadFailedEvent(const sdk::AdError& error) {
    OnBannerFailed(BANNER_VALUE, error.description);
}
void MediationAdapter::InterstitialAdShowFailedEvent(const sdk::AdError& error) {
    OnInterstitialFailed(AD_VALUE, error.description);
    sdk::AdMediation::LoadInterstitial();
}
// Closing is what counts as success; the show-succeeded handler stays empty, because reporting
// there as well would answer one show twice.
void MediationAdapter::InterstitialAdClosedEvent() {
    OnInterstitialSuccess(AD_VALUE);
    sdk::AdMediation::LoadInterstitial();
}
// Reports the closing whether or not a reward came; the reward travels separately through
// RewardedVideoAdRewardedEvent.
void MediationAdapter::RewardedVideoAdClosedEvent() { OnRewardedVideoClosed(AD_VALUE); }
void MediationAdapter::RewardedVideoAdRewardedEvent(const std::string&) { OnRewardedVideoRewarded(); }
void MediationAdapter::RewardedVideoAdShowFailedEvent(const sdk::AdError& error) {
    OnRewardedVideoFailed(AD_VALUE, error.description);
}

}  // namespace Vantor
