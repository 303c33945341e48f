// Arbitrary bytes as the two achievement tables (split at the first NUL: properties, then achievements)
// through the table readers into an achievement engine, then every property raised and lowered. Nothing
// may fail, and every progress is a finite number (the ratio of value to target as it stands, so it may
// lie outside 0..1).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/foundation/CSVReader.h"
#include "game/player/AchievementHelper.h"
#include "game/player/achievement/AchievementManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t cut = text.find('\0');
    const std::string_view properties = text.substr(0, cut);
    const std::string_view achievements = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);

    AchievementHelper::listProperties().clear();
    AchievementHelper::listAchievements().clear();
    AchievementHelper reader;
    CSVReader::LoadFromString(properties, [&](int i, const std::vector<std::string>& f) {
        reader.InitPropertyDataLineRead(i, f);
    });
    CSVReader::LoadFromString(achievements, [&](int i, const std::vector<std::string>& f) {
        reader.InitAchievementDataLineRead(i, f);
    });

    Achievement::AchievementManager manager;
    manager.Initialize(AchievementHelper::listProperties(), AchievementHelper::listAchievements());
    int unlocks = 0;
    manager.OnAchievementUnlocked.Add([&](Achievement::Achievement&) { ++unlocks; });
    for (const auto& id : manager.PropertyIds()) {
        manager.IncreaseAchievementProperty(id, 1000, false);
        manager.SetPropertyValue(id, -1000);
    }
    for (const auto& id : manager.AchievementIds()) {
        const float progress = manager.GetAchievementProgress(id);
        if (!std::isfinite(progress)) __builtin_trap();
    }
    if (static_cast<size_t>(unlocks) > manager.AchievementIds().size()) __builtin_trap();
    AchievementHelper::listProperties().clear();
    AchievementHelper::listAchievements().clear();
    return 0;
}
