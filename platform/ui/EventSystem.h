#pragma once
// Routes touches to the UI, once per frame in the EarlyUpdate frame phase right after the input step
// (so before every component's Update).
//
// Each finger that goes down is given to the topmost raycast-target widget under it across all enabled
// canvases: the canvas with the highest sorting order first (ties: the one enabled last), inside a canvas
// the widget drawn last. Hits respect clipping (a row scrolled out of a clipping panel is not hit) and
// ignore alpha. From the hit widget the events go up the parents to the first component that wants them
// (PointerListener.h). A press turns into a click only when the finger is lifted over the pressed object
// and no drag handler took the touch; moving past the drag threshold hands the touch to the first drag
// handler above the hit (a scroll view), and the pressed object gets OnPointerUp without a click.
//
// Game code that reads raw touches (the playfield) asks IsPointerOverUI or IsBlocked for a touch's
// position: over UI means some raycast target is under it; blocked means some blocker is (a popup's
// shield, a loading overlay), wherever it sits in the draw order.
//
// A singleton; engine::ResetWorld forgets every pointer and the selection.
#include <map>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PointerListener.h"

namespace ui {

class Widget;

class EventSystem {
public:
    static EventSystem& Get();

    // The topmost raycast target under a screen point (pixels, y up), or null.
    Widget* Raycast(engine::Vec2 screen) const;
    bool IsPointerOverUI(engine::Vec2 screen) const;
    bool IsBlocked(engine::Vec2 screen) const;
    // True while the finger is pressing or dragging something of the UI (it went down on a raycast target).
    bool IsFingerOverUI(int fingerId) const;

    // Off: no routing (pointers held are cancelled: up without click, drags ended).
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    // Pixels a finger must move before a drag starts; by default 1.25 % of the screen height (at least 8).
    float DragThreshold() const;
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

    // The selected component (an input field being edited), or null.
    engine::Component* Selected() const { return selected_.Get(); }
    void SetSelected(engine::Component* component);

    // What a finger is pressing and dragging (null when nothing).
    engine::Component* PressTarget(int fingerId) const;
    engine::Component* DragTarget(int fingerId) const;

    // The frame step (the frame hook calls it).
    void Process();

private:
    EventSystem() = default;
    struct Target {
        engine::Ref<engine::Component> component;
        PointerListener* listener = nullptr;
        PointerListener* Get() const { return component ? listener : nullptr; }
        explicit operator bool() const { return Get() != nullptr; }
    };
    struct Pointer {
        engine::Ref<Widget> hit;
        Target press, drag;
        engine::Vec2 pressPosition, lastPosition;
        bool dragging = false;
        bool inside = false;
    };
    enum class Want { Press, Drag, Scroll, Select };
    static Target Find(engine::GameObject* from, Want want);
    bool OverObject(const engine::Component& target, engine::Vec2 screen) const;
    void Begin(int id, engine::Vec2 position);
    void Move(int id, engine::Vec2 position);
    void End(int id, engine::Vec2 position, bool lifted);
    void CancelAll();

    bool enabled_ = true;
    float dragThreshold_ = 0;  // 0: by screen size
    std::map<int, Pointer> pointers_;
    engine::Ref<engine::Component> selected_;
    PointerListener* selectedListener_ = nullptr;
};

}  // namespace ui
