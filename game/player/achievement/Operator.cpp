/*
 * Builds an operator only from a usable model and property, then keeps its done state in step with
 * the property's value. A change event leads to OnPropertyChanged, which stores the value, judges
 * it with Holds and calls MarkDone or MarkUndone; those two raise the events. The subscription
 * captures this, so the destructor has to remove it from the property, which may outlive the
 * operator.
 */
#include "game/player/achievement/Operator.h"

#include "platform/engine/Log.h"

namespace Achievement {

namespace {

bool ValidExpression(const std::string& e) {
    return e == OperatorModel::ACTIVE_IF_EQUALS_TO || e == OperatorModel::ACTIVE_IF_GREATER_THAN ||
           e == OperatorModel::ACTIVE_IF_LESS_THAN;
}

}  // namespace

std::shared_ptr<Operator> Operator::Create(OperatorModelRef model, std::shared_ptr<Property> property) {
    if (!model) {
        engine::Log::Error(NULL_DATA);
        return nullptr;
    }
    if (!property) {
        engine::Log::Error(NULL_PROPERTY);
        return nullptr;
    }
    if (!ValidExpression(model->expressionString)) {
        engine::Log::Error("Trying to initialize an Achievement Operator with an invalid expression string of " +
                           model->expressionString + ". Skipping...");
        return nullptr;
    }
    return std::shared_ptr<Operator>(new Operator(std::move(model), std::move(property)));
}

Operator::Operator(OperatorModelRef model, std::shared_ptr<Property> watched)
    : Data(std::move(model)), property(std::move(watched)) {
    // Only copies the value; Holds is first asked at the next change event.
    currentValue = property->Value();
    subscription_ = property->OnValueChanged.Add([this](Property& changed) { OnPropertyChanged(changed); });
}

Operator::~Operator() {
    if (property) property->OnValueChanged.Remove(subscription_);
}

bool Operator::Holds(int value) const {
    const std::string& e = Data->expressionString;
    // A counter can jump past its target, so "=" accepts more: with target 10, a step from 9 to 12
    // still completes.
    if (e == OperatorModel::ACTIVE_IF_EQUALS_TO) return value >= Data->targetValue;
    if (e == OperatorModel::ACTIVE_IF_GREATER_THAN) return value > Data->targetValue;
    if (e == OperatorModel::ACTIVE_IF_LESS_THAN) return value < Data->targetValue;
    return false;
}

void Operator::OnPropertyChanged(Property& changed) {
    currentValue = changed.Value();
    if (Holds(currentValue))
        MarkDone();
    else
        MarkUndone();
}

void Operator::MarkDone() {
    if (m_IsCompleted) return;
    // Set before the event, so handlers see the new state; the guard above keeps 10, 11, 12
    // against target 10 to a single event.
    m_IsCompleted = true;
    OnOperatorDone.Invoke(*this);
}

void Operator::MarkUndone() {
    if (!m_IsCompleted) return;
    m_IsCompleted = false;
    OnOperatorUndone.Invoke(*this);
}

void Operator::Reset() {
    MarkUndone();
    // Raises the property's event, so every operator watching it is judged again, this one
    // included: "<" 5 with initial value 0 ends up done again.
    property->Reset();
}

Operator::CallbackId Operator::AddHandler(ui::Delegate<Operator&>& list, Callback handler) {
    if (!handler) {
        engine::Log::Info("You are trying to set call back for this Operator (" + ID() + ") as null, skipping...");
        return 0;
    }
    // The limit is per list: a solo operator can hold one done handler and one undone handler.
    if (IsSoloUse() && !list.Empty()) {
        engine::Log::Info("You are trying to set another call back for a Solo Operator (" + ID() + "), skipping...");
        return 0;
    }
    return list.Add(std::move(handler));
}

Operator::CallbackId Operator::SetOperatorCompleteCallBack(Callback handler) {
    return AddHandler(OnOperatorDone, std::move(handler));
}

Operator::CallbackId Operator::SetOperatorUndoneCallback(Callback handler) {
    return AddHandler(OnOperatorUndone, std::move(handler));
}

}  // namespace Achievement
