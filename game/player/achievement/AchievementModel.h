#pragma once
// One achievement's record: texts, conditions, rewards and state flags. A model without a condition
// list (listConditions empty optional) makes an achievement without logic. tag "daily" marks the daily
// achievements.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/player/achievement/AchievementRewardModel.h"
#include "game/player/achievement/OperatorModel.h"

namespace Achievement {

class AchievementModel {
public:
    std::string ID;
    std::optional<std::vector<OperatorModelRef>> listConditions;
    std::string title;
    std::string description;
    std::string icon;
    std::vector<AchievementRewardModel> listReward;
    bool isActive = false;
    bool isHidden = false;
    bool isClaimed = false;
    bool isUnlocked = false;
    std::string tag;
};

using AchievementModelRef = std::shared_ptr<AchievementModel>;

}  // namespace Achievement
