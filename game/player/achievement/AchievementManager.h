#pragma once
// The achievement engine: properties (counters) by id, operators (conditions on a property) by id and
// achievements by id, each also in order of addition, with properties and achievements listed by tag.
// Operators with equal conditions are shared; an achievement unlocks when all its operators are done and
// the manager then raises OnAchievementUnlocked.
//
//   AchievementManager manager;
//   manager.Initialize(properties, achievements);
//   manager.OnAchievementUnlocked.Add([](Achievement& a) { ... });
//   manager.IncreaseAchievementProperty("songFinish", 1, false);
//
// Unknown ids are answered with a log line and none (or -1 for a value). Main thread only.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/player/achievement/Achievement.h"
#include "game/player/achievement/AchievementModel.h"
#include "game/player/achievement/Operator.h"
#include "game/player/achievement/Property.h"
#include "game/player/achievement/PropertyModel.h"
#include "platform/ui/Delegate.h"

namespace Achievement {

class AchievementManager {
public:
    using AchievementMap = std::unordered_map<std::string, std::shared_ptr<Achievement>>;
    using OperatorMap = std::unordered_map<std::string, std::shared_ptr<Operator>>;
    using PropertyMap = std::unordered_map<std::string, std::shared_ptr<Property>>;

    AchievementManager() = default;
    ~AchievementManager();
    AchievementManager(const AchievementManager&) = delete;
    AchievementManager& operator=(const AchievementManager&) = delete;

    ui::Delegate<Achievement&> OnAchievementUnlocked;

    // Fresh collections, then every property and every achievement in list order.
    void Initialize(const std::vector<PropertyModelRef>& props, const std::vector<AchievementModelRef>& achs);
    std::shared_ptr<Property> AddAchievementProperty(PropertyModelRef model);
    // Sets the model's ID (property id + expression + target) and answers the operator of that id.
    std::shared_ptr<Operator> AddOperator(OperatorModelRef model);
    void AddAchievement(AchievementModelRef model);
    void InitializeProperties(const std::vector<PropertyModelRef>& list);
    void InitializeAchievements(const std::vector<AchievementModelRef>& list);

    void SetPropertyValue(const std::string& id, int value);
    void SetPropertyValue(const std::vector<std::string>& ids, const std::vector<int>& values);
    void IncreaseAchievementProperty(const std::string& id, int value, bool noCallback);
    int GetPropertyValue(const std::string& id) const;
    std::shared_ptr<Property> GetProperty(const std::string& id) const;
    std::shared_ptr<Achievement> GetAchievement(const std::string& id) const;

    void MarkAchievementAsUnlocked(const std::string& id);
    void MarkAchievementAsClaimed(const std::string& id);
    void ResetPropertiesByTag(const std::string& tag);
    void ResetAchievementsByTag(const std::string& tag);

    std::vector<AchievementModelRef> GetAllAchievementsData() const;
    // Empty tag: the untagged models; else the models whose tag contains it. In order of addition.
    std::vector<AchievementModelRef> GetAllAchievementsDataWithTag(const std::string& tag) const;
    std::vector<PropertyModelRef> GetAllPropertiesData() const;
    float GetAchievementProgress(const std::string& id) const;
    // Always a new empty list.
    std::vector<std::shared_ptr<Achievement>> CheckAllAchievements() const { return {}; }

    const AchievementMap& Achievements() const { return achievements_; }
    const OperatorMap& Operators() const { return operators_; }
    const PropertyMap& Properties() const { return properties_; }
    const std::vector<std::string>& AchievementIds() const { return achievementIds_; }
    const std::vector<std::string>& OperatorIds() const { return operatorIds_; }
    const std::vector<std::string>& PropertyIds() const { return propertyIds_; }

private:
    void Clear();
    void OnAchievementCompleted(Achievement& achievement);

    AchievementMap achievements_;
    std::vector<std::string> achievementIds_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<Achievement>>> achievementsByTag_;
    OperatorMap operators_;
    std::vector<std::string> operatorIds_;
    PropertyMap properties_;
    std::vector<std::string> propertyIds_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<Property>>> propertiesByTag_;
};

}  // namespace Achievement
