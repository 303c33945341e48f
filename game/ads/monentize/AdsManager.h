#pragma once
// An unused ad manager kept for its settings: build-symbol names, ids of two further networks and the
// interstitial caching mark. Nothing in the game calls it.
#include <string>

#include "game/foundation/MonoSingleton.h"
#include "platform/engine/Routine.h"

namespace Nuvo::Monentize {

class AdsManager : public MonoSingleton<AdsManager> {
public:
    static constexpr const char* ENABLE_ADS = "ENABLE_ADS";
    static constexpr const char* MOPUB_ADS = "MOPUB_ADS";
    static constexpr const char* MICROSOFT_ADS = "MICROSOFT_ADS";

    std::string mopubInterstitialId;
    std::string mopubBannerId;
    std::string microsoftAppId;
    std::string microsoftAdUnitId;
    float secondBeforeRetryCachingAds = 5;
    bool isCachingInterstitialAds = false;
    bool isInitialized = false;

    void Initialize(bool /*autoCacheAds*/) { isInitialized = true; }
    // Marks caching, waits and ends; the mark stays. Nothing when caching is already marked.
    engine::Routine C_WaitThenCacheInterstitialAdsAfter(float duration);

    void CacheInterstitialAds() {}
    void ShowInterstitialAds() {}
    void ShowBanner() {}
    void HideBanner() {}
};

}  // namespace Nuvo::Monentize
