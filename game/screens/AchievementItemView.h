#pragma once
// One row of the achievement list: title, description, reward, and the state of the achievement.
// Unlocked: the claim button, or the completed stamp once claimed. Not unlocked: the veil and, with
// rewards, the progress bar. The claim button claims through the achievement helper and pays the rewards
// into the profile (diamonds, lives).
#include "game/player/achievement/AchievementModel.h"
#include "game/screens/RewardDetailView.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Delegate.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace Nuvo::Keyrun {

class AchievementItemView : public engine::Component {
public:
    engine::Ref<ui::Label> lbTitle;
    engine::Ref<ui::Label> lbDescription;
    // A filled image over the progress bar covering what is still to do (filled to 1 - progress).
    engine::Ref<ui::Image> imgProgress;
    engine::Ref<engine::GameObject> progressGroup;
    engine::Ref<engine::GameObject> completedStamp;
    engine::Ref<engine::GameObject> overlay;
    engine::Ref<ui::Button> btnClaim;
    engine::Ref<RewardDetailView> rewardDetail;

    Achievement::AchievementModelRef model;
    int index = 0;
    ui::Delegate<AchievementItemView&> OnClaimAchievement;

    void RefreshView();
    void OnClaimButtonClicked();
    // Diamonds and lives of the rewards into the profile.
    static void PayRewards(const std::vector<Achievement::AchievementRewardModel>& rewards);
};

}  // namespace Nuvo::Keyrun
