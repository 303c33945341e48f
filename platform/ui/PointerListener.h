#pragma once
// What a component answers to the event system. Any component on an object of a canvas tree may
// implement it (widgets do; buttons, toggles and input fields sit next to a widget that gives them a rect).
//
// A touch goes to the topmost raycast-target widget under it (EventSystem). From that widget the event
// system walks up the parents and takes, per kind, the first enabled component that wants it:
//   press   OnPointerDown when the finger goes down; OnPointerUp when it is lifted, cancelled, or a drag
//           handler elsewhere took the touch; OnPointerClick after OnPointerUp when the finger is lifted
//           over the pressed object and no drag took the touch. OnPressHover(inside) while it is held and
//           the finger leaves or comes back.
//   drag    once the finger has moved past the drag threshold: OnBeginDrag, OnDrag per move, OnEndDrag.
//   scroll  the mouse wheel over it.
//   select  a press on it selects it (input fields); a press anywhere else deselects it.
#include "platform/engine/Math.h"
#include "platform/ui/PointerEvent.h"

namespace ui {

class PointerListener {
public:
    virtual ~PointerListener() = default;

    virtual bool WantsPress() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnPressHover(bool /*inside*/) {}

    virtual bool WantsDrag() const { return false; }
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}

    virtual bool WantsScroll() const { return false; }
    virtual void OnScroll(engine::Vec2 /*wheel*/) {}

    virtual bool WantsSelect() const { return false; }
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
};

}  // namespace ui
