#pragma once
// The older video-ad helper over the engine's video-ad service: the diamond reward video, the video that
// pauses full-screen ads for ten minutes, and a plain video interstitial. A scene component: the first
// one to start registers itself as the instance and is kept across scene loads; a later one removes
// itself. Nothing is shown before Initialize() has initialised the service.
//
//   if (auto* videos = Nuvo::Utils::VideoAdsHelper::Instance()) videos->ShowRewardedAd();
#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/sdk/VideoAdService.h"
#include "platform/ui/Delegate.h"

namespace Nuvo::Utils {

class VideoAdsHelper : public engine::Component {
public:
    using ShowResult = sdk::VideoAdService::ShowResult;

    static constexpr const char* FAILED_LOG = "The ad failed to be shown.";
    static constexpr const char* SKIPPED_LOG = "The ad was skipped before reaching the end.";
    static constexpr const char* NO_INSTANCE_ERROR = "VideoAdsHelper: no instance has registered";
    static constexpr const char* WATCH_VIDEO_ACHIEVEMENT = "watchVideoAds";
    static constexpr int64_t POSTPONE_SECONDS = 10 * 60;

    bool isEnabled = true;
    std::string rewardVideoID = "rewardedVideo";
    std::string interstitialZoneID = "video";
    std::string rewardIDPostponeAds = "rewardVideoPostponeAds";
    std::string gameIdIOS = "keyrun-ios";
    std::string gameIdAndroid = "keyrun-android";
    int diamondsReward = 10;
    ui::Delegate<> OnViewedAds;

    // The registered helper; logs an error and answers null when none has registered.
    static VideoAdsHelper* Instance();

    void Start() override;
    void OnDestroy() override;

    void Initialize();
    void ShowRewardedAd();
    void ShowRewardVideoPostponeAds();
    void ShowInterstitialAds(bool unused);
    void HandleShowResultRewardDiamond(ShowResult result);
    void RewardDiamond();
    void HandleShowResultPostponeAds(ShowResult result);
    void PostponeAds();
};

}  // namespace Nuvo::Utils
