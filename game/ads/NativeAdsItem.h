#pragma once
// A native-ad row of the song list: loads one native ad for a placement id and shows its title,
// subtitle, social context, call to action and icon. The row's object counts the impressions; only the
// call-to-action button counts clicks.
//
//   auto& ad = object.AddComponent<NativeAdsItem>();
//   ad.impressionCamera = camera;          // without it no ad is created
//   ad.LoadNativeAds("placement-id");
//
// A load still running when the row is hidden (the player left the screen) is dropped, and asked again
// the next time the row is shown; so is an icon that had not arrived.
// A loaded ad announces NativeAdItemLoaded on the message bus, a failed one NativeAdItemFailedToLoad
// (data: the row's engine::GameObject*); a failed load leaves the row as it was and is not retried.
// Without an icon image set, the row's child "Icon" (an image) is used; its children are the
// placeholder art, hidden once the ad's icon shows.
#include <memory>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Sprite.h"
#include "platform/sdk/NativeAd.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace Nuvo::Keyrun {

class NativeAdsItem : public engine::Component {
public:
    static constexpr const char* NO_CAMERA_WARNING =
        "Impression camera for native ads is null, no native ads will be created";
    static constexpr const char* LOADING_PREFIX = "=====+++++++LOADING NATIVE ADS with ID ";
    static constexpr const char* LOADED_PREFIX = "NATIVE ADS: Ad Loaded ";
    static constexpr const char* FAILED_PREFIX = "NATIVE ADS: Load native ads failed with error: ";
    static constexpr const char* RELOAD_WAIT_LOG = "NATIVE ADS: Waiting before reload native ads";
    static constexpr const char* RELOADING_LOG = "Reloading native ads...";
    static constexpr const char* CLICK_ITEM = "Native Ad";
    static constexpr const char* CHECK_NEW_GAME = "checkNewGame";
    // The icon download is looked at this often (seconds), shared by all rows.
    static constexpr float waitDownloadImage = 0.25f;

    engine::Ref<engine::Camera> impressionCamera;
    std::unique_ptr<sdk::NativeAd> nativeAd;
    engine::Ref<ui::Image> iconImage;
    engine::Ref<ui::Button> btnCall2Action;
    engine::Ref<ui::Label> txtCall2Action, txtTitle, txtSubTitle, txtSocialContext;
    engine::Sprite m_sprite;
    std::string url_iOS, url_Android;
    std::string url;
    bool isLoaded = false;
    int failCount = 0;
    int loadCount = 0;

    // The placement asked for last (empty before any load).
    const std::string& PlacementID() const { return placementID_; }
    // Load requests that reached the network (with an impression camera).
    int LoadRequests() const { return loadRequests_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LoadNativeAds(const std::string& placementID);
    // The list calls it when a row position holding an ad is placed again; nothing to do.
    void LoadCrossPromotion() {}
    // The in-house promotion's button: opens the link and counts the visit.
    void OnInhouseNativeAdClicked();
    engine::Routine LoadCoverImage();
    engine::Routine ReloadAd();

private:
    void NativeAdLoaded();
    void NativeAdFailed(const std::string& error);
    void Register();
    engine::Routine LoadIcon();

    engine::Ref<engine::GameObject> cachedObject_;
    std::string placementID_;
    int loadRequests_ = 0;
    bool reloadOnShow_ = false;  // a load was dropped when the row was hidden
};

}  // namespace Nuvo::Keyrun
