#include "game/player/AchievementHelper.h"

#include "platform/engine/Reset.h"

namespace {

engine::Ref<AchievementHelper>& Current() {
    static engine::Ref<AchievementHelper> current;
    static bool registered = [] {
        engine::RegisterReset([] { current.Reset(); });
        return true;
    }();
    (void)registered;
    return current;
}

}  // namespace

AchievementHelper::AchievementHelper() {
    Current() = this;
}

AchievementHelper* AchievementHelper::Instance() {
    return Current().Get();
}

void AchievementHelper::InitializeWithCSV(std::string_view, std::string_view) {}
void AchievementHelper::LogAchievement(std::string_view, int) {}
void AchievementHelper::RestoreAchievementDataFromDump(std::string_view, std::string_view) {}
void AchievementHelper::ResetAchievementsWithTag(std::string_view) {}
std::string AchievementHelper::DumpCurrentProperties() {
    return {};
}
std::string AchievementHelper::DumpUnlockedAndClaimedAchievements() {
    return {};
}
