/*
 * Collects input events in a queue and turns them, once per frame, into a snapshot that the
 * getters read. The Inject calls only append to the queue; Step runs the pump, clears last frame's
 * edges, applies the events in order and rebuilds the touch list. An event that would give a
 * finger or button a second change in one frame stays queued for the next step. PollBetweenFrames
 * looks at the same queue between steps and marks touch-downs that a listener took, without
 * changing finger state. Everything lives in the one object returned by State().
 */
#include "platform/engine/Input.h"

#include <cassert>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/FrameHooks.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {

enum class EventKind {
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchCancel,
    MouseMove,
    ButtonDown,
    ButtonUp,
    Scroll,
    Text,
    CancelAll
};

// Keys and mouse buttons share one table; mouse buttons sit above the keys.
constexpr int MOUSE_BUTTON_BASE = static_cast<int>(Key::Count);
constexpr int ButtonCode(MouseButton b) {
    return MOUSE_BUTTON_BASE + static_cast<int>(b);
}
// Keys take the codes from 0 to Key::Count - 1 and the left mouse button gets exactly Key::Count,
// so the two ranges cannot collide.
constexpr int ButtonCode(Key k) {
    return static_cast<int>(k);
}

// The Inject calls fill this by position in braces, so the order of the fields matters. A Scroll
// event carries its delta in position.
struct Event {
    EventKind kind;
    int id = 0;  // finger id or button code
    Vec2 position;
    std::string text;
    bool mouse = false;    // a touch begun by the left mouse button
    bool offered = false;  // TouchBegin: handed to the touch-down listeners already
    bool taken = false;    // TouchBegin: a listener dealt with it
};

// down and up are not both set in one frame: Apply makes a press wait while up is set, and a
// release wait while down is set.
struct ButtonState {
    bool held = false;
    bool down = false;  // went down this frame
    bool up = false;    // went up this frame
};

struct FingerState {
    Touch touch;
    Vec2 frameStart;            // position at the start of this frame's step
    // Read together with touch.phase: set with Began means pressed this frame, set with another
    // phase means already lifted or canceled.
    bool transitioned = false;  // began, ended or was canceled this frame
    bool fromMouse = false;
};

struct InputState {
    std::vector<Event> queue;
    std::vector<FingerState> fingers;
    std::vector<Touch> touches;  // this frame's view of fingers
    std::map<int, ButtonState> buttons;
    Vec2 mousePosition;
    Vec2 scroll;
    std::string text;
    // Starts true, so a first step without focus already counts as losing it.
    bool wasFocused = true;
    std::function<void()> pump;
    std::function<void()> inputPump;
    std::vector<std::pair<int, Input::TouchDownListener>> listeners;
    int nextListener = 1;
};

InputState& State() {
    // The object is allocated once and not deleted, so it can still be used during program exit. A
    // reset assigns a fresh value into the same object, which also drops the pumps, the listeners
    // and the waiting events.
    static InputState* state = [] {
        auto* s = new InputState();
        RegisterReset([] { State() = InputState(); });
        return s;
    }();
    return *state;
}

void Queue(Event e) {
    Input::EnsureFrameHook();
    State().queue.push_back(std::move(e));
}

// The pointer goes into the fingers vector, so it must not be used after a finger is added or
// erased.
FingerState* FindFinger(InputState& s, int id) {
    for (auto& f : s.fingers)
        if (f.touch.fingerId == id) return &f;
    return nullptr;
}

// Applies one event; false when it has to wait for the next frame (its finger or button already changed
// state this frame).
using Blocked = std::set<std::pair<int, int>>;

