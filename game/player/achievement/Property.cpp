/*
 * Stores a counter's value in its shared record and raises the change event on every set, even
 * when the value stays the same.
 */
#include "game/player/achievement/Property.h"

namespace Achievement {

Property::Property(PropertyModelRef model) : Data(model ? std::move(model) : std::make_shared<PropertyModel>()) {}

Property::Property(const std::string& id, int initialValue, int value) : Data(std::make_shared<PropertyModel>()) {
    Data->ID = id;
    Data->initValue = initialValue;
    Data->currentValue = initialValue;
    SetValue(value);
}

void Property::SetValue(int value) {
    // Stored before the event, because handlers read it back through Value().
    Data->currentValue = value;
    OnValueChanged.Invoke(*this);
}

void Property::Reset() { SetValue(Data->initValue); }

}  // namespace Achievement
