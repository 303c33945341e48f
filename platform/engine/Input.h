#pragma once
// Touches, mouse, keys and typed text, sampled once per frame (FramePhase::EarlyUpdate, before Start
// and Update), so every reader sees the same state for the whole frame.
//
// Coordinates: screen pixels of the window's drawable area, origin at the bottom-left corner, y up.
// A mouse position is the pixel's corner: x = column, y = height - 1 - row (row counted from the top).
//
// Events arrive from the window's SDL event pump or from tests (Inject*); both take the same path: they
// queue up and are applied at the next frame's input step, in order. Phases per finger:
//   Began       the frame the finger went down
//   Moved       held, and its position changed since the last frame
//   Stationary  held, not moved
//   Ended       the frame it was lifted (the touch is gone the frame after)
//   Canceled    the frame the system took it away (focus loss); gone the frame after
// A finger shows at most one of Began / Ended / Canceled per frame: a press and a release inside one
// frame show Began, then Ended on the next frame, so no tap is lost. Keys and mouse buttons follow the
// same rule (down in one frame, up in the next).
//
// The left mouse button is also the finger MOUSE_FINGER_ID; touch-screen fingers get the lowest free id
// from 1 up. Losing focus cancels every touch and releases every key and button.
//
// Between frames: while touch-down listeners are registered, the frame loop keeps reading input while it
// waits for the next frame (PollBetweenFrames: the window's input events only, in short slices), and a
// finger going down is handed at once to the listeners, with the real seconds since the current frame
// began. A listener that answers true has dealt with it: the touch still shows Began in the next frame,
// marked takenEarly, so its taker does not judge it twice; everyone else reads it as before. Only a
// touch-down that is sure to show Began in the next frame is handed over (its finger is not held, and
// nothing of that finger waits before it).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* TouchPhaseName(TouchPhase phase);

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Canceled;
    Vec2 position;       // screen pixels, y up
    Vec2 deltaPosition;  // since the last frame (zero in the frame it began)
    bool takenEarly = false;  // Began only: a touch-down listener dealt with it between frames
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

// The keys the system reads. Back is the phone's back key (SDL's AC_BACK); Escape stands in for it.
enum class Key {
    None = 0,
    Escape,
    Back,
    Return,
    Space,
    Backspace,
    Tab,
    Delete,
    BackQuote,
    Left,
    Right,
    Up,
    Down,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

class Input {
public:
    static constexpr int MOUSE_FINGER_ID = 0;

    // --- Touches this frame, in the order the fingers went down ---
    static int TouchCount();
    static const Touch& GetTouch(int index);  // 0 <= index < TouchCount()
    static const std::vector<Touch>& Touches();

    // --- Mouse ---
    static Vec2 MousePosition();
    static bool GetMouseButton(MouseButton button);      // held
    static bool GetMouseButtonDown(MouseButton button);  // went down this frame
    static bool GetMouseButtonUp(MouseButton button);    // went up this frame
    static Vec2 MouseScrollDelta();                      // wheel this frame; y > 0 away from the user

    // --- Keys and text ---
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // Escape or the phone's back key went down this frame.
    static bool BackKeyDown();
    // UTF-8 text typed this frame.
    static const std::string& InputString();

    // --- Event feed: the window's pump and tests. Applied at the next input step. ---
    static void InjectTouchBegin(int fingerId, Vec2 position);
    static void InjectTouchMove(int fingerId, Vec2 position);
    static void InjectTouchEnd(int fingerId, Vec2 position);
    static void InjectTouchCancel(int fingerId);
    // A finger down and up at one point (Began, then Ended the frame after).
    static void InjectTap(int fingerId, Vec2 position);
    static void InjectMouseMove(Vec2 position);
    // The left button also begins / ends the finger MOUSE_FINGER_ID (mouse moves while it is held move it).
    static void InjectMouseButton(MouseButton button, bool down, Vec2 position);
    static void InjectScroll(Vec2 delta);
    static void InjectKey(Key key, bool down);
    static void InjectText(std::string_view utf8);
    // Every finger Canceled, every key and button released (focus loss does this by itself).
    static void CancelAll();

    // Runs at the start of every input step, before queued events are applied: the window's SDL pump.
    static void SetEventPump(std::function<void()> pump);
    // Between frames: the window's pump of input events alone (window and quit events wait for the
    // frame's pump).
    static void SetInputPump(std::function<void()> pump);

    // --- Touch-downs as they arrive (see above) ---
    using TouchDownListener = std::function<bool(const Touch& touch, double secondsSinceFrameStart)>;
    // Listeners are asked in the order they were added, until one takes the touch. Answers a handle.
    static int AddTouchDownListener(TouchDownListener listener);
    static void RemoveTouchDownListener(int handle);
    static bool HasTouchDownListeners();
    // Reads the window's input events and hands touch-downs not yet offered to the listeners.
    static void PollBetweenFrames();

    // The input step; the frame hook calls it. Registers that hook on first use of Input.
    static void Step();
    static void EnsureFrameHook();
};

}  // namespace engine
