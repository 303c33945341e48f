#pragma once
// The component through which the game reports progress to the achievement engine, and the engine's
// game-side owner.
//
// The report entries (InitializeWithCSV, LogAchievement, RestoreAchievementDataFromDump,
// ResetAchievementsWithTag, the two dumps) do nothing in this game: the engine is never fed, and the calls
// stand at fixed places so that it can be wired in behind them. They are static, so a report never fails
// and never blocks, also when no helper exists and no achievement data was loaded.
//
// Behind them: the engine (AchievementManager()), the lists DoInitialize hands it (filled by the table line
// readers, which nothing calls in the game), claims, the lists the achievement screen shows and a CSV dump.
//
//   CSVReader::LoadFromString(propertyTable, [&](int i, auto& f) { helper.InitPropertyDataLineRead(i, f); });
//   CSVReader::LoadFromString(achievementTable, [&](int i, auto& f) { helper.InitAchievementDataLineRead(i, f); });
//   helper.DoInitialize();
//
// Achievement table rows: ID,title,description,icon,condition,reward,isActive,isHidden[,tag]. A condition
// is "property=10" (also ">" or "<"), several joined by ';'; a reward is "diamond:2" (type:value), several
// joined by ';'. Both also take the bracket form DumpAchievements writes ([["songFinish","=",10]] and
// [[2,"diamond"]]).
//
// Instance() is the helper created last (set when one is created); none once that one is destroyed.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "game/foundation/Message.h"
#include "game/player/AchievementType.h"
#include "game/player/achievement/AchievementManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class AchievementHelper : public engine::Component {
public:
    using RewardHandler = std::function<void(const std::vector<Achievement::AchievementRewardModel>&)>;
    static constexpr const char* DUMP_HEADER =
        "ID,title,description,conditions,rewards,ishidden,isactive,isunlocked,isclaimed";

    AchievementHelper();
    static AchievementHelper* Instance();

    // Hands the two shipped achievement tables (CSV) to the engine: does nothing.
    static void InitializeWithCSV(std::string_view propertyData, std::string_view achievementData);
    // Adds value to an achievement property ("songFinish", "numTurnPlayed", ...): does nothing.
    static void LogAchievement(std::string_view achievementProperty, int value);
    static void RestoreAchievementDataFromDump(std::string_view propertyDump,
                                               std::string_view unlockedAndClaimedAchievementDump);
    static void ResetAchievementsWithTag(std::string_view tag);
    // The dumps the profile stores: both empty.
    static std::string DumpCurrentProperties();
    static std::string DumpUnlockedAndClaimedAchievements();

    // The lists DoInitialize hands to the engine (shared by every helper, emptied by the world reset).
    static std::vector<Achievement::PropertyModelRef>& listProperties();
    static std::vector<Achievement::AchievementModelRef>& listAchievements();
    // The long-lived message announced on every unlock and claim.
    static const std::shared_ptr<Nuvo::Utils::MessageBus::Message>& AchievementDataChanged();

    Achievement::AchievementManager& AchievementManager() { return *ach; }
    bool IsDataChanged = false;

    // Loads the lists into the engine and subscribes to its unlocks (once).
    void DoInitialize();
    // Nothing for a claimed model; else marks it claimed, hands its rewards to the handler (when given) and
    // announces the change.
    void ClaimAchievement(const Achievement::AchievementModelRef& achievement, const RewardHandler& onAchievementClaimed);
    // Ids of the unlocked achievements; none (with a warning) while the engine holds no achievement.
    std::optional<std::vector<std::string>> GetUnlockedAchievements() const;
    float GetAchievementProgress(const std::string& id) const;
    std::vector<Achievement::AchievementModelRef> GetListAchievements() const;
    std::vector<Achievement::AchievementModelRef> GetListAchievements(Nuvo::Keyrun::AchievementType type) const;
    // Every achievement as CSV (header first, each line ending in a line break).
    std::string DumpAchievements() const;
    // No typed reading of dumps: answers nothing.
    static std::any Deserialize(const std::type_info& type, std::string_view text);

    // CSV line readers (line 0, the header, skipped).
    void InitPropertyDataLineRead(int lineIndex, const std::vector<std::string>& fields);
    void InitAchievementDataLineRead(int lineIndex, const std::vector<std::string>& fields);
    void RestorePropertyDumpLineRead(int lineIndex, const std::vector<std::string>& fields);
    void RestoreAchievementDumpLineRead(int lineIndex, const std::vector<std::string>& fields);

    static Achievement::PropertyModelRef CreatePropertyModel(const std::string& id, int initValue,
                                                             const std::string& tag);
    // None (with a warning) when the condition or reward text cannot be read.
    static Achievement::AchievementModelRef CreateAchievementModel(const std::string& id, const std::string& title,
                                                                   const std::string& description,
                                                                   const std::string& icon,
                                                                   const std::string& condition,
                                                                   const std::string& reward, bool isActive,
                                                                   bool isHidden, const std::string& tag);

    // Developer entries.
    static void GMIncreaseAchievementProperty(const std::string& id, int value);
    static void GMUnlockAchievement(const std::string& id);

private:
    void OnAchievementUnlocked(Achievement::Achievement& achievement);
    void AnnounceDataChanged();

    std::unique_ptr<Achievement::AchievementManager> ach = std::make_unique<Achievement::AchievementManager>();
    ui::Delegate<Achievement::Achievement&>::Id unlockHook_ = 0;
};
