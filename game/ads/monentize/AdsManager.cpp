/*
 * Provides a guarded wait: the mark is set before suspending, so overlapping calls end
 * immediately.
 */
#include "game/ads/monentize/AdsManager.h"

namespace Nuvo::Monentize {

engine::Routine AdsManager::C_WaitThenCacheInterstitialAdsAfter(float duration) {
    if (isCachingInterstitialAds) co_return;
    isCachingInterstitialAds = true;
    co_await engine::Seconds{duration};
}

}  // namespace Nuvo::Monentize
