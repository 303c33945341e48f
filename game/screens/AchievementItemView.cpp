/*
 * Draws one achievement row from its model and handles the claim. RefreshView works out what to
 * show from the unlocked and claimed flags and the reward list, passing over widgets that are not
 * set. A click logs the claim, hands the model and PayRewards to the achievement helper, then
 * redraws the row and tells the listeners.
 */
#include "game/screens/AchievementItemView.h"

#include <string>

#include "game/player/AchievementHelper.h"
#include "game/player/ProfileHelper.h"
#include "game/telemetry/AnalyticsHelper.h"

namespace Nuvo::Keyrun {

namespace {

void Show(engine::Ref<engine::GameObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

// The localized text of a key, following a language change at once; nothing for no key.
void ShowText(engine::Ref<ui::Label>& label, const std::string& key) {
    auto* l = label.Get();
    if (!l) return;
    if (key.empty())
        l->SetText("");
    else
        l->SetLocalizationKey(key);
}

}  // namespace

void AchievementItemView::RefreshView() {
    if (!model) return;
    ShowText(lbTitle, model->title);
    ShowText(lbDescription, model->description);

    const bool unlocked = model->isUnlocked;
    const bool hasRewards = !model->listReward.empty();
    Show(overlay, !unlocked);
    Show(completedStamp, unlocked && model->isClaimed);
    if (auto* claim = btnClaim.Get()) claim->GetGameObject().SetActive(unlocked && !model->isClaimed);
    Show(progressGroup, !unlocked && hasRewards);
    if (!unlocked && hasRewards) {
        auto* helper = AchievementHelper::Instance();
        const float progress = helper ? helper->GetAchievementProgress(model->ID) : 0.0f;
        // The image covers the part still to do: progress 0.25 gives fill 0.75. Without a helper,
        // progress counts as 0 and the bar stays fully covered.
        if (auto* image = imgProgress.Get()) image->SetFillAmount(1.0f - progress);
    }
    if (auto* detail = rewardDetail.Get()) {
        detail->GetGameObject().SetActive(hasRewards);
        // Element 0 exists only when there are rewards. The row shows just this first one, while
        // PayRewards goes through the whole list.
        if (hasRewards) detail->SetReward(model->listReward[0].type, model->listReward[0].value);
    }
}

void AchievementItemView::PayRewards(const std::vector<Achievement::AchievementRewardModel>& rewards) {
    auto* profile = ProfileHelper::Instance();
    for (const auto& reward : rewards) {
        // Diamonds are tested first, so a type containing both words pays diamonds only; a type
        // with neither pays nothing.
        if (reward.type.find("diamond") != std::string::npos)
            profile->SetCurrentDiamond(profile->CurrentDiamond() + reward.value);
        else if (reward.type.find("life") != std::string::npos)
            profile->SetCurrentLife(profile->CurrentLife() + reward.value);
    }
}

void AchievementItemView::OnClaimButtonClicked() {
    if (!model) return;
    Nuvo::Utils::AnalyticsHelper::LogClaimAchievement(model->ID);
    if (auto* helper = AchievementHelper::Instance()) helper->ClaimAchievement(model, &PayRewards);
    // Comes after the claim, so the button and stamp are drawn from the flags as the helper left
    // them.
    RefreshView();
    OnClaimAchievement.Invoke(*this);
}

}  // namespace Nuvo::Keyrun
