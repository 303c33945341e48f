/*
 * Checks how injected touches, mouse, keys, text and scroll turn into per-frame input state.
 * Injecting only queues an event; the next frame's input step applies it, and the state then holds
 * until the following step. A finger shows at most one press or release per frame, and surplus
 * events wait for later frames, so quick taps are not lost. The later tests cover the path between
 * frames, where PollBetweenFrames offers waiting touch-downs to listeners early and the next frame
 * still shows them, marked as taken.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "platform/engine/TestLoop.h"
#include "tests/support/WorldFixture.h"

using engine::Input;
using engine::Key;
using engine::MouseButton;
using engine::TouchPhase;
using engine::Vec2;

namespace {

class InputTest : public testsupport::WorldFixture {
protected:
    // A clean world for the next case of a table, still in this test's data folder and on a manual clock.
    void Fresh() {
        // The data path and the clock are set after the reset, so they hold whatever the reset
        // does to such settings.
        engine::ResetWorld();
        engine::Paths::SetPersistentDataPath(DataDir());
        engine::Clock::SetCurrent(std::make_shared<engine::ManualClock>());
    }

    // This frame's touches as "id:Phase" joined by spaces, e.g. "1:Began 2:Moved".
    static std::string Phases() {
        // Touches are listed in the order the fingers went down, not by id, so the expected
        // strings depend on that order too.
        std::string out;
        for (const auto& t : Input::Touches()) {
            if (!out.empty()) out += ' ';
            out += std::to_string(t.fingerId) + ":" + engine::TouchPhaseName(t.phase);
        }
        return out;
    }
};

// Events fed before each frame, and the touches every frame must show.
struct Sequence {
    const char* name;
    std::vector<std::function<void()>> beforeFrame;  // one entry per frame; empty function = nothing
    std::vector<std::string> expected;
};

void Begin(int id, float x = 10) {
    Input::InjectTouchBegin(id, {x, 20});
}
void Move(int id, float x) {
    Input::InjectTouchMove(id, {x, 20});
}
void End(int id, float x = 10) {
    Input::InjectTouchEnd(id, {x, 20});
}

}  // namespace

TEST_F(InputTest, PhasesAcrossFrames) {
    // The cases share one rule: a finger goes through one press or release per frame and the rest
    // stays queued. Two taps at once therefore need four frames, Began, Ended, Began, Ended, and
    // the fifth is empty. Ended and Canceled are shown for one frame, after which the finger is
    // gone.
    const std::vector<Sequence> sequences = {
        {"press, hold, drag, release",
         {[] { Begin(1); }, {}, [] { Move(1, 30); }, {}, [] { End(1, 30); }, {}},
         {"1:Began", "1:Stationary", "1:Moved", "1:Stationary", "1:Ended", ""}},
        {"press and release inside one frame still shows both",
         {[] { Begin(1), End(1); }, {}, {}},
         {"1:Began", "1:Ended", ""}},
        {"two taps inside one frame become two taps over four frames",
         {[] { Begin(1), End(1), Begin(1), End(1); }, {}, {}, {}, {}},
         {"1:Began", "1:Ended", "1:Began", "1:Ended", ""}},
        {"release and press again inside one frame",
         {[] { Begin(1); }, [] { End(1), Begin(1); }, {}, {}},
         {"1:Began", "1:Ended", "1:Began", "1:Stationary"}},
        {"a move in the press frame keeps Began",
         {[] { Begin(1), Move(1, 50); }, {}},
         {"1:Began", "1:Stationary"}},
        {"fingers keep their own phases, in the order they went down",
         {[] { Begin(2), Begin(1); }, [] { End(2), Move(1, 40); }, [] { Begin(3); }, {}},
         {"2:Began 1:Began", "2:Ended 1:Moved", "1:Stationary 3:Began", "1:Stationary 3:Stationary"}},
        {"a cancel is shown once, then the finger is gone",
         {[] { Begin(4); }, [] { Input::InjectTouchCancel(4); }, {}},
         {"4:Began", "4:Canceled", ""}},
        {"moves and releases of unknown fingers are ignored",
         {[] { Move(7, 1), End(8); }, [] { Begin(7); }, [] { End(7), End(7); }, {}},
         {"", "7:Began", "7:Ended", ""}},
        {"a second press of a held finger is a move",
         {[] { Begin(1); }, [] { Begin(1, 60); }, {}},
         {"1:Began", "1:Moved", "1:Stationary"}},
    };
    for (const auto& seq : sequences) {
        SCOPED_TRACE(seq.name);
        // A finger still held at the end of one case, as in several of them, would otherwise show
        // up in the next.
        Fresh();
        ASSERT_EQ(seq.beforeFrame.size(), seq.expected.size());
        for (size_t frame = 0; frame < seq.beforeFrame.size(); ++frame) {
            // An empty std::function throws when called, so frames without events have to be
            // skipped.
            if (seq.beforeFrame[frame]) seq.beforeFrame[frame]();
            RunFrames(1);
            EXPECT_EQ(Phases(), seq.expected[frame]) << "frame " << frame;
        }
    }
}

TEST_F(InputTest, PositionsAndDeltas) {
    Input::InjectTouchBegin(3, {100, 200});
    RunFrames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{100, 200}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{0, 0}));

    Input::InjectTouchMove(3, {105, 190});
    Input::InjectTouchMove(3, {110, 180});
    RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{110, 180}));
    // The delta spans the whole frame, from (100, 200) to the last position (110, 180), and not
    // just the last of the two moves.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{10, -20}));

    RunFrames(1);
    // With no new move the delta returns to zero while the finger stays down.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{0, 0}));

    Input::InjectTouchEnd(3, {120, 180});
    RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{120, 180}));
    // A release carries a position as well, so the last stretch from x = 110 to 120 still counts
    // as movement in the Ended frame.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{10, 0}));
}

TEST_F(InputTest, StateHoldsForTheWholeFrameUntilTheNextStep) {
    Input::InjectTouchBegin(1, {5, 5});
    EXPECT_EQ(Input::TouchCount(), 0) << "events wait for the next frame's input step";
    RunFrames(1);
    Input::InjectTouchEnd(1, {5, 5});
    EXPECT_EQ(Phases(), "1:Began") << "an event injected mid-frame does not change this frame";
}

TEST_F(InputTest, LeftMouseButtonIsOneFinger) {
    Input::InjectMouseMove({50, 60});
    RunFrames(1);
    EXPECT_EQ(Input::MousePosition(), (Vec2{50, 60}));
    EXPECT_EQ(Input::TouchCount(), 0) << "hovering is not a touch";

    // The left button appears as finger 0 from press to release, in step with the mouse button
    // state.
    Input::InjectMouseButton(MouseButton::Left, true, {50, 60});
    RunFrames(1);
    EXPECT_EQ(Phases(), "0:Began");
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Left));
    EXPECT_TRUE(Input::GetMouseButton(MouseButton::Left));

    Input::InjectMouseMove({70, 40});
    RunFrames(1);
    EXPECT_EQ(Phases(), "0:Moved");
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{70, 40}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{20, -20}));
    EXPECT_FALSE(Input::GetMouseButtonDown(MouseButton::Left));
    EXPECT_TRUE(Input::GetMouseButton(MouseButton::Left));

    Input::InjectMouseButton(MouseButton::Left, false, {70, 40});
    RunFrames(1);
    EXPECT_EQ(Phases(), "0:Ended");
    EXPECT_TRUE(Input::GetMouseButtonUp(MouseButton::Left));
    // In the release frame the button already reads as up, although its finger is still listed as
    // Ended.
    EXPECT_FALSE(Input::GetMouseButton(MouseButton::Left));

    Input::InjectMouseMove({90, 90});
    RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);

    // Other buttons are buttons only.
    Input::InjectMouseButton(MouseButton::Right, true, {90, 90});
    RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Right));
}

TEST_F(InputTest, MouseClickInsideOneFrameIsNotLost) {
    Input::InjectMouseButton(MouseButton::Left, true, {10, 10});
    Input::InjectMouseMove({15, 10});
    Input::InjectMouseButton(MouseButton::Left, false, {15, 10});
    Input::InjectMouseMove({300, 300});  // after the release: must not drag the finger
    // The press and the move before the release fall into this frame; the release waits for the
    // next, so a whole click still gives one down frame and one up frame.
    RunFrames(1);
    EXPECT_EQ(Phases(), "0:Began");
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Left));
    EXPECT_FALSE(Input::GetMouseButtonUp(MouseButton::Left));
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{15, 10}));
    RunFrames(1);
    EXPECT_EQ(Phases(), "0:Ended");
    // The position stays at the release point even though the pointer has since gone to (300,
    // 300).
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{15, 10}));
    EXPECT_TRUE(Input::GetMouseButtonUp(MouseButton::Left));
    EXPECT_FALSE(Input::GetMouseButtonDown(MouseButton::Left));
    RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(MouseButton::Left));
}

TEST_F(InputTest, BackKey) {
    struct Case {
        const char* name;
        Key key;
        bool releaseInSameFrame;
        bool isBack;
    };
    // Escape and the phone's back key count equally as back. The third case checks that a tap
    // shorter than a frame is still seen.
    const Case cases[] = {
        {"escape", Key::Escape, false, true},
        {"phone back key", Key::Back, false, true},
        {"escape tapped inside one frame", Key::Escape, true, true},
        {"another key", Key::Return, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // An idle frame first shows that back is not reported before any key is pressed.
        RunFrames(1);
        EXPECT_FALSE(Input::BackKeyDown());
        Input::InjectKey(c.key, true);
        if (c.releaseInSameFrame) Input::InjectKey(c.key, false);
        RunFrames(1);
        EXPECT_EQ(Input::BackKeyDown(), c.isBack);
        EXPECT_TRUE(Input::GetKeyDown(c.key));
        // Even when the release is already queued, the key reads as held in this frame.
        EXPECT_TRUE(Input::GetKey(c.key));
        RunFrames(1);
        EXPECT_FALSE(Input::BackKeyDown()) << "only in the frame it went down";
        // A key released within its first frame comes up one frame later, so GetKey and GetKeyUp
        // are opposites here: a tapped key is up now, and an untouched one is still held.
        EXPECT_EQ(Input::GetKey(c.key), !c.releaseInSameFrame);
        EXPECT_EQ(Input::GetKeyUp(c.key), c.releaseInSameFrame);
    }
}

TEST_F(InputTest, FocusLossCancelsTouchesAndReleasesKeys) {
    Input::InjectTouchBegin(1, {1, 1});
    Input::InjectMouseButton(MouseButton::Left, true, {2, 2});
    Input::InjectKey(Key::Space, true);
    // The second frame moves both touches from Began to Stationary, so the cancel below meets
    // fingers that are already held.
    RunFrames(2);
    ASSERT_EQ(Phases(), "1:Stationary 0:Stationary");

    Input::InjectTouchBegin(2, {3, 3});  // goes down in the frame focus is lost
    engine::Engine::SetFocused(false);
    RunFrames(1);
    // Fingers 1 and 0 were held and are canceled at once. Finger 2 has yet to show its Began, so
    // its cancel waits a frame, as a finger changes phase once per frame.
    EXPECT_EQ(Phases(), "1:Canceled 0:Canceled 2:Began");
    EXPECT_FALSE(Input::GetMouseButton(MouseButton::Left));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));

    // The late release from the system does not bring the finger back.
    Input::InjectMouseButton(MouseButton::Left, false, {2, 2});
    RunFrames(1);
    EXPECT_EQ(Phases(), "2:Canceled") << "a finger that began in that frame is canceled next";
    RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);

    engine::Engine::SetFocused(true);
    Input::InjectTap(5, {4, 4});
    // A tap is a press and a release, so its Ended shows in the second frame; this proves that
    // input works again once focus is back.
    RunFrames(2);
    EXPECT_EQ(Phases(), "5:Ended");
}

TEST_F(InputTest, TextAndScrollLastOneFrame) {
    Input::InjectText("a");
    // These two bytes are one character in UTF-8. Texts of one frame are joined in order, and
    // scroll steps are summed: 1 + 2 = 3.
    Input::InjectText("\xc3\xa9");
    Input::InjectScroll({0, 1});
    Input::InjectScroll({0, 2});
    RunFrames(1);
    EXPECT_EQ(Input::InputString(), "a\xc3\xa9");
    EXPECT_EQ(Input::MouseScrollDelta(), (Vec2{0, 3}));
    RunFrames(1);
    EXPECT_EQ(Input::InputString(), "");
    EXPECT_EQ(Input::MouseScrollDelta(), (Vec2{0, 0}));
}

TEST_F(InputTest, ResetClearsTouchesAndQueue) {
    Input::InjectTouchBegin(1, {1, 1});
    RunFrames(1);
    // This touch is still queued when the reset comes, while finger 1 is already visible; neither
    // may survive.
    Input::InjectTouchBegin(2, {1, 1});
    Fresh();
    RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
}

// Touch-downs handed over between frames: which are offered, what the listener sees, and how the next
// frame shows them.
TEST_F(InputTest, TouchDownsBetweenFramesGoToTheListenerOnce) {
    struct Case {
        const char* name;
        std::function<void()> beforeFrame;  // the frame before the events
        std::function<void()> events;       // arriving between frames
        std::string offered;                // fingers the listener saw, e.g. "1 2"
        std::string nextFrame;              // the next frame's touches, "id:Phase" with "*" when taken early
    };
    // A press is offered only if it can show as Began in the next frame. A finger that is still
    // down, or whose release is queued ahead of the press, cannot do that, so those cases offer
    // nothing.
    const std::vector<Case> cases = {
        {"a new finger", {}, [] { Begin(1); }, "1", "1:Began*"},
        {"two new fingers, in order", {}, [] { Begin(2), Begin(1); }, "2 1", "2:Began* 1:Began*"},
        {"one finger lifted, another going down", [] { Begin(1); }, [] { End(1), Begin(3); },
         "3", "1:Ended 3:Began*"},
        {"a held finger's second press is a move, not offered", [] { Begin(1); }, [] { Begin(1, 60); }, "",
         "1:Moved"},
        {"a press queued behind its own finger's release waits for the frames", [] { Begin(1); },
         [] { End(1), Begin(1); }, "", "1:Ended"},
        {"moves and releases are not offered", [] { Begin(1); }, [] { Move(1, 40), End(1); }, "", "1:Ended"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        std::string offered;
        // The lambda refers to a string that dies with this pass, so no later touch-down may reach
        // it; the next pass begins with Fresh. Returning true takes the touch, which sets
        // takenEarly.
        Input::AddTouchDownListener([&](const engine::Touch& t, double) {
            if (!offered.empty()) offered += ' ';
            offered += std::to_string(t.fingerId);
            EXPECT_EQ(t.phase, TouchPhase::Began);
            return true;
        });
        if (c.beforeFrame) c.beforeFrame();
        RunFrames(1);
        // Drops whatever the setup frame may have offered, so that only the events between the
        // frames are compared.
        offered.clear();
        c.events();
        Input::PollBetweenFrames();
        Input::PollBetweenFrames();  // nothing is offered twice
        EXPECT_EQ(offered, c.offered);
        // Being taken early does not remove a touch from the frame: it appears here with its
        // normal phase, plus the mark.
        RunFrames(1);
        std::string shown;
        for (const auto& t : Input::Touches()) {
            if (!shown.empty()) shown += ' ';
            shown += std::to_string(t.fingerId) + ":" + engine::TouchPhaseName(t.phase) + (t.takenEarly ? "*" : "");
        }
        EXPECT_EQ(shown, c.nextFrame);
        RunFrames(1);
        for (const auto& t : Input::Touches()) EXPECT_FALSE(t.takenEarly) << "only its first frame is marked";
    }
}

TEST_F(InputTest, TouchDownListenersInOrderWithTheTimeSinceTheFrame) {
    std::vector<std::string> calls;
    double seen = -1;
    // Returning false leaves the touch to the next listener. The returned number is the handle for
    // removing this listener later.
    const int first = Input::AddTouchDownListener([&](const engine::Touch&, double seconds) {
        calls.push_back("first");
        seen = seconds;
        return false;
    });
    Input::AddTouchDownListener([&](const engine::Touch& t, double) {
        calls.push_back("second");
        return t.position.x > 50;  // takes only the right half
    });
    EXPECT_TRUE(Input::HasTouchDownListeners());
    RunFrames(1);
    Clock().Advance(0.004);  // 4 ms into the wait for the next frame
    Begin(1, 10);
    Begin(2, 80);
    Input::PollBetweenFrames();
    // Each touch goes through the listeners in the order they were added before the next touch is
    // offered, hence alternating names rather than two of each in a row.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first", "second"}));
    // The manual clock moved 4 ms after the frame and nothing else moved it, so the listener must
    // be told 0.004 seconds.
    EXPECT_NEAR(seen, 0.004, 1e-9);
    RunFrames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_FALSE(Input::GetTouch(0).takenEarly) << "nobody took the left one";
    EXPECT_TRUE(Input::GetTouch(1).takenEarly);

    // Removing one listener must leave the other in place and working.
    Input::RemoveTouchDownListener(first);
    calls.clear();
    Begin(3, 90);
    Input::PollBetweenFrames();
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

TEST_F(InputTest, BetweenFramesOnlyTheInputPumpRuns) {
    int framePumps = 0, inputPumps = 0;
    // Two separate hooks: the event pump belongs to the frame, the input pump to the polls between
    // frames. The counters show which one ran.
    Input::SetEventPump([&] { ++framePumps; });
    Input::SetInputPump([&] {
        ++inputPumps;
        Begin(5);  // what the window's input pump would queue
    });
    bool taken = false;
    // Stores the comparison in taken and returns it, so the listener accepts finger 5 only.
    Input::AddTouchDownListener([&](const engine::Touch& t, double) { return taken = t.fingerId == 5; });
    Input::PollBetweenFrames();
    EXPECT_EQ(inputPumps, 1);
    EXPECT_EQ(framePumps, 0);
    EXPECT_TRUE(taken);
    // Cleared so that the press shown by the next frame can only be the one queued during the
    // poll.
    Input::SetInputPump({});
    RunFrames(1);
    EXPECT_EQ(framePumps, 1);
    EXPECT_EQ(Phases(), "5:Began");
}

TEST_F(InputTest, FrameLoopReadsTouchDownsWhileItWaits) {
    // Real time: the loop's wait between frames, with a touch arriving 5 ms into a 40 ms wait.
    const auto start = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::duration> handed;
    bool sent = false;
    // The pump is called repeatedly during the wait, so the flag keeps it from pressing more than
    // once.
    Input::SetInputPump([&] {
        if (!sent && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(5)) {
            sent = true;
            Begin(1);
        }
    });
    Input::AddTouchDownListener([&](const engine::Touch&, double) {
        handed = std::chrono::steady_clock::now() - start;
        return true;
    });
    // The argument is the point in time at which the next frame is due, not a length of time.
    engine::Engine::WaitForNextFrame(start + std::chrono::milliseconds(40));
    ASSERT_TRUE(handed.has_value());
    // The touch arrives after about 5 ms, so the 30 ms limit leaves room for a slow machine while
    // still telling a handover during the wait from one at its end.
    EXPECT_LT(*handed, std::chrono::milliseconds(30)) << "handed over during the wait, not after it";
    // Handing over a touch must not cut the wait short.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
    // The pump refers to locals of this test, so it is removed before they go out of scope.
    Input::SetInputPump({});
}
