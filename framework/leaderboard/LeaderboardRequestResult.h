#pragma once
// What a scene's leaderboard component hands its listeners: the ordered scores, or an error text.
#include <string>
#include <utility>
#include <vector>

#include "framework/online/LeaderboardData.h"

namespace Vantor::Leaderboard {

struct LeaderboardRequestResult {
    LeaderboardRequestResult() = default;
    LeaderboardRequestResult(std::vector<LeaderboardDataEntry> scores, std::string error)
        : Scores(std::move(scores)), Error(std::move(error)) {}

    std::vector<LeaderboardDataEntry> Scores;
    std::string Error;

    bool IsError() const { return !Error.empty(); }
};

}  // namespace Vantor::Leaderboard
