#pragma once
// The global ranking as read: its entries and the player's own place (a record only).
#include <cstdint>
#include <vector>

#include "game/player/GlobalRankingModel.h"

namespace Nuvo::Keyrun {

class GlobalRankingUser {
public:
    std::vector<GlobalRankingModel> data;
    int32_t index_me = 0;
};

}  // namespace Nuvo::Keyrun
