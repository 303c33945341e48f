/*
 * Keeps an on/off value, shows it through two graphics and announces changes. Clicks and SetIsOn
 * end in Set, which has the group turn the other toggles off before it takes the new value. The
 * group calls Set back with fromGroup true, so the request does not go round again.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"
#include "platform/ui/Widget.h"

namespace ui {
namespace {
Toggle* gCurrent = nullptr;
}

Toggle::~Toggle() {
    // The group holds plain pointers, so this one must be taken out before the object is gone.
    if (auto* g = group_.Get()) g->Remove(this);
    if (gCurrent == this) gCurrent = nullptr;
}

Toggle* Toggle::Current() {
    return gCurrent;
}

void Toggle::SetIsOn(bool on, bool notify) {
    Set(on, notify, false);
}

void Toggle::Set(bool on, bool notify, bool fromGroup) {
    if (on == on_) return;
    if (on && !fromGroup)
        if (auto* g = group_.Get()) g->TurnOthersOff(this, notify);
    on_ = on;
    ShowGraphics();
    if (!notify) return;
    // A handler may switch another toggle; the destructor puts the outer toggle back afterwards,
    // even when a handler throws.
    Toggle* previous = gCurrent;
    gCurrent = this;
    struct Restore {
        Toggle* previous;
        ~Restore() { gCurrent = previous; }
    } restore{previous};
    onValueChanged.Invoke(on);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group == group_.Get()) return;
    if (auto* old = group_.Get()) old->Remove(this);
    group_ = engine::Ref<ToggleGroup>(group);
    if (group) {
        group->Add(this);
        if (on_) group->TurnOthersOff(this, true);
    }
}

void Toggle::SetGraphic(Widget* graphic) {
    graphic_ = engine::Ref<Widget>(graphic);
    ShowGraphics();
}

void Toggle::SetOffGraphic(Widget* graphic) {
    offGraphic_ = engine::Ref<Widget>(graphic);
    ShowGraphics();
}

void Toggle::ShowGraphics() {
    if (auto* g = graphic_.Get()) g->SetAlpha(on_ ? 1.f : 0.f);
    if (auto* g = offGraphic_.Get()) g->SetAlpha(on_ ? 0.f : 1.f);
}

void Toggle::OnClicked() {
    Button::OnClicked();
    auto* g = group_.Get();
    if (on_ && g && !g->AllowSwitchOff()) return;
    SetIsOn(!on_);
}

void Toggle::OnEnable() {
    Button::OnEnable();
    ShowGraphics();
}

}  // namespace ui
