#pragma once
// A progress bar the finger sets: a press on it jumps the value to the finger, a drag follows it. An
// optional handle widget (a child) is kept at the value. With steps > 1 the value snaps to
// 0, 1 / (steps - 1), ..., 1.
#include "platform/engine/Ref.h"
#include "platform/ui/ProgressBar.h"

namespace ui {

class Slider : public ProgressBar {
public:
    Slider() { SetRaycastTarget(true); }

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    int Steps() const { return steps_; }
    void SetSteps(int steps) { steps_ = steps; }
    Widget* Handle() const { return handle_.Get(); }
    void SetHandle(Widget* handle);

    // The value the slider would take for a finger at this screen point.
    float ValueAt(engine::Vec2 screen) const;

    bool WantsPress() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    bool WantsDrag() const override { return interactable_; }
    void OnDrag(const PointerEvent& e) override;

protected:
    void LateUpdate() override;

private:
    void PlaceHandle();

    bool interactable_ = true;
    int steps_ = 0;
    engine::Ref<Widget> handle_;
};

}  // namespace ui
