/*
 * Fills one list row from a native ad and announces the result on the message bus. LoadNativeAds
 * creates the ad and its callbacks; a successful answer fills the texts, starts the icon task and
 * then tells listeners. Hiding the row interrupts this work, so OnDisable and OnEnable together
 * decide whether to request the ad again or only resume the icon.
 */
#include "game/ads/NativeAdsItem.h"

#include <memory>

#include "game/foundation/Message.h"
#include "game/foundation/MessageBus.h"
#include "game/player/AchievementHelper.h"
#include "game/player/GameManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace Nuvo::Keyrun {

namespace bus = Nuvo::Utils::MessageBus;

void NativeAdsItem::Awake() {
    cachedObject_ = &GetGameObject();
    url = url_Android;
    // An icon assigned beforehand wins. Otherwise the first child named "Icon" is tried, and the
    // search ends there even if it has no image.
    if (!iconImage) {
        for (engine::GameObject* child : GetGameObject().Children()) {
            if (child->Name() != "Icon") continue;
            if (auto* image = child->GetComponent<ui::Image>()) iconImage = image;
            break;
        }
    }
}

void NativeAdsItem::OnEnable() {
    if (reloadOnShow_) {
        // Cleared before the request, so one interrupted load leads to one reload.
        reloadOnShow_ = false;
        LoadNativeAds(placementID_);
    } else if (isLoaded && nativeAd && iconImage && !m_sprite) {
        StartCoroutine(LoadIcon());  // the icon task ended with the row's last showing
    }
}

void NativeAdsItem::OnDisable() {
    // The answer would belong to a visit that is over.
    if (nativeAd && nativeAd->IsLoading()) {
        // Only an unanswered ad is dropped; a loaded one survives hiding and is still there at the
        // next showing.
        nativeAd.reset();
        reloadOnShow_ = true;
    }
}

void NativeAdsItem::LoadNativeAds(const std::string& placementID) {
    // Without the camera nothing changes: the placement is not stored, no request is counted and
    // an earlier ad stays.
    if (!impressionCamera) {
        engine::Log::Warning(NO_CAMERA_WARNING);
        return;
    }
    // Remembered for OnEnable, which has no argument to take it from.
    placementID_ = placementID;
    ++loadRequests_;
    nativeAd = std::make_unique<sdk::NativeAd>(placementID);
    Register();
    engine::Ref<NativeAdsItem> self(this);
    // The row can be destroyed before the answer comes, hence the checked reference; the click
    // handler uses nothing of the row and needs none.
    nativeAd->onLoaded = [self] {
        if (self) self->NativeAdLoaded();
    };
    nativeAd->onFailed = [self](const std::string& error) {
        if (self) self->NativeAdFailed(error);
    };
    nativeAd->onWillLogImpression = [] {};
    nativeAd->onClicked = [] { Nuvo::Utils::AnalyticsHelper::LogClickItem(CLICK_ITEM); };
    nativeAd->LoadAd();
    engine::Log::Info(LOADING_PREFIX + placementID);
}

void NativeAdsItem::Register() {
    std::vector<ui::Button*> clickables;
    if (btnCall2Action) clickables.push_back(btnCall2Action.Get());
    nativeAd->RegisterGameObjectForImpression(GetGameObject(), clickables);
}

void NativeAdsItem::NativeAdLoaded() {
    ++loadCount;
    engine::Log::Info(LOADED_PREFIX + std::to_string(loadCount));
    if (!nativeAd) return;
    // Handlers added to the button earlier are removed first, then Register passes the button to
    // the ad again.
    if (btnCall2Action) btnCall2Action->onClick.Clear();
    Register();
    if (txtTitle) txtTitle->SetText(nativeAd->Title());
    if (txtSocialContext) {
        if (nativeAd->SocialContext().empty())
            txtSocialContext->GetGameObject().SetActive(false);
        else
            txtSocialContext->SetText(nativeAd->SocialContext());
    }
    if (txtCall2Action) txtCall2Action->SetText(nativeAd->CallToAction());
    if (txtSubTitle) txtSubTitle->SetText(nativeAd->Subtitle());
    if (iconImage) StartCoroutine(LoadIcon());
    // Set before the announcement, so listeners already see the row as loaded. The icon may still
    // be on its way.
    isLoaded = true;
    engine::GameObject* object = &GetGameObject();
    bus::MessageBus::Annouce(std::make_shared<bus::Message>(bus::MessageBusType::NativeAdItemLoaded, object));
}

void NativeAdsItem::NativeAdFailed(const std::string& error) {
    ++failCount;
    engine::Log::Info(FAILED_PREFIX + std::to_string(failCount) + error);
    // The message carries the row's object, which lets listeners tell which row failed. No retry
    // starts here.
    engine::GameObject* object = &GetGameObject();
    bus::MessageBus::Annouce(std::make_shared<bus::Message>(bus::MessageBusType::NativeAdItemFailedToLoad, object));
}

engine::Routine NativeAdsItem::LoadIcon() {
    if (!nativeAd) co_return;
    nativeAd->LoadIconImage();
    while (true) {
        // Checked on each round because the ad can be dropped or replaced during the wait.
        if (nativeAd) {
            if (engine::Texture icon = nativeAd->IconImage()) {
                m_sprite = engine::Sprite::Create(icon);
                if (iconImage) {
                    iconImage->SetSprite(m_sprite);
                    iconImage->SetColor(engine::Color::White());
                    for (engine::GameObject* art : iconImage->GetGameObject().Children()) art->SetActive(false);
                }
                co_return;
            }
        }
        // The icon is polled for at this interval, with no limit on the number of rounds.
        co_await engine::Seconds{waitDownloadImage};
    }
}

// Serves the row's own link, which Awake sets from the Android address, rather than a network ad.
// The promotion reset and the achievement follow whatever became of the link.
void NativeAdsItem::OnInhouseNativeAdClicked() {
    engine::Application::OpenURL(url);
    GameManager::Instance()->ResetCrossPromotion();
    AchievementHelper::LogAchievement(CHECK_NEW_GAME, 1);
}

engine::Routine NativeAdsItem::LoadCoverImage() { co_await engine::Seconds{waitDownloadImage}; }

engine::Routine NativeAdsItem::ReloadAd() {
    engine::Log::Info(RELOAD_WAIT_LOG);
    co_await engine::Seconds{5.0f};
    engine::Log::Info(RELOADING_LOG);
}

}  // namespace Nuvo::Keyrun
