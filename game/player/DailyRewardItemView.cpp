#include "game/player/DailyRewardItemView.h"

#include "framework/AlertViewHelper.h"
#include "framework/FileHelper.h"
#include "game/player/DailyRewardRecord.h"
#include "game/player/ProfileHelper.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "game/telemetry/LogManager.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun {

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

}  // namespace

void DailyRewardItemView::InitUI(DailyRewardType type, const std::string& dayText, int dayIndex) {
    type_ = type;
    dayIndex_ = dayIndex;
    dayAndIndex = dayText;
    paid_ = false;
    if (auto* label = lblDate.Get()) {
        // The day's text is a format ("{0}日目") where the language puts the number inside, else a prefix.
        const std::string day = std::to_string(dayIndex + 1);
        const std::string text = ui::Localization::Get(DAY_KEY);
        if (text.find("{0}") != std::string::npos)
            label->SetLocalizationKey(DAY_KEY, {day});
        else
            label->SetText(text + day);
    }

    auto* heart = heartObj.Get() ? ui::Widget::Of(*heartObj) : nullptr;
    if (heart && !heartRestKnown_) {
        heartRest_ = heart->AnchoredPosition();
        heartRestKnown_ = true;
    }
    // A row shown again starts from its built layout, so a reward that came back shows again.
    if (heart && heartRestKnown_) heart->SetAnchoredPosition(heartRest_);

    if (diamondReward != 0) {
        if (auto* label = lblDiamond.Get()) label->SetText("x" + std::to_string(diamondReward));
        Show(diamondObj, true);
    } else {
        Show(diamondObj, false);
        if (heart && diamondObj)
            if (auto* diamond = ui::Widget::Of(*diamondObj))
                heart->SetAnchoredPosition({diamond->AnchoredPosition().x, heartRest_.y});
    }
    if (liveReward != 0) {
        if (auto* label = lblHeart.Get()) label->SetText("x" + std::to_string(liveReward));
        Show(heartObj, true);
    } else {
        Show(heartObj, false);
    }

    Show(blurBG, type == DailyRewardType::Unclaimable);
    Show(completedClaim, type == DailyRewardType::Claimed);
    Show(btnClaim, type == DailyRewardType::Claimable);
}

void DailyRewardItemView::Claim() {
    if (type_ != DailyRewardType::Claimable || paid_) return;
    // The claim is recorded before it is paid: a day that cannot be recorded would be paid again at the
    // next start. Unrecorded, nothing is paid and the button stays for another try.
    if (!DailyRewardRecord::Store(dayAndIndex)) {
        Vantor::AlertViewHelper::Instance()->ShowAlertView(Vantor::FileHelper::ALERT_TITLE,
                                                           Vantor::FileHelper::ALERT_MESSAGE,
                                                           Vantor::FileHelper::ALERT_BUTTON, nullptr);
        return;
    }
    paid_ = true;
    auto* profile = ProfileHelper::Instance();
    profile->SetCurrentDiamond(profile->CurrentDiamond() + diamondReward);
    profile->SetCurrentLife(profile->CurrentLife() + liveReward);
    LogManager::Log_InteractWithPopup(POPUP_TYPE, "claim", "diamond", diamondReward);
    Nuvo::Utils::AnalyticsHelper::LogClaimDailyReward(dayAndIndex);
    Show(btnClaim, false);
    SceneManager::Instance()->CloseScene();
}

}  // namespace Nuvo::Keyrun
