#pragma once
// Ad results posted on the event hub: one record per attempt, success or failure of a show, and one per
// request that found nothing to show.
#include <string>

#include "framework/EventCenter.h"
#include "framework/ads/AdsState.h"
#include "framework/ads/AdsType.h"

namespace Vantor {

struct OnAdsEvent : IEventWithData {
    std::string error = "none";
    std::string source;
    std::string network;
    AdsState state = AdsState::Attempt;
    float value = 0;
    AdsType adsType = AdsType::Banner;
};

struct OnAdsNoFillEvent : IEventWithData {
    std::string source;
    AdsType adsType = AdsType::Banner;
};

}  // namespace Vantor
