/*
 * Takes the popup from opening to reward. Activation fills the first offer and hooks its click;
 * the click checks the day's allowance and the video, and the video's answer adds the lives,
 * raises the day's count and closes the popup. The lives label follows LifeChanged while the popup
 * is enabled, so the reward code does not set it itself.
 */
#include "game/player/LivesPopUpController.h"

#include <string>

#include "game/ads/AdsManager.h"
#include "game/foundation/MessageBus.h"
#include "game/foundation/ZibUtilities.h"
#include "game/player/GameRecord.h"
#include "game/player/LivesExchangeItem.h"
#include "game/player/LivesManager.h"
#include "game/player/ProfileHelper.h"
#include "game/telemetry/LogManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Keyrun {

namespace {
using Nuvo::Utils::LivesManager;
using Nuvo::Utils::MessageBus::MessageBus;
using Nuvo::Utils::MessageBus::MessageBusType;

LivesExchangeItem* FirstItem(const std::vector<engine::Ref<LivesExchangeItem>>& items) {
    return items.empty() || !items.front() ? nullptr : items.front().Get();
}
}  // namespace

void LivesPopUpController::OnActivated() {
    auto* ads = AdsManager::Instance();
    if (auto* item = FirstItem(listLivesExchangeItem)) {
        item->price = 0;
        item->livesValue = ads->RVGetLivesAmount();
        LivesExchangeItem::Handler handler(this, &LivesPopUpController::OnLifeItemClicked);
        // Removed before it is added, so that a repeated activation does not leave the handler in
        // the list twice and ask for two videos on one press.
        item->RemoveLifeItemClicked(handler);
        item->AddLifeItemClicked(handler);
        item->InitUI();
    }
    if (buyButton) buyButton->SetInteractable(ads->IsRewardedVideoAvailable());
}

void LivesPopUpController::OnEnable() {
    SceneController::OnEnable();
    RefreshLives();
    // The flag pairs each Subscribe with one Unsubscribe, even if OnEnable runs twice in a row.
    if (!subscribed_) {
        MessageBus::Instance()->Subscribe(MessageBusType::LifeChanged, this, &LivesPopUpController::OnLivesChanged);
        subscribed_ = true;
    }
}

void LivesPopUpController::OnDisable() {
    if (subscribed_ && MessageBus::Exists())
        MessageBus::Instance()->Unsubscribe(MessageBusType::LifeChanged, this, &LivesPopUpController::OnLivesChanged);
    subscribed_ = false;
}

void LivesPopUpController::RefreshLives() {
    if (lbCurrentLives) lbCurrentLives->SetText(std::to_string(ProfileHelper::Instance()->CurrentLife()));
}

void LivesPopUpController::OnLivesChanged(const Message&) { RefreshLives(); }

void LivesPopUpController::OnLifeItemClicked(LivesExchangeItem&) {
    auto* ads = AdsManager::Instance();
    const int today = GameRecord::LivesRewardedToday();
    const int cap = ads->RVMaxGetLivesPerDay();
    // Both numbers are lives. With 5 lives a video and a cap of 20, four videos bring today to 20,
    // and the next press only closes the popup.
    if (today >= cap) {
        CloseThisPopUp();
        return;
    }
    if (ads->IsRewardedVideoAvailable()) {
        ZibUtilities::LogFormat("Do OnLifeItemClicked ({0}/{1}): ShowRewardedVideoAd!", today, cap);
        // The popup may be destroyed while the video plays. The Ref then tests false and the
        // callback does nothing, where a plain pointer would dangle.
        engine::Ref<LivesPopUpController> self(this);
        ads->ShowRewardedVideoAd("lives popup", [self](bool earned) {
            if (self) self->OnRewardedVideoResult(earned);
        });
    } else {
        ZibUtilities::LogFormat("Do OnLifeItemClicked ({0}/{1}): Reward Video Unavailable!", today, cap);
        // The button stays off until OnActivated asks for a video again.
        if (buyButton) buyButton->SetInteractable(false);
    }
}

void LivesPopUpController::OnRewardedVideoResult(bool earned) {
    engine::Log::Info(std::string("reward video ") + (earned ? "True" : "False"));
    if (!earned) return;
    const int amount = AdsManager::Instance()->RVGetLivesAmount();
    LivesManager::Instance()->IncreaseLife(amount);
    // The count rises by the lives of one video, not by one, to match the unit of the cap it is
    // compared with.
    GameRecord::SetLivesRewardedToday(GameRecord::LivesRewardedToday() + amount);
    if (lifeBarEffect) lifeBarEffect("life" + std::to_string(amount));
    ProfileHelper::Instance()->PushUserData(true);
    engine::Prefs::Save();
    CloseThisPopUp();
}

void LivesPopUpController::Close() {
    // The native event and the session-log line, both.
    LogManager::Log_InteractWithPopup("lives popup", "close", "none", 0);
    CloseThisPopUp();
}

void LivesPopUpController::GetSupplyX2() { engine::Log::Info("show Ads for reward life"); }

void LivesPopUpController::CloseThisPopUp() {
    // Closes whichever scene is on top, so it relies on this popup being the top one when it is
    // called.
    if (auto* navigator = ui::SceneNavigator::Instance()) navigator->CloseTop();
}

}  // namespace Nuvo::Keyrun
