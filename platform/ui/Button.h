#pragma once
// A button: sits on an object with a widget (usually an Image, the raycast target) and raises onClick
// when a finger goes down on it and is lifted over it again, unless a drag (a scroll view above it) took
// the touch. While held it shows its pressed look, and its normal look while the finger is off it.
//
// Looks: ColorTint multiplies the target widget's colour by the state's colour (through the widget's tint,
// so colour tweens on the widget still work); SpriteSwap gives the target image the state's picture
// (empty names keep the image's own picture). The target is the widget on the button's object unless set.
//
// A button that is not interactable shows its disabled look, still swallows presses (they don't reach
// what lies under it) and raises nothing. A disabled button component lets presses through to its parents.
//
// Every click taken from a finger (not Click() from code) is also raised on AnyPressed, before the
// button's own onClick: the app's press sound listens there. Emptied by engine::ResetWorld.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Delegate.h"
#include "platform/ui/PointerListener.h"

namespace ui {

class Widget;

class Button : public engine::Component, public PointerListener {
public:
    enum class Transition { None, ColorTint, SpriteSwap };
    enum class State { Normal, Pressed, Disabled };

    Delegate<> onClick;

    static Delegate<Button&>& AnyPressed();

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);

    Widget* TargetGraphic() const;
    void SetTargetGraphic(Widget* target);

    Transition GetTransition() const { return transition_; }
    void SetTransition(Transition t);
    void SetColors(engine::Color normal, engine::Color pressed, engine::Color disabled);
    engine::Color NormalColor() const { return normalColor_; }
    engine::Color PressedColor() const { return pressedColor_; }
    engine::Color DisabledColor() const { return disabledColor_; }
    void SetSprites(std::string normal, std::string pressed, std::string disabled);

    State CurrentState() const;
    bool IsPressed() const { return held_ && inside_; }

    // Acts as a click from code: raises onClick when the button is interactable and enabled.
    void Click();

    bool WantsPress() const override { return true; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;
    void OnPressHover(bool inside) override;

protected:
    // A click was taken; the base raises onClick.
    virtual void OnClicked();
    void OnEnable() override;
    void OnDisable() override;
    void UpdateLook();

private:
    bool interactable_ = true;
    engine::Ref<Widget> target_;
    bool targetSet_ = false;
    Transition transition_ = Transition::ColorTint;
    engine::Color normalColor_ = engine::Color::White();
    engine::Color pressedColor_ = {0.78f, 0.78f, 0.78f, 1};
    engine::Color disabledColor_ = {0.78f, 0.78f, 0.78f, 0.5f};
    std::string normalSprite_, pressedSprite_, disabledSprite_;
    bool held_ = false;
    bool inside_ = false;
};

}  // namespace ui
