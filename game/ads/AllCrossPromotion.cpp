/*
 * Builds and filters a list of shared promotion records, dropping entries by identity or by their
 * Android flag.
 */
#include "game/ads/AllCrossPromotion.h"

#include <algorithm>

namespace Nuvo::Keyrun {

void AllCrossPromotion::InitData(const std::vector<std::string>& texts) {
    std::vector<std::shared_ptr<CrossPromotion>> fresh;
    fresh.reserve(data.capacity());
    for (const auto& text : texts) {
        auto record = std::make_shared<CrossPromotion>();
        // A text with too few parts still adds a record, with its default flags, which
        // RemoveWithPlatform later drops.
        record->Apply(text);
        fresh.push_back(std::move(record));
    }
    data = std::move(fresh);
}

void AllCrossPromotion::Remove(const std::shared_ptr<CrossPromotion>& record) {
    auto it = std::find(data.begin(), data.end(), record);
    if (it != data.end()) data.erase(it);
}

void AllCrossPromotion::RemoveWithPlatform() {
    // Null entries go too.
    std::erase_if(data, [](const auto& record) { return !record || !record->showAndroid; });
}

}  // namespace Nuvo::Keyrun
