#pragma once
// A live achievement counter around its record. Setting Value stores it in the record and raises
// OnValueChanged, to which the operators watching the counter react at once.
#include <string>

#include "game/player/achievement/PropertyModel.h"
#include "platform/ui/Delegate.h"

namespace Achievement {

class Property {
public:
    // Keeps the model as it is (no event).
    explicit Property(PropertyModelRef model);
    // Makes a model and sets the value through the setter.
    Property(const std::string& id, int initialValue, int value);
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    PropertyModelRef Data;
    ui::Delegate<Property&> OnValueChanged;

    const std::string& ID() const { return Data->ID; }
    int InitialValue() const { return Data->initValue; }
    int Value() const { return Data->currentValue; }
    void SetValue(int value);
    // Value back to the initial value (raises the event).
    void Reset();
};

}  // namespace Achievement
