#pragma once
// Ranking order: higher score first; equal scores compare equal (a stable sort keeps their arrival order).
#include "game/player/PlayerRankingModel.h"

namespace Nuvo::Keyrun {

class PlayerRankingComparer {
public:
    // Negative when a ranks before b, 0 for equal scores, positive otherwise.
    static int Compare(const PlayerRankingModel& a, const PlayerRankingModel& b) {
        return a.score > b.score ? -1 : (a.score < b.score ? 1 : 0);
    }
    // Strict ordering for std::stable_sort.
    bool operator()(const PlayerRankingModelRef& a, const PlayerRankingModelRef& b) const {
        return a && b ? Compare(*a, *b) < 0 : (a && !b);
    }
};

}  // namespace Nuvo::Keyrun
