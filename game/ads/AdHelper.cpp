/*
 * Forwards ad requests to the video and interstitial helpers, skipping a helper whose Instance()
 * returns null, so that such a request simply does nothing. A full-screen request first has to
 * pass a pause date and a minimum gap. The gap is measured from a stamp that ShowFullScreenAd
 * reads but does not write: ResetTimeStamp has to be called to start a new gap. The event handlers
 * report to analytics or just write a log line.
 */
#include "game/ads/AdHelper.h"

#include "game/ads/InterstitialAdsHelper.h"
#include "game/ads/VideoAdsHelper.h"
#include "game/foundation/EpochTimeExtensions.h"
#include "game/player/GameManager.h"
#include "game/player/ProfileHelper.h"
#include "game/screens/MessageBoxDataModel.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/Localization.h"

namespace Nuvo::Utils {

void AdHelper::ShowVideoRewardAds() {
    if (auto* videos = VideoAdsHelper::Instance()) videos->ShowRewardedAd();
}

void AdHelper::ShowVideoPostponeAds() {
    if (auto* videos = VideoAdsHelper::Instance()) videos->ShowRewardVideoPostponeAds();
}

void AdHelper::ShowFullScreenAd() {
    // The pause is compared in epoch time and so follows the calendar clock, whereas the gap below
    // counts time since start-up.
    const int64_t now = EpochTimeExtensions::ToEpochTime(engine::DateTime::UtcNow());
    if (now < Nuvo::Keyrun::ProfileHelper::Instance()->TimeToResumeAds()) return;
    auto* configs = Nuvo::Keyrun::GameManager::Instance()->GameConfigs();
    // Without a configuration the gap is 0. With a gap of 60 and a stamp of 100, a call at 150
    // stops (50 < 60) and one at 160 goes on.
    const float interval = configs ? configs->adsInterval : 0.0f;
    if (engine::Time::RealtimeSinceStartup() - lastAdsShown < interval) return;
    if (auto* videos = VideoAdsHelper::Instance()) videos->ShowInterstitialAds(true);
    if (auto* interstitials = InterstitialAdsHelper::Instance()) interstitials->ShowInterstitialAds();
}

void AdHelper::ResetTimeStamp() { lastAdsShown = static_cast<float>(engine::Time::RealtimeSinceStartup()); }

void AdHelper::ShowVideoRewardFailedDialog() {
    auto* scenes = Nuvo::Keyrun::SceneManager::Instance();
    // Loading is switched off before the popup opens, so it cannot stay up together with the
    // message.
    scenes->SetLoadingVisible(false);
    Nuvo::Keyrun::MessageBoxDataModel model(ui::Localization::Get(FAILED_TITLE_KEY), [] {});
    model.messageYes = ui::Localization::Get(FAILED_OK_KEY);
    scenes->OpenPopup(ProjectConstants::Scenes::MessageBoxPopup, std::move(model));
}

void AdHelper::OnInterstitialShown() { AnalyticsHelper::LogFullScreenAds(SHOW); }
void AdHelper::OnInterstitialClicked() { AnalyticsHelper::LogFullScreenAds(CLICK); }
void AdHelper::onAdFailedEvent(const std::string& /*error*/) { engine::Log::Info("onAdFailedEvent"); }
void AdHelper::onAdClickedEvent() { engine::Log::Info("onAdClickedEvent"); }
void AdHelper::onAdExpandedEvent() { engine::Log::Info("onAdExpandedEvent"); }
void AdHelper::onAdCollapsedEvent() { engine::Log::Info("onAdCollapsedEvent"); }
void AdHelper::onRewardedVideoLoadedEvent(const std::string& adUnitId) {
    engine::Log::Info("onRewardedVideoLoadedEvent: " + adUnitId);
}

}  // namespace Nuvo::Utils
