#pragma once
// A live achievement: its record and one operator per condition (shared with other achievements that
// have an equal condition). When its last operator becomes done the record is marked unlocked and
// OnAchievementCompleted is raised, once; an operator becoming undone later changes nothing. A solo-use
// operator takes the handlers of the first achievement only: another achievement sharing it never
// counts it done, so it does not unlock through it.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "game/player/achievement/AchievementModel.h"
#include "game/player/achievement/Operator.h"
#include "platform/ui/Delegate.h"

namespace Achievement {

class AchievementManager;

class Achievement {
public:
    // None, after a warning, without a model or a manager.
    static std::shared_ptr<Achievement> CreateAchievement(AchievementModelRef model, AchievementManager* manager);
    ~Achievement();
    Achievement(const Achievement&) = delete;
    Achievement& operator=(const Achievement&) = delete;

    AchievementModelRef Data;
    AchievementManager* manager = nullptr;
    // Operator of each condition, by the condition's model.
    std::unordered_map<const OperatorModel*, std::shared_ptr<Operator>> allOperators;
    int m_TotalOperator = 0;
    int m_OperatorCompleted = 0;
    ui::Delegate<Achievement&> OnAchievementCompleted;

    const std::string& DisplayName() const { return Data->title; }
    const std::string& ID() const { return Data->ID; }
    const std::string& Description() const { return Data->description; }
    bool IsUnlocked() const { return Data->isUnlocked; }
    bool IsActive() const { return Data->isActive; }
    bool IsHidden() const { return Data->isHidden; }
    int NumOperatorCompleted() const { return m_OperatorCompleted; }

    // Each condition weighs 1/n: a done one fully, else by its value over its target (nothing for a target
    // of 0). With "=" and ">" conditions on counters from 0 that is 0..1.
    float GetCurrentProgress() const;
    // Clears unlocked and claimed, then resets every condition's operator (and its property).
    void Reset();

private:
    Achievement(AchievementModelRef model, AchievementManager* manager);
    void Setup();
    void OnOperatorDone(Operator& op);
    void OnOperatorUndone(Operator& op);

    std::vector<std::pair<std::shared_ptr<Operator>, std::pair<uint64_t, uint64_t>>> hooks_;
    // Operators whose done handler is this achievement's (a solo-use one may belong to another).
    std::unordered_set<const Operator*> hooked_;
};

}  // namespace Achievement
