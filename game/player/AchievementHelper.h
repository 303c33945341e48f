#pragma once
// The component through which the game reports progress to the achievement engine. In this game every entry
// does nothing (the engine is never fed): the calls stand at fixed places so that an engine can be wired in
// behind them. The entries are static, so a report never fails and never blocks, also when no helper
// exists and no achievement data was loaded.
//
// Instance() is the helper created last (set when one is created); none once that one is destroyed.
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class AchievementHelper : public engine::Component {
public:
    AchievementHelper();
    static AchievementHelper* Instance();

    // Hands the two shipped achievement tables (CSV) to the engine.
    static void InitializeWithCSV(std::string_view propertyData, std::string_view achievementData);
    // Adds value to an achievement property ("songFinish", "numTurnPlayed", ...).
    static void LogAchievement(std::string_view achievementProperty, int value);
    static void RestoreAchievementDataFromDump(std::string_view propertyDump,
                                               std::string_view unlockedAndClaimedAchievementDump);
    static void ResetAchievementsWithTag(std::string_view tag);
    // The dumps the profile stores: both empty.
    static std::string DumpCurrentProperties();
    static std::string DumpUnlockedAndClaimedAchievements();
};
