#pragma once
// A condition watching one property: done while the property's value meets the target ("=" at or above
// it, ">" above it, "<" below it), re-judged on every value change. Becoming done raises OnOperatorDone,
// becoming undone OnOperatorUndone; each only on a real change of state.
//
//   auto op = Operator::Create(model, property);   // none (and an error line) for a bad model
//   op->SetOperatorCompleteCallBack([](Operator& o) { ... });
#include <memory>
#include <string>

#include "game/player/achievement/OperatorModel.h"
#include "game/player/achievement/Property.h"
#include "platform/ui/Delegate.h"

namespace Achievement {

class Operator {
public:
    using Callback = ui::Delegate<Operator&>::Handler;
    using CallbackId = ui::Delegate<Operator&>::Id;

    static constexpr const char* NULL_DATA = "Trying to initialize an Achievement Operator with null data. Skipping...";
    static constexpr const char* NULL_PROPERTY =
        "Trying to initialize an Achievement Operator with a null property. Skipping...";

    // None, after an error line, without a model or property or with an expression other than = > <.
    static std::shared_ptr<Operator> Create(OperatorModelRef model, std::shared_ptr<Property> property);
    ~Operator();
    Operator(const Operator&) = delete;
    Operator& operator=(const Operator&) = delete;

    OperatorModelRef Data;
    std::shared_ptr<Property> property;
    int currentValue = 0;
    bool m_IsCompleted = false;
    ui::Delegate<Operator&> OnOperatorDone;
    ui::Delegate<Operator&> OnOperatorUndone;

    const std::string& PropertyID() const { return Data->propertyID; }
    const std::string& Expression() const { return Data->expressionString; }
    int CurrentValue() const { return currentValue; }
    int TargetValue() const { return Data->targetValue; }
    const std::string& ID() const { return Data->ID; }
    bool IsSoloUse() const { return Data->isSoloUse; }
    bool IsCompleted() const { return m_IsCompleted; }

    // Whether the expression holds for a value.
    bool Holds(int value) const;
    // Adds a handler; answers its id, or 0 (with a log line) for a missing handler or a second one on a
    // solo-use operator.
    CallbackId SetOperatorCompleteCallBack(Callback handler);
    CallbackId SetOperatorUndoneCallback(Callback handler);
    void MarkDone();
    void MarkUndone();
    // Undone, then the property back to its initial value.
    void Reset();

private:
    Operator(OperatorModelRef model, std::shared_ptr<Property> property);
    void OnPropertyChanged(Property& changed);
    CallbackId AddHandler(ui::Delegate<Operator&>& list, Callback handler);

    ui::Delegate<Property&>::Id subscription_ = 0;
};

}  // namespace Achievement
