#include "game/ads/VideoAdsHelper.h"

#include "game/foundation/EpochTimeExtensions.h"
#include "game/player/AchievementHelper.h"
#include "game/player/GameManager.h"
#include "game/player/ProfileHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reset.h"

namespace Nuvo::Utils {
namespace {

engine::Ref<VideoAdsHelper>& Registered() {
    static engine::Ref<VideoAdsHelper> instance;
    static bool once = [] {
        engine::RegisterReset([] { instance = {}; });
        return true;
    }();
    (void)once;
    return instance;
}

}  // namespace

VideoAdsHelper* VideoAdsHelper::Instance() {
    if (!Registered()) engine::Log::Error(NO_INSTANCE_ERROR);
    return Registered().Get();
}

void VideoAdsHelper::Start() {
    auto& registered = Registered();
    if (registered && registered.Get() != this) {
        engine::GameObject::Destroy(*this);
        return;
    }
    registered = this;
    if (!GetGameObject().Parent()) engine::GameObject::DontDestroyOnLoad(GetGameObject());
}

void VideoAdsHelper::OnDestroy() {
    if (Registered().Get() == this) Registered() = {};
}

void VideoAdsHelper::Initialize() {
    if (!isEnabled) return;
    if (auto* configs = Nuvo::Keyrun::GameManager::Instance()->GameConfigs(); configs && configs->videoAdsReward != 0)
        diamondsReward = configs->videoAdsReward;
    sdk::VideoAdService::Initialize(gameIdAndroid);
}

void VideoAdsHelper::ShowRewardedAd() {
    if (!isEnabled || !sdk::VideoAdService::IsReady(rewardVideoID)) return;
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
    switch (result) {
        case ShowResult::Failed: engine::Log::Error(FAILED_LOG); break;
        case ShowResult::Skipped: engine::Log::Info(SKIPPED_LOG); break;
        case ShowResult::Finished:
            RewardDiamond();
            AchievementHelper::LogAchievement(WATCH_VIDEO_ACHIEVEMENT, 1);
            break;
    }
}

void VideoAdsHelper::RewardDiamond() {
    auto* profile = Nuvo::Keyrun::ProfileHelper::Instance();
    profile->SetCurrentDiamond(profile->CurrentDiamond() + diamondsReward);
    OnViewedAds.Invoke();
}

void VideoAdsHelper::HandleShowResultPostponeAds(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: engine::Log::Error(FAILED_LOG); break;
        case ShowResult::Skipped: engine::Log::Info(SKIPPED_LOG); break;
        case ShowResult::Finished:
            PostponeAds();
            AchievementHelper::LogAchievement(WATCH_VIDEO_ACHIEVEMENT, 1);
            break;
    }
}

void VideoAdsHelper::PostponeAds() {
    const int64_t now = EpochTimeExtensions::ToEpochTime(engine::DateTime::UtcNow());
    Nuvo::Keyrun::ProfileHelper::Instance()->SetTimeToResumeAds(now + POSTPONE_SECONDS);
}

}  // namespace Nuvo::Utils
