#pragma once
// One reward of an achievement: its kind (a text containing "diamond" or "life") and amount.
#include <cstdint>
#include <string>

namespace Achievement {

class AchievementRewardModel {
public:
    std::string type;
    int32_t value = 0;

    friend bool operator==(const AchievementRewardModel&, const AchievementRewardModel&) = default;
};

}  // namespace Achievement
