/*
 * Keeps plain pointers to the member toggles in joining order and switches them through
 * Toggle::Set.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace ui {

ToggleGroup::~ToggleGroup() {
    // Clears the members' references, so that none calls Remove on a destroyed group.
    for (Toggle* t : toggles_) t->group_.Reset();
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->IsOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    auto copy = toggles_;
    for (Toggle* t : copy) t->Set(false, notify, true);
}

void ToggleGroup::Add(Toggle* toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::Remove(Toggle* toggle) {
    toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), toggle), toggles_.end());
}

void ToggleGroup::TurnOthersOff(Toggle* on, bool notify) {
    // Handlers run by Set may change toggles_; the search skips a toggle that left meanwhile,
    // whose pointer may be stale.
    auto copy = toggles_;
    for (Toggle* t : copy)
        if (t != on && std::find(toggles_.begin(), toggles_.end(), t) != toggles_.end())
            t->Set(false, notify, true);
}

}  // namespace ui