// An event that has no effect, such as a stray move, also answers true, because false would keep
// it in the queue. The blocked set matters only to MouseMove.
bool Apply(InputState& s, const Event& e, const Blocked& blocked) {
    switch (e.kind) {
        case EventKind::TouchBegin: {
            FingerState* f = FindFinger(s, e.id);
            if (f && f->transitioned && f->touch.phase != TouchPhase::Began)
                return false;  // lifted this frame
            if (f) {           // already down (a lost release): treat as a move
                f->touch.position = e.position;
                return true;
            }
            FingerState nf;
            // The taken mark set by PollBetweenFrames reaches readers here, as takenEarly.
            nf.touch = {e.id, TouchPhase::Began, e.position, {}, e.taken};
            nf.frameStart = e.position;
            nf.transitioned = true;
            nf.fromMouse = e.mouse;
            s.fingers.push_back(nf);
            return true;
        }
        case EventKind::TouchMove: {
            FingerState* f = FindFinger(s, e.id);
            if (!f) return true;                                                      // stray move
            if (f->transitioned && f->touch.phase != TouchPhase::Began) return true;  // already lifted
            f->touch.position = e.position;
            return true;
        }
        case EventKind::TouchEnd:
        case EventKind::TouchCancel: {
            FingerState* f = FindFinger(s, e.id);
            if (!f) return true;
            // A second release after the finger was lifted answers true and is dropped.
            if (f->transitioned) return f->touch.phase != TouchPhase::Began;  // began this frame: end next
            // A cancel event carries no position, so the finger keeps its last one.
            if (e.kind == EventKind::TouchEnd) f->touch.position = e.position;
            f->touch.phase = e.kind == EventKind::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
            f->transitioned = true;
            return true;
        }
        case EventKind::MouseMove:
            // Mouse moves do not wait, so one can overtake a release that does. With press,
            // release and move in one frame, the release is blocked, and the check against blocked
            // keeps the finger where it was released from instead of dragging it along.
            s.mousePosition = e.position;
            // The mouse's finger follows it until its release is applied.
            for (auto& f : s.fingers)
                if (f.fromMouse && !(f.transitioned && f.touch.phase != TouchPhase::Began) &&
                    !blocked.count({0, f.touch.fingerId}))
                    f.touch.position = e.position;
            return true;
        case EventKind::ButtonDown: {
            ButtonState& b = s.buttons[e.id];
            if (b.up) return false;
            // A repeated press of a held key changes nothing, so down shows only for the first
            // one.
            if (!b.held) b.held = b.down = true;
            return true;
        }
        case EventKind::ButtonUp: {
            ButtonState& b = s.buttons[e.id];
            if (b.down) return false;
            // A release without a press is ignored, so up follows only a button that was held.
            if (b.held) {
                b.held = false;
                b.up = true;
            }
            return true;
        }
        case EventKind::Scroll:
            // Several wheel events in one frame add up.
            s.scroll = s.scroll + e.position;
            return true;
        case EventKind::Text:
            s.text += e.text;
            return true;
        case EventKind::CancelAll:
            return true;  // expanded by the caller
    }
    return true;
}

// Events of one finger or button keep their order: once one waits, the later ones wait too.
std::pair<int, int> Channel(const Event& e) {
    // The first number keeps finger 1 and button 1 apart. Group 2 holds the events that do not
    // wait.
    switch (e.kind) {
        case EventKind::TouchBegin:
        case EventKind::TouchMove:
        case EventKind::TouchEnd:
        case EventKind::TouchCancel:
            return {0, e.id};
        case EventKind::ButtonDown:
        case EventKind::ButtonUp:
            return {1, e.id};
        default:
            return {2, 0};
    }
}

void ExpandCancelAll(InputState& s, std::vector<Event>& out) {
    // A finger already lifted this frame gets a cancel too. Apply drops it, unless a new press of
    // that id is waiting: then the cancel queues behind the press and ends it a frame after it
    // shows Began.
    for (auto& f : s.fingers) out.push_back({EventKind::TouchCancel, f.touch.fingerId, {}, {}});
    for (auto& [code, b] : s.buttons)
        if (b.held || b.down) out.push_back({EventKind::ButtonUp, code, {}, {}});
}

}  // namespace

const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "?";
}

void Input::EnsureFrameHook() {
    // The flag lies outside InputState, so a reset does not lead to a second registration.
    static std::once_flag once;
    std::call_once(once,
                   [] { FrameHooks::Register(FramePhase::EarlyUpdate, "Input", [] { Input::Step(); }); });
}

void Input::SetEventPump(std::function<void()> pump) {
    EnsureFrameHook();
    State().pump = std::move(pump);
}

