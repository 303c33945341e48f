#pragma once
// A list of promotions of other apps, built from their texts (see CrossPromotion).
#include <memory>
#include <string>
#include <vector>

#include "game/ads/CrossPromotion.h"

namespace Nuvo::Keyrun {

class AllCrossPromotion {
public:
    std::vector<std::shared_ptr<CrossPromotion>> data;

    // Replaces the list with one record per text, in order.
    void InitData(const std::vector<std::string>& texts);
    // Removes the record when the list holds it (the same record, not an equal one).
    void Remove(const std::shared_ptr<CrossPromotion>& record);
    // Keeps only the records shown on Android, in their order.
    void RemoveWithPlatform();
};

}  // namespace Nuvo::Keyrun
