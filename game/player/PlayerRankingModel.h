#pragma once
// One player's entry in a song's ranking: who, the song, their stars, crowns and score, and their picture
// once known.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Sprite.h"

namespace Nuvo::Keyrun {

class PlayerRankingModel {
public:
    std::string user_id;
    std::string user_name;
    std::string song_id;
    int32_t totalStar = 0;
    int32_t totalCrown = 0;
    int32_t score = 0;
    engine::Sprite avatar;
};

using PlayerRankingModelRef = std::shared_ptr<PlayerRankingModel>;

}  // namespace Nuvo::Keyrun
