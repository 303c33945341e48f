/*
 * Turns an achievement record into a live object that unlocks itself. Creation asks the manager
 * for one operator per condition and hooks it; a done report triggers a recount, and a full count
 * marks the record and raises the completion event. Progress is worked out on request from the
 * same operators. Because operators are shared, the hooks must come off on destruction, and a
 * reset also reaches other achievements with an equal condition.
 */
#include "game/player/achievement/Achievement.h"

#include <algorithm>

#include "game/player/achievement/AchievementManager.h"
#include "platform/engine/Log.h"

namespace Achievement {

std::shared_ptr<Achievement> Achievement::CreateAchievement(AchievementModelRef model, AchievementManager* manager) {
    if (!model) {
        engine::Log::Warning("Trying to create achievement with null data, skipping...");
        return nullptr;
    }
    if (!manager) {
        engine::Log::Warning("Trying to create achievement without manager, skipping...");
        return nullptr;
    }
    // The constructor is private, so make_shared cannot be used here.
    std::shared_ptr<Achievement> made(new Achievement(std::move(model), manager));
    made->Setup();
    return made;
}

Achievement::Achievement(AchievementModelRef model, AchievementManager* owner)
    : Data(std::move(model)), manager(owner) {}

// Operators are shared and can outlive this object, and their handlers capture this, so both
// handlers must be taken off here.
Achievement::~Achievement() {
    for (auto& [op, ids] : hooks_) {
        op->OnOperatorDone.Remove(ids.first);
        op->OnOperatorUndone.Remove(ids.second);
    }
}

void Achievement::Setup() {
    if (!Data) {
        engine::Log::Warning("Trying to initialize a null achievement, skipping...");
        return;
    }
    // An unlocked record takes no operators, so no done report can reach it.
    if (Data->isUnlocked) return;
    if (!Data->listConditions) {
        engine::Log::Warning("List condition for achievement " + Data->ID +
                             " is null, achievement will be created without any logic");
        return;
    }
    // Set to the full count before hooking: if a later condition gets no operator, the map stays
    // smaller than this total and the conditions already hooked cannot unlock the achievement
    // alone.
    m_TotalOperator = static_cast<int>(Data->listConditions->size());
    for (const OperatorModelRef& condition : *Data->listConditions) {
        std::shared_ptr<Operator> op = manager->AddOperator(condition);
        if (!op) {
            engine::Log::Info("Can NOT find suitable operator, creating Achievement failed for " + Data->ID);
            return;
        }
        // A solo-use operator serves the first achievement that hooks it; for any other its handlers are
        // refused (logged), so it never counts toward that achievement's unlock.
        const auto done = op->SetOperatorCompleteCallBack([this](Operator& o) { OnOperatorDone(o); });
        const auto undone = op->SetOperatorUndoneCallback([this](Operator& o) { OnOperatorUndone(o); });
        if (done != 0) {
            hooks_.push_back({op, {done, undone}});
            hooked_.insert(op.get());
        }
        allOperators[condition.get()] = op;
    }
}

void Achievement::OnOperatorDone(Operator&) {
    // Counted afresh on each report, so an operator that went back to undone drops out by itself.
    // With three conditions and two done, 2 < 3 returns below.
    m_OperatorCompleted = static_cast<int>(std::count_if(allOperators.begin(), allOperators.end(), [this](const auto& entry) {
        return hooked_.count(entry.second.get()) != 0 && entry.second->IsCompleted();
    }));
    if (m_TotalOperator == 0 || m_OperatorCompleted < m_TotalOperator ||
        static_cast<int>(allOperators.size()) < m_TotalOperator)
        return;
    if (Data->isUnlocked) return;
    // Set before the event, so handlers see the record unlocked and a nested done report stops at
    // the check above.
    Data->isUnlocked = true;
    OnAchievementCompleted.Invoke(*this);
}

void Achievement::OnOperatorUndone(Operator&) {}

float Achievement::GetCurrentProgress() const {
    if (!Data || !Data->listConditions || Data->listConditions->empty()) return 0;
    // With two conditions, one done and one at 3 of 10, the result is 0.5 + 0.5 * 3 / 10 = 0.65.
    const float share = 1.0f / static_cast<float>(Data->listConditions->size());
    float progress = 0;
    for (const OperatorModelRef& condition : *Data->listConditions) {
        auto it = allOperators.find(condition.get());
        // A solo-use operator that serves another achievement adds nothing here.
        if (it == allOperators.end() || !hooked_.count(it->second.get())) continue;
        const Operator& op = *it->second;
        if (op.IsCompleted()) {
            progress += share;
        } else if (op.TargetValue() != 0) {
            // A zero target would divide by zero; such a condition adds nothing until it is done.
            progress += share * static_cast<float>(op.CurrentValue()) / static_cast<float>(op.TargetValue());
        }
    }
    return progress;
}

void Achievement::Reset() {
    Data->isUnlocked = false;
    Data->isClaimed = false;
    m_OperatorCompleted = 0;
    if (!Data->listConditions) return;
    for (const OperatorModelRef& condition : *Data->listConditions)
        if (auto it = allOperators.find(condition.get()); it != allOperators.end()) it->second->Reset();
}

}  // namespace Achievement
