/*
 * Builds the promotion popup, fills it from the data it is opened with and loads its picture in a
 * coroutine. BuildScene creates the widgets and keeps references to the message and the picture;
 * OnData then copies the texts and addresses and starts the download. The picture and the open
 * button share one click handler. The download reports through a small shared state that the
 * coroutine checks once a frame, so the widgets are touched only from the coroutine.
 */
#include "game/ads/AdsPopUpController.h"

#include <span>

#include "game/foundation/AssetDownloader.h"
#include "game/screens/GradientImage.h"
#include "game/screens/MenuLook.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/WebRequest.h"
#include "platform/engine/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Keyrun {

namespace look = MenuLook;
using engine::Color;
using engine::GameObject;

void AdsPopUpController::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

ui::SceneController* AdsPopUpController::BuildScene(GameObject& layer) {
    auto& root = look::PopupRoot(SCENE_NAME, layer);
    auto& popup = root.AddComponent<AdsPopUpController>();
    // The button handlers hold this checked reference instead of a raw pointer, so a tap that
    // arrives after the popup is destroyed does nothing.
    engine::Ref<AdsPopUpController> self(&popup);

    // A full-screen violet backdrop that swallows taps behind the promotion.
    auto& backdrop = GameObject::Create("Backdrop", &root).AddComponent<GradientImage>();
    backdrop.Stretch();
    backdrop.SetGradient(Color::FromBytes(34, 20, 82), Color::FromBytes(88, 34, 120));

    auto& card = look::Box("Card", root, {940, 1480}, {0, 0}, look::CARD, 56);
    GameObject& c = card.GetGameObject();
    auto& tag = look::Box("Tag", c, {240, 62}, {0, 650}, look::GOLD, 31);
    ScreenLook::Keyed(look::Text("Text", tag.GetGameObject(), "FEATURED", 30, {240, 62}, {0, 0}, look::INK, true),
                      "pu_ads_featured");
    // Starts empty because the text is known only when OnData runs.
    popup.lbMessage = &look::Text("Message", c, "", 44, {840, 190}, {0, 505}, look::INK, true);
    popup.lbMessage->SetWrap(true);

    // The picture is the link: a violet frame until the download arrives.
    auto& frame = look::Make<ui::Image>("Picture", c, {820, 820}, {0, 20});
    frame.SetColor(look::VIOLET_LIGHT);
    frame.SetCornerRadius(40);
    look::Text("Placeholder", frame.GetGameObject(), "\xE2\x99\xAA", 220, {820, 820}, {0, 0}, Color::White(), true);
    popup.image = &frame;
    frame.GetGameObject().AddComponent<ui::Button>().onClick.Add([self] {
        if (self) self->OnAdsClicked();
    });

    // PillButton returns its label through this pointer, which is reused for the close button, so
    // each caption must be set before the next call.
    ui::Label* caption = nullptr;
    auto& open = look::PillButton("OpenButton", c, {520, 130}, {0, -520}, look::CYAN, look::CYAN_LIGHT, look::INK, &caption);
    caption->SetText("Open");
    ScreenLook::Keyed(*caption, "songlist_ad_open");
    open.onClick.Add([self] {
        if (self) self->OnAdsClicked();
    });

    auto& close = look::PillButton("CloseButton", c, {110, 110}, {400, 670}, look::VIOLET, look::VIOLET_LIGHT, Color::White(), &caption);
    caption->SetText("\xC3\x97");  // the close cross
    close.onClick.Add([self] {
        if (self) self->OnCloseClicked();
    });
    return &popup;
}

void AdsPopUpController::OnData(const ui::SceneData& data) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so the
    // accepted types can be tried in turn. A shared record is used as it is, a plain one is
    // copied.
    if (const auto* shared = std::any_cast<std::shared_ptr<AdsPopUpModel>>(&data))
        adsModel = *shared;
    else if (const auto* record = std::any_cast<AdsPopUpModel>(&data))
        adsModel = std::make_shared<AdsPopUpModel>(*record);
    else
        adsModel = nullptr;
    if (adsModel) {
        if (lbMessage) lbMessage->SetText(adsModel->message);
        imageUrl = adsModel->imageUrl;
        linkUrl = adsModel->linkUrl;
        StartDownload();
    } else if (data.has_value()) {
        // Reached for data of another type and also for a shared_ptr that is null; opening without
        // data stays silent.
        engine::Log::Error("AdsPopUpController: data is not a promotion record");
    }
    Nuvo::Utils::AnalyticsHelper::LogOpenScene(ANALYTICS_SCENE);
}

void AdsPopUpController::StartDownload() {
    // A promotion without a picture address keeps its placeholder and starts no task.
    if (imageUrl.empty()) return;
    StartCoroutine(RunDownload(imageUrl));
}

void AdsPopUpController::GetAdsImage() { StartDownload(); }

void AdsPopUpController::OnAdsClicked() {
    // The tap is counted before the link is checked, so promotions without a link still report it.
    // The popup stays open afterwards.
    Nuvo::Utils::AnalyticsHelper::LogClickItem(CLICK_ADS);
    if (!linkUrl.empty()) engine::Application::OpenURL(linkUrl);
}

void AdsPopUpController::OnCloseClicked() {
    Nuvo::Utils::AnalyticsHelper::LogClickItem(CLICK_CLOSE);
    SceneManager::Instance()->CloseScene();
}

// The address is taken by value because the coroutine outlives the call that started it and must
// not depend on imageUrl staying unchanged.
engine::Routine AdsPopUpController::RunDownload(std::string url) {
    struct Outcome {
        std::shared_ptr<engine::WebRequest> request;
        bool over = false;
    };
    // Both callbacks own this state together with the coroutine, so one that fires after the task
    // has stopped still writes to valid memory.
    auto outcome = std::make_shared<Outcome>();
    // Cancels the download when the task is stopped before it finishes.
    struct Release {
        // The handle lives in the coroutine's own frame, so destroying a stopped task runs the
        // destructor below.
        AssetDownloader::DownloadHandle download;
        ~Release() {
            if (download) download->Cancel();
        }
    } hold{AssetDownloader::Instance()->DownloadAsset(
        url, nullptr,
        [outcome](const std::string& error) {
            engine::Log::Info("Promotion picture not shown: " + error);
            outcome->over = true;
        },
        [outcome](engine::WebRequest& request) {
            // Holding the request keeps its body alive until the coroutine resumes and decodes it,
            // since the callback itself only receives a reference.
            outcome->request = request.shared_from_this();
            outcome->over = true;
        },
        DOWNLOAD_STALL_SECONDS, AssetDownloader::IMAGE_LIMITS)};
    while (!outcome->over) co_await engine::NextFrame{};
    // Only the success callback sets the request, so a null one means the download failed.
    if (!outcome->request) co_return;
    const auto& body = outcome->request->Body();
    auto picture = engine::Texture::LoadBytes(std::span<const uint8_t>(body.data(), body.size()), "ads-popup");
    // Bytes that do not decode, or a picture widget that is gone by now, end the task without
    // changing the popup.
    if (!picture || !image) co_return;
    image->SetTexture(picture.texture);
    // White replaces the violet of the empty frame, and hiding the children removes the note
    // symbol drawn on it.
    image->SetColor(Color::White());
    for (GameObject* art : image->GetGameObject().Children()) art->SetActive(false);
    ++picturesShown_;
}

}  // namespace Nuvo::Keyrun
