#pragma once
// A native-ad row of the song list: loads one native ad for a placement id and shows its texts.
// TODO(native ads): stand-in until the native-ad SDK exists; a load logs its request and the row keeps
// showing its house texts (nothing ever arrives, so isLoaded stays false).
//
//   auto& ad = object.AddComponent<NativeAdsItem>();
//   ad.impressionCamera = camera;          // without it no ad is created
//   ad.LoadNativeAds("placement-id");
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace Nuvo::Keyrun {

class NativeAdsItem : public engine::Component {
public:
    static constexpr const char* NO_CAMERA_WARNING =
        "Impression camera for native ads is null, no native ads will be created";
    static constexpr const char* LOADING_PREFIX = "=====+++++++LOADING NATIVE ADS with ID ";

    engine::Ref<engine::Camera> impressionCamera;
    engine::Ref<ui::Button> btnCall2Action;
    engine::Ref<ui::Label> txtCall2Action, txtTitle, txtSubTitle, txtSocialContext;
    std::string url_iOS, url_Android;
    std::string url;
    bool isLoaded = false;
    int failCount = 0;
    int loadCount = 0;

    // The placement asked for last (empty before any load).
    const std::string& PlacementID() const { return placementID_; }
    // Load requests that reached the network (with an impression camera).
    int LoadRequests() const { return loadRequests_; }

    void Awake() override { url = url_Android; }
    void LoadNativeAds(const std::string& placementID);
    // The list calls it when a row position holding an ad is placed again; nothing to do.
    void LoadCrossPromotion() {}

private:
    std::string placementID_;
    int loadRequests_ = 0;
};

}  // namespace Nuvo::Keyrun
