#pragma once
// The promotion popup (scene "AdsPopup"): a full-screen in-house promotion with a message, a picture
// downloaded on every opening, and a link opened by tapping the picture.
//
//   AdsPopUpController::RegisterScene();
//   SceneManager::Instance()->OpenPopup(Scenes::AdsPopup, AdsPopUpModel{message, imageUrl, linkUrl});
//
// Data: an AdsPopUpModel or a shared_ptr to one. Without data nothing is shown or downloaded. Every
// opening counts an "Open Scene" event for "Fail-safe ads". A failed picture download is silent and
// leaves the picture area as it was. The download ends with the popup: it is aborted when the task stops.
#include <memory>
#include <string>

#include "game/ads/AdsPopUpModel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneController.h"

namespace Nuvo::Keyrun {

class AdsPopUpController : public ui::SceneController {
public:
    static constexpr const char* SCENE_NAME = "AdsPopup";
    static constexpr const char* ANALYTICS_SCENE = "Fail-safe ads";
    static constexpr const char* CLICK_ADS = "click-fail-safe-ads";
    static constexpr const char* CLICK_CLOSE = "close-fail-safe-ads";
    // Seconds without progress before the picture download gives up, as for every downloaded picture.
    static constexpr float DOWNLOAD_STALL_SECONDS = 15.0f;

    static void RegisterScene();
    static ui::SceneController* BuildScene(engine::GameObject& layer);

    engine::Ref<ui::Label> lbMessage;
    engine::Ref<ui::Image> image;
    std::string imageUrl;
    std::string linkUrl;
    std::shared_ptr<AdsPopUpModel> adsModel;

    void OnData(const ui::SceneData& data) override;
    void GetAdsImage();
    void OnAdsClicked();
    void OnCloseClicked();
    // Downloads the picture at the address and shows it in `image`: an uncached download of the asset
    // cache with the picture limits (https or this device only, size and duration caps, stall time-out),
    // cancelled when the task stops.
    engine::Routine RunDownload(std::string url);

    // Pictures shown so far (each a finished, decoded download).
    int PicturesShown() const { return picturesShown_; }

private:
    void StartDownload();
    int picturesShown_ = 0;
};

}  // namespace Nuvo::Keyrun
