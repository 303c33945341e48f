#pragma once
// Toggles of which at most one is on (a tab bar, a choice of language). Toggles join with
// Toggle::SetGroup; a toggle that joins while on turns the one that was on off.
#include <vector>

#include "platform/engine/Component.h"

namespace ui {

class Toggle;

class ToggleGroup : public engine::Component {
public:
    ~ToggleGroup() override;

    bool AllowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool allow) { allowSwitchOff_ = allow; }

    // The toggle that is on, or null.
    Toggle* ActiveToggle() const;
    bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }
    // Every toggle off (announced), whether or not switching off is allowed.
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Toggle*>& Toggles() const { return toggles_; }

private:
    friend class Toggle;
    void Add(Toggle* toggle);
    void Remove(Toggle* toggle);
    // A member is being turned on: every other one goes off.
    void TurnOthersOff(Toggle* on, bool notify);

    std::vector<Toggle*> toggles_;
    bool allowSwitchOff_ = false;
};

}  // namespace ui