void Input::Step() {
    auto& s = State();
    // The pump runs before the queue is taken, so what it injects is applied in this same step.
    if (s.pump) {
        auto pump = s.pump;  // the pump may replace itself (the window closing)
        pump();
    }
    // Fingers lifted last frame are gone; the rest start the frame stationary.
    std::erase_if(s.fingers, [](const FingerState& f) {
        return f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled;
    });
    for (auto& f : s.fingers) {
        f.frameStart = f.touch.position;
        f.transitioned = false;
        // Without this a held finger would go on showing Began, with a zero delta, on later
        // frames.
        f.touch.phase = TouchPhase::Stationary;
        f.touch.takenEarly = false;
    }
    // Only the edges are cleared; held lasts until a release is applied.
    for (auto& [code, b] : s.buttons) b.down = b.up = false;
    s.scroll = {};
    s.text.clear();

    std::vector<Event> events = std::move(s.queue);
    s.queue.clear();
    // Focus lost since the last step (whoever reported it): every finger down by now is canceled.
    const bool focused = Engine::Focused();
    // Added only on the change from focused to unfocused, and after the queued events, so a finger
    // pressed just before the loss is canceled as well.
    if (s.wasFocused && !focused) events.push_back({EventKind::CancelAll, 0, {}, {}});
    s.wasFocused = focused;

    std::vector<Event> waiting;
    Blocked blocked;
    for (size_t i = 0; i < events.size(); ++i) {
        // A copy, because the insert below may move the vector's storage.
        Event e = events[i];
        if (e.kind == EventKind::CancelAll) {
            std::vector<Event> expanded;
            ExpandCancelAll(s, expanded);
            // The expanded events go right behind the CancelAll, so they apply before anything
            // queued after it.
            events.insert(events.begin() + static_cast<std::ptrdiff_t>(i) + 1, expanded.begin(),
                          expanded.end());
            continue;
        }
        const auto channel = Channel(e);
        if (channel.first != 2 && blocked.count(channel)) {
            waiting.push_back(std::move(e));
            continue;
        }
        if (!Apply(s, e, blocked)) {
            blocked.insert(channel);
            waiting.push_back(std::move(e));
        }
    }
    // Waiting events stay ahead of newer ones. Two taps of one finger queued together take four
    // steps: Began, Ended, Began, Ended.
    s.queue = std::move(waiting);

    s.touches.clear();
    for (auto& f : s.fingers) {
        Touch& t = f.touch;
        if (t.phase == TouchPhase::Began) {
            t.deltaPosition = {};
        } else {
            // The delta spans the whole step: from (10, 20) through (14, 20) to (15, 26) it is (5,
            // 6), and the phase becomes Moved. Moves that return to the start give zero and
            // Stationary. A lifted finger keeps its phase but still gets its last delta.
            t.deltaPosition = t.position - f.frameStart;
            if (!f.transitioned)
                t.phase = t.deltaPosition == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        s.touches.push_back(t);
    }
}

void Input::SetInputPump(std::function<void()> pump) {
    EnsureFrameHook();
    State().inputPump = std::move(pump);
}

int Input::AddTouchDownListener(TouchDownListener listener) {
    auto& s = State();
    const int handle = s.nextListener++;
    s.listeners.emplace_back(handle, std::move(listener));
    return handle;
}

// An unknown handle removes nothing.
void Input::RemoveTouchDownListener(int handle) {
    std::erase_if(State().listeners, [handle](const auto& l) { return l.first == handle; });
}

bool Input::HasTouchDownListeners() {
    return !State().listeners.empty();
}

void Input::PollBetweenFrames() {
    auto& s = State();
    if (s.inputPump) {
        // The copy keeps the running function alive if it calls SetInputPump.
        auto pump = s.inputPump;
        pump();
    }
    // Touch-downs stay unmarked here, so a listener added before the next step can still be
    // offered them.
    if (s.listeners.empty()) return;
    const double since = Time::SecondsSinceFrameStart();
    // Indexed access holds up if a listener injects events and the queue grows during the loop.
    for (size_t i = 0; i < s.queue.size(); ++i) {
        if (s.queue[i].kind != EventKind::TouchBegin || s.queue[i].offered) continue;
        // Set before the checks below, so a touch-down they rule out is not offered by a later
        // poll either.
        s.queue[i].offered = true;
        const int finger = s.queue[i].id;
        // Sure to show Began in the next step: the finger is not held and nothing of it waits before.
        if (const FingerState* f = FindFinger(s, finger);
            f && f->touch.phase != TouchPhase::Ended && f->touch.phase != TouchPhase::Canceled)
            continue;
        // With begin, end, begin queued for one free finger, the first begin is offered and the
        // second is not, since it has to wait for a later frame.
        bool before = false;
        for (size_t j = 0; j < i; ++j)
            if (s.queue[j].kind == EventKind::CancelAll || Channel(s.queue[j]) == std::make_pair(0, finger))
                before = true;
        if (before) continue;
        const Touch touch{finger, TouchPhase::Began, s.queue[i].position, {}, false};
        auto listeners = s.listeners;  // a listener may remove itself
        for (auto& [handle, listener] : listeners)
            if (listener && listener(touch, since)) {
                s.queue[i].taken = true;
                break;
            }
    }
}

int Input::TouchCount() {
    return static_cast<int>(State().touches.size());
}

// The reference points into the list that the next Step rebuilds; copy the touch to keep it
// longer.
const Touch& Input::GetTouch(int index) {
    auto& t = State().touches;
    assert(index >= 0 && index < static_cast<int>(t.size()));
    return t[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::Touches() {
    return State().touches;
}

Vec2 Input::MousePosition() {
    return State().mousePosition;
}

namespace {
// Uses find, so asking about a button adds no entry; one that was never pressed reads as all
// false.
ButtonState Button(int code) {
    auto& b = State().buttons;
    auto it = b.find(code);
    return it == b.end() ? ButtonState{} : it->second;
}
}  // namespace

bool Input::GetMouseButton(MouseButton button) {
    return Button(ButtonCode(button)).held;
}
bool Input::GetMouseButtonDown(MouseButton button) {
    return Button(ButtonCode(button)).down;
}
bool Input::GetMouseButtonUp(MouseButton button) {
    return Button(ButtonCode(button)).up;
}
Vec2 Input::MouseScrollDelta() {
    return State().scroll;
}

bool Input::GetKey(Key key) {
    return Button(ButtonCode(key)).held;
}
bool Input::GetKeyDown(Key key) {
    return Button(ButtonCode(key)).down;
}
bool Input::GetKeyUp(Key key) {
    return Button(ButtonCode(key)).up;
}
bool Input::BackKeyDown() {
    return GetKeyDown(Key::Escape) || GetKeyDown(Key::Back);
}
// The text behind the reference is cleared at the next Step.
const std::string& Input::InputString() {
    return State().text;
}

void Input::InjectTouchBegin(int fingerId, Vec2 position) {
    Queue({EventKind::TouchBegin, fingerId, position, {}});
}
void Input::InjectTouchMove(int fingerId, Vec2 position) {
    Queue({EventKind::TouchMove, fingerId, position, {}});
}
void Input::InjectTouchEnd(int fingerId, Vec2 position) {
    Queue({EventKind::TouchEnd, fingerId, position, {}});
}
void Input::InjectTouchCancel(int fingerId) {
    Queue({EventKind::TouchCancel, fingerId, {}, {}});
}

void Input::InjectTap(int fingerId, Vec2 position) {
    InjectTouchBegin(fingerId, position);
    InjectTouchEnd(fingerId, position);
}

void Input::InjectMouseMove(Vec2 position) {
    Queue({EventKind::MouseMove, 0, position, {}});
}

void Input::InjectMouseButton(MouseButton button, bool down, Vec2 position) {
    // The move goes first, so MousePosition already shows the click point in the frame where the
    // button changes.
    Queue({EventKind::MouseMove, 0, position, {}});
    Queue({down ? EventKind::ButtonDown : EventKind::ButtonUp, ButtonCode(button), position, {}});
    if (button != MouseButton::Left) return;
    if (down)
        Queue({EventKind::TouchBegin, MOUSE_FINGER_ID, position, {}, true});
    else
        Queue({EventKind::TouchEnd, MOUSE_FINGER_ID, position, {}});
}

void Input::InjectScroll(Vec2 delta) {
    Queue({EventKind::Scroll, 0, delta, {}});
}

void Input::InjectKey(Key key, bool down) {
    // Key::Count has the same code as the left mouse button, so letting it through would press
    // that button.
    if (key == Key::None || key == Key::Count) return;
    Queue({down ? EventKind::ButtonDown : EventKind::ButtonUp, ButtonCode(key), {}, {}});
}

void Input::InjectText(std::string_view utf8) {
    // The text is copied, since the event outlives the caller's view.
    if (!utf8.empty()) Queue({EventKind::Text, 0, {}, std::string(utf8)});
}

void Input::CancelAll() {
    // The fingers and buttons are looked up when Step reaches this event, not now, so presses
    // injected just before are covered.
    Queue({EventKind::CancelAll, 0, {}, {}});
}

}  // namespace engine
