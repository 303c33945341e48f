#pragma once
// A friend's collected crowns and stars (a record only).
#include <cstdint>
#include <string>

#include "platform/engine/Sprite.h"

namespace Nuvo::Keyrun {

class UserCollectGrownModel {
public:
    std::string fbId;
    std::string userName;
    int32_t totalGrown = 0;
    int32_t totalStar = 0;
    std::string linlAvatar;
    engine::Sprite avatar;
};

}  // namespace Nuvo::Keyrun
