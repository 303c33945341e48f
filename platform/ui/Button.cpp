/*
 * Turns pointer events into a button's look and its clicks. Pointer and enable callbacks and the
 * setters change a few flags and then call UpdateLook, which derives the state afresh and applies
 * it to the target widget. Clicks from a finger and from code meet in the virtual OnClicked, where
 * a subclass can change what a click does.
 */
#include "platform/ui/Button.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Reset.h"
#include "platform/ui/Image.h"
#include "platform/ui/Widget.h"

namespace ui {

// The flag separates a target set to null, which means no graphic at all, from one never set,
// which falls back to the widget on this object.
Widget* Button::TargetGraphic() const {
    if (targetSet_) return target_.Get();
    return Widget::Of(GetGameObject());
}

void Button::SetTargetGraphic(Widget* target) {
    // Must run before target_ changes: the old widget would otherwise keep this button's state
    // colour with nothing left to clear it.
    if (Widget* old = TargetGraphic(); old && old != target && transition_ == Transition::ColorTint)
        old->SetTint(engine::Color::White());
    target_ = engine::Ref<Widget>(target);
    targetSet_ = true;
    UpdateLook();
}

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    // Forgets the current press, so making the button interactable again under the same finger
    // does not bring back the pressed look.
    if (!interactable) held_ = false;
    UpdateLook();
}

void Button::SetTransition(Transition t) {
    if (Widget* w = TargetGraphic(); w && transition_ == Transition::ColorTint)
        w->SetTint(engine::Color::White());
    transition_ = t;
    UpdateLook();
}

void Button::SetColors(engine::Color normal, engine::Color pressed, engine::Color disabled) {
    normalColor_ = normal;
    pressedColor_ = pressed;
    disabledColor_ = disabled;
    UpdateLook();
}

void Button::SetSprites(std::string normal, std::string pressed, std::string disabled) {
    normalSprite_ = std::move(normal);
    pressedSprite_ = std::move(pressed);
    disabledSprite_ = std::move(disabled);
    UpdateLook();
}

// Disabled outranks pressed. Whether the component is enabled plays no part here.
Button::State Button::CurrentState() const {
    if (!interactable_) return State::Disabled;
    return IsPressed() ? State::Pressed : State::Normal;
}

void Button::UpdateLook() {
    Widget* w = TargetGraphic();
    if (!w) return;
    const State state = CurrentState();
    switch (transition_) {
        case Transition::None:
            break;
        case Transition::ColorTint:
            w->SetTint(state == State::Disabled  ? disabledColor_
                       : state == State::Pressed ? pressedColor_
                                                 : normalColor_);
            break;
        case Transition::SpriteSwap: {
            auto* image = dynamic_cast<Image*>(w);
            if (!image) break;
            // Remembers the image's own picture as the normal one before swapping, so there is a
            // name to return to after the pressed or disabled picture.
            if (normalSprite_.empty()) normalSprite_ = image->SpriteName();
            const std::string& name = state == State::Disabled  ? disabledSprite_
                                      : state == State::Pressed ? pressedSprite_
                                                                : normalSprite_;
            // A state without a picture of its own falls back to the normal one.
            const std::string& use = name.empty() ? normalSprite_ : name;
            if (!use.empty() && use != image->SpriteName()) image->SetSprite(use);
            break;
        }
    }
}

// Unlike OnPointerClick, this skips AnyPressed but also requires the component to be active and
// enabled.
void Button::Click() {
    if (interactable_ && IsActiveAndEnabled()) OnClicked();
}

void Button::OnClicked() {
    onClick.Invoke();
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!interactable_) return;
    held_ = true;
    inside_ = true;
    UpdateLook();
}

void Button::OnPointerUp(const PointerEvent&) {
    held_ = false;
    UpdateLook();
}

void Button::OnPointerClick(const PointerEvent&) {
    if (!interactable_) return;
    AnyPressed().Invoke(*this);
    OnClicked();
}

// The delegate is never freed, so the reference stays valid for the whole process; a world reset
// only empties its listeners.
Delegate<Button&>& Button::AnyPressed() {
    static Delegate<Button&>* pressed = [] {
        engine::RegisterReset([] { AnyPressed().Clear(); });
        return new Delegate<Button&>();
    }();
    return *pressed;
}

// Leaves held_ alone: sliding off shows the normal look, and sliding back while still holding
// shows the pressed one again.
void Button::OnPressHover(bool inside) {
    inside_ = inside;
    UpdateLook();
}

void Button::OnEnable() {
    UpdateLook();
}

// Drops the press, so a button disabled while held does not come back pressed when enabled again.
void Button::OnDisable() {
    held_ = false;
    UpdateLook();
}

}  // namespace ui
