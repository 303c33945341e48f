/*
 * Turns the frame's touches and mouse wheel into PointerListener calls. Process feeds touches to
 * Begin, Move and End, which keep one Pointer record per finger from press to release. Raycast
 * finds the widget under a point, and Find climbs from it to a component that wants the event.
 * Listeners may call back into this class or destroy objects, so records are stored or erased
 * before many of the calls and looked up again after others.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/FrameHooks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Reset.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"

namespace ui {

using engine::GameObject;
using engine::Vec2;

EventSystem& EventSystem::Get() {
    static EventSystem* instance = [] {
        auto* es = new EventSystem();
        // A reset assigns a fresh state to the same object, so references to it stay valid. Held
        // pointers and the selection vanish without any listener call.
        engine::RegisterReset([] { Get() = EventSystem(); });
        // After the input step, so every touch of this frame is there.
        engine::Input::EnsureFrameHook();
        engine::FrameHooks::Register(engine::FramePhase::EarlyUpdate, "ui::EventSystem",
                                     [] { Get().Process(); });
        return es;
    }();
    return *instance;
}

Widget* EventSystem::Raycast(Vec2 screen) const {
    for (Canvas* c : Canvas::Canvases()) {
        const Canvas::Hit hit = c->HitTest(screen);
        if (hit.top) return hit.top;
    }
    return nullptr;
}

bool EventSystem::IsPointerOverUI(Vec2 screen) const {
    return Raycast(screen) != nullptr;
}

// Unlike Raycast, goes on past a canvas that was hit without a blocker, so a blocker on a lower
// canvas still counts.
bool EventSystem::IsBlocked(Vec2 screen) const {
    for (Canvas* c : Canvas::Canvases())
        if (c->HitTest(screen).blocked) return true;
    return false;
}

// Tells where the finger went down, not where it is now.
bool EventSystem::IsFingerOverUI(int fingerId) const {
    auto it = pointers_.find(fingerId);
    return it != pointers_.end() && it->second.hit;
}

void EventSystem::SetEnabled(bool enabled) {
    // A finger still down when routing is switched on again has no record, so its moves are
    // ignored until it is pressed anew.
    if (enabled_ && !enabled) CancelAll();
    enabled_ = enabled;
}

float EventSystem::DragThreshold() const {
    if (dragThreshold_ > 0) return dragThreshold_;
    // A screen 1920 high gives 24 pixels; one 500 high would give 6.25 and gets 8.
    return std::max(8.f, Canvas::ScreenSize().y * 0.0125f);
}

// A null component, or one that is not a PointerListener, clears the selection. The old selection
// is cleared before OnDeselect, so that listener sees nothing selected and cannot be deselected
// twice.
void EventSystem::SetSelected(engine::Component* component) {
    if (component == selected_.Get()) return;
    PointerListener* listener = component ? dynamic_cast<PointerListener*>(component) : nullptr;
    if (auto* old = selected_.Get() ? selectedListener_ : nullptr) {
        selected_.Reset();
        selectedListener_ = nullptr;
        old->OnDeselect();
    }
    if (!listener) return;
    selected_ = engine::Ref<engine::Component>(component);
    selectedListener_ = listener;
    listener->OnSelect();
}

engine::Component* EventSystem::PressTarget(int fingerId) const {
    auto it = pointers_.find(fingerId);
    return it == pointers_.end() ? nullptr : it->second.press.component.Get();
}

engine::Component* EventSystem::DragTarget(int fingerId) const {
    auto it = pointers_.find(fingerId);
    return it == pointers_.end() ? nullptr : it->second.drag.component.Get();
}

// The first enabled component that wants the event wins, in component order, nearest object first.
EventSystem::Target EventSystem::Find(GameObject* from, Want want) {
    for (GameObject* o = from; o; o = o->Parent()) {
        bool isCanvas = false;
        for (auto& c : o->Components()) {
            if (c->IsPendingDestroy() || !c->Enabled()) continue;
            if (dynamic_cast<Canvas*>(c.get())) isCanvas = true;
            auto* l = dynamic_cast<PointerListener*>(c.get());
            if (!l) continue;
            bool wants = false;
            switch (want) {
                case Want::Press:
                    wants = l->WantsPress();
                    break;
                case Want::Drag:
                    wants = l->WantsDrag();
                    break;
                case Want::Scroll:
                    wants = l->WantsScroll();
                    break;
                case Want::Select:
                    wants = l->WantsSelect();
                    break;
            }
            if (wants) return Target{engine::Ref<engine::Component>(c.get()), l};
        }
        // Checked after the whole object, so listeners beside the canvas still get their turn,
        // while events in a nested canvas do not climb into the outer one.
        if (isCanvas) break;
    }
    return {};
}

// True when the topmost widget belongs to the target's object or a descendant, so a label on a
// button counts as the button. A widget from elsewhere covering that point makes it false.
bool EventSystem::OverObject(const engine::Component& target, Vec2 screen) const {
    Widget* hit = Raycast(screen);
    if (!hit) return false;
    const GameObject* owner = &target.GetGameObject();
    for (const GameObject* o = &hit->GetGameObject(); o; o = o->Parent())
        if (o == owner) return true;
    return false;
}

void EventSystem::Begin(int id, Vec2 position) {
    End(id, position, false);  // a finger id reused without its end
    Pointer p;
    p.pressPosition = p.lastPosition = position;
    Widget* hit = Raycast(position);
    if (hit) p.hit = engine::Ref<Widget>(hit);
    Target select = hit ? Find(&hit->GetGameObject(), Want::Select) : Target{};
    // Runs on each new press: pressing where nothing wants selection deselects the current
    // component.
    if (select.component.Get() != selected_.Get()) SetSelected(select.component.Get());
    if (hit) {
        p.press = Find(&hit->GetGameObject(), Want::Press);
        p.inside = static_cast<bool>(p.press);
    }
    // The listener is called through this copy once the record is stored, because OnPointerDown
    // may itself change pointers_.
    const Target press = p.press;
    pointers_[id] = std::move(p);
    if (auto* l = press.Get()) l->OnPointerDown(PointerEvent{id, position, {}, position});
}

void EventSystem::Move(int id, Vec2 position) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer& p = it->second;
    const Vec2 delta = position - p.lastPosition;
    PointerEvent e{id, position, delta, p.pressPosition};
    // Measured from the press position, so slow moves add up. If no handler is found, later moves
    // try again.
    if (!p.dragging && p.hit && (position - p.pressPosition).Length() >= DragThreshold()) {
        // Searches from the widget first pressed, not the one now under the finger.
        Target drag = Find(&p.hit->GetGameObject(), Want::Drag);
        if (drag) {
            p.dragging = true;
            p.drag = drag;
            // A component that takes both press and drag keeps its press and gets no early
            // OnPointerUp.
            if (p.press && p.press.component.Get() != drag.component.Get()) {
                // The drag takes the touch: the pressed object is released without a click.
                Target press = p.press;
                p.press = {};
                press.Get()->OnPointerUp(e);
            }
            if (auto* l = p.drag.Get()) l->OnBeginDrag(PointerEvent{id, position, {}, p.pressPosition});
            // OnBeginDrag may have ended this finger, for example by disabling the system, so the
            // record is looked up again.
            it = pointers_.find(id);
            if (it == pointers_.end()) return;
        }
    }
    Pointer& q = it->second;
    // The move that starts a drag is also delivered here. With a threshold of 24, moves to 10 and
    // then 30 send OnBeginDrag and then OnDrag with a delta of 20; the first 10 show only in the
    // distance from pressPosition.
    if (q.dragging && (delta.x != 0 || delta.y != 0))
        if (auto* l = q.drag.Get()) l->OnDrag(e);
    it = pointers_.find(id);
    if (it == pointers_.end()) return;
    if (auto* l = it->second.press.Get()) {
        const bool inside = OverObject(*it->second.press.component.Get(), position);
        // Reports changes alone, so a finger resting on the object causes no repeated calls.
        if (inside != it->second.inside) {
            it->second.inside = inside;
            l->OnPressHover(inside);
        }
    }
    it = pointers_.find(id);
    if (it != pointers_.end()) it->second.lastPosition = position;
}

void EventSystem::End(int id, Vec2 position, bool lifted) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer p = std::move(it->second);
    // Erased before the listeners run, so a nested End for this finger does nothing and no release
    // is sent twice.
    pointers_.erase(it);
    PointerEvent e{id, position, position - p.lastPosition, p.pressPosition};
    if (p.dragging)
        if (auto* l = p.drag.Get()) l->OnEndDrag(e);
    if (auto* l = p.press.Get()) {
        engine::Component* c = p.press.component.Get();
        l->OnPointerUp(e);
        // Tested again after OnPointerUp, which may have destroyed or disabled the component. A
        // cancelled touch has lifted false and never clicks.
        if (lifted && p.press.Get() && c->IsActiveAndEnabled() && OverObject(*c, position))
            l->OnPointerClick(e);
    }
}

void EventSystem::CancelAll() {
    // The ids are copied first because End erases from the map being read.
    std::vector<std::pair<int, Vec2>> ids;
    for (auto& [id, p] : pointers_) ids.emplace_back(id, p.lastPosition);
    for (auto& [id, pos] : ids) End(id, pos, false);
}

void EventSystem::Process() {
    if (!enabled_) return;
    if (auto* sel = selected_.Get(); sel && !sel->IsActiveAndEnabled()) SetSelected(nullptr);
    const auto& touches = engine::Input::Touches();
    for (const engine::Touch& t : touches) {
        switch (t.phase) {
            case engine::TouchPhase::Began:
                Begin(t.fingerId, t.position);
                break;
            case engine::TouchPhase::Moved:
            // Resting fingers go through Move too, since the pressed object can slide out from
            // under them; with no movement, OnDrag is not sent.
            case engine::TouchPhase::Stationary:
                Move(t.fingerId, t.position);
                break;
            case engine::TouchPhase::Ended:
                End(t.fingerId, t.position, true);
                break;
            case engine::TouchPhase::Canceled:
                End(t.fingerId, t.position, false);
                break;
        }
    }
    // Fingers that are gone without an end (input reset): drop them quietly.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        const bool present = std::any_of(touches.begin(), touches.end(),
                                         [&](const engine::Touch& t) { return t.fingerId == it->first; });
        if (present) {
            ++it;
            continue;
        }
        const int id = it->first;
        const Vec2 pos = it->second.lastPosition;
        End(id, pos, false);
        // Listeners called by End may erase other entries, so the iterator is found afresh. With
        // fingers 1, 3 and 4 and 3 gone, the loop resumes at 4.
        it = pointers_.upper_bound(id);
    }
    const Vec2 wheel = engine::Input::MouseScrollDelta();
    if (wheel.x != 0 || wheel.y != 0) {
        // The wheel goes to whatever is under the mouse now, regardless of held pointers.
        if (Widget* hit = Raycast(engine::Input::MousePosition()))
            if (auto t = Find(&hit->GetGameObject(), Want::Scroll); t) t.Get()->OnScroll(wheel);
    }
}

}  // namespace ui
