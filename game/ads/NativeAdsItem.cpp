#include "game/ads/NativeAdsItem.h"

#include "platform/engine/Log.h"

namespace Nuvo::Keyrun {

void NativeAdsItem::LoadNativeAds(const std::string& placementID) {
    if (!impressionCamera) {
        engine::Log::Warning(NO_CAMERA_WARNING);
        return;
    }
    placementID_ = placementID;
    ++loadRequests_;
    engine::Log::Info(LOADING_PREFIX + placementID);
}

}  // namespace Nuvo::Keyrun
