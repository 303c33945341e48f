/*
 * Shows rewarded videos and interstitials and applies what a watched one earns. Start claims the
 * shared slot and OnDestroy frees it; Instance hands out whichever helper holds it. A show request
 * goes ahead only when the helper is enabled and the service has that placement ready; otherwise
 * it ends silently, with no callback. For the two rewarded kinds the service's result returns
 * through a checked reference to a handler, which grants its reward on Finished alone.
 */
#include "game/ads/VideoAdsHelper.h"

#include "game/ads/RegisteredHelper.h"
#include "game/foundation/EpochTimeExtensions.h"
#include "game/player/AchievementHelper.h"
#include "game/player/GameManager.h"
#include "game/player/ProfileHelper.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"

namespace Nuvo::Utils {
namespace {

// Logs a failed or skipped video; a finished one earns its reward and counts for the achievement.
template <class Reward>
void HandleShowResult(VideoAdsHelper::ShowResult result, Reward reward) {
    switch (result) {
        case VideoAdsHelper::ShowResult::Failed: engine::Log::Error(VideoAdsHelper::FAILED_LOG); break;
        case VideoAdsHelper::ShowResult::Skipped: engine::Log::Info(VideoAdsHelper::SKIPPED_LOG); break;
        case VideoAdsHelper::ShowResult::Finished:
            reward();
            AchievementHelper::LogAchievement(VideoAdsHelper::WATCH_VIDEO_ACHIEVEMENT, 1);
            break;
    }
}

}  // namespace

VideoAdsHelper* VideoAdsHelper::Instance() { return RegisteredHelper<VideoAdsHelper>::Instance(NO_INSTANCE_ERROR); }

void VideoAdsHelper::Start() { RegisteredHelper<VideoAdsHelper>::Claim(*this); }

void VideoAdsHelper::OnDestroy() { RegisteredHelper<VideoAdsHelper>::Release(*this); }

void VideoAdsHelper::Initialize() {
    if (!isEnabled) return;
    // A configured reward of 0 counts as not set, so diamondsReward keeps its own value, 10 by
    // default; a configured 25 replaces it.
    if (auto* configs = Nuvo::Keyrun::GameManager::Instance()->GameConfigs(); configs && configs->videoAdsReward != 0)
        diamondsReward = configs->videoAdsReward;
    sdk::VideoAdService::Initialize(gameIdAndroid);
}

void VideoAdsHelper::ShowRewardedAd() {
    if (!isEnabled || !sdk::VideoAdService::IsReady(rewardVideoID)) return;
    // The result arrives later, when this component may be gone. The callback tests the reference
    // first, and a result for a missing helper is dropped without a reward.
    engine::Ref<VideoAdsHelper> self(this);
    sdk::VideoAdService::Show(rewardVideoID, [self](ShowResult result) {
        if (self) self->HandleShowResultRewardDiamond(result);
    });
}

void VideoAdsHelper::ShowRewardVideoPostponeAds() {
    if (!isEnabled || !sdk::VideoAdService::IsReady(rewardIDPostponeAds)) return;
    engine::Ref<VideoAdsHelper> self(this);
    sdk::VideoAdService::Show(rewardIDPostponeAds, [self](ShowResult result) {
        if (self) self->HandleShowResultPostponeAds(result);
    });
}

void VideoAdsHelper::ShowInterstitialAds(bool /*unused*/) {
    if (!isEnabled || !sdk::VideoAdService::IsReady(interstitialZoneID)) return;
    sdk::VideoAdService::Show(interstitialZoneID);
}

void VideoAdsHelper::HandleShowResultRewardDiamond(ShowResult result) {
    HandleShowResult(result, [this] { RewardDiamond(); });
}

void VideoAdsHelper::RewardDiamond() {
    auto* profile = Nuvo::Keyrun::ProfileHelper::Instance();
    // The balance is stored before OnViewedAds fires, so listeners that read the profile find the
    // new amount: 90 diamonds and a reward of 10 give 100.
    profile->SetCurrentDiamond(profile->CurrentDiamond() + diamondsReward);
    OnViewedAds.Invoke();
}

void VideoAdsHelper::HandleShowResultPostponeAds(ShowResult result) {
    HandleShowResult(result, [this] { PostponeAds(); });
}

void VideoAdsHelper::PostponeAds() {
    const int64_t now = EpochTimeExtensions::ToEpochTime(engine::DateTime::UtcNow());
    // The pause runs from now and does not add to an earlier one: videos finished at 1000 and 1300
    // ask for 1600 and then 1900, not 2200.
    Nuvo::Keyrun::ProfileHelper::Instance()->SetTimeToResumeAds(now + POSTPONE_SECONDS);
}

}  // namespace Nuvo::Utils
