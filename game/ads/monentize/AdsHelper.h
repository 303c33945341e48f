#pragma once
// An unused switchboard over the older video and interstitial helpers. Nothing in the game calls it.
#include "game/ads/InterstitialAdsHelper.h"
#include "game/ads/VideoAdsHelper.h"
#include "game/foundation/MonoSingleton.h"
#include "platform/engine/Ref.h"

namespace Nuvo::Monentize {

class AdsHelper : public MonoSingleton<AdsHelper> {
public:
    bool enableVideoAds = false;
    bool enableInterstitialAds = false;
    engine::Ref<Nuvo::Utils::VideoAdsHelper> videoAdsHelper;
    engine::Ref<Nuvo::Utils::InterstitialAdsHelper> interstitialAdsHelper;
};

}  // namespace Nuvo::Monentize
