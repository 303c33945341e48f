#pragma once
// A player's entry in the global ranking (a record only).
#include <cstdint>
#include <string>

namespace Nuvo::Keyrun {

class GlobalRankingModel {
public:
    std::string user_id;
    std::string user_name;
    int32_t totalStar = 0;
    int32_t totalCrown = 0;
    std::string avatar;
};

}  // namespace Nuvo::Keyrun
