/*
 * Checks coroutines that a component starts and the engine resumes frame by frame. A test hands a
 * Routine to host.StartCoroutine(), which runs it up to its first wait, then advances time with
 * RunFrames() and looks at counters or at the trace that Host records. Starting, stopping,
 * deactivation, destruction and exceptions are all observed through such side effects. The order
 * of calls matters, since whatever comes before the first wait has happened by the time
 * StartCoroutine() returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "tests/support/WorldFixture.h"

using engine::GameObject;
using engine::Routine;

namespace {

struct Host : engine::Component {
    std::vector<std::string> trace;
    // Tags each entry with the current frame, as in "a@0", so one list shows both the order of
    // events and their timing.
    void Mark(const std::string& what) { trace.push_back(what + "@" + std::to_string(engine::Time::FrameCount())); }
};

// Has nothing but an IsDone() method and no engine base class, to show that this alone makes a
// type awaitable.
struct Flag {
    bool done = false;
    bool IsDone() const { return done; }
};

class RoutineTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        hostPtr = &GameObject::Create("host").AddComponent<Host>();
    }
    Host* hostPtr = nullptr;
};
// Lets the tests write host as if it were a reference, though it is known only after SetUp(). The
// macro replaces that word in all code below, so no other variable may be called host; string
// literals are not affected.
#define host (*hostPtr)

}  // namespace

TEST_F(RoutineTest, EachKindOfWaitResumesOnTheRightFrame) {
    // 60 frames a second: 0.5 scaled seconds at time scale 0.5 take 60 frames.
    struct Case {
        const char* name;
        // The component comes in as a parameter because a coroutine copies its parameters into its
        // own frame, while lambda captures stay behind in the closure.
        std::function<Routine(Host*)> make;
        std::vector<std::string> expected;
        float timeScale = 1;
    };
    const std::vector<Case> cases = {
        {"next frame runs once per frame",
         [](Host* h) -> Routine {
             h->Mark("a");
             co_await engine::NextFrame{};
             h->Mark("b");
             co_await engine::NextFrame{};
             h->Mark("c");
         },
         {"a@0", "b@1", "c@2"}},
        {"scaled seconds follow the time scale",
         [](Host* h) -> Routine {
             co_await engine::Seconds{0.5f};
             h->Mark("scaled");
         },
         {"scaled@60"},
         0.5f},
        {"real seconds ignore the time scale",
         [](Host* h) -> Routine {
             // Half a second is 30 frames at 60 a second. The case uses a time scale of 0, under
             // which scaled time would not advance at all.
             co_await engine::RealSeconds{0.5f};
             h->Mark("real");
         },
         {"real@30"},
         0.0f},
        {"zero seconds still waits one frame",
         [](Host* h) -> Routine {
             co_await engine::Seconds{0};
             h->Mark("zero");
         },
         {"zero@1"}},
        {"a predicate already true does not wait",
         [](Host* h) -> Routine {
             // The predicate is tested before suspending, so the routine goes on in the frame it
             // started in.
             co_await engine::Until{[] { return true; }};
             h->Mark("now");
         },
         {"now@0"}},
        {"a nested routine runs at once and its caller resumes when it ends",
         [](Host* h) -> Routine {
             h->Mark("outer");
             co_await [](Host* hh) -> Routine {
                 hh->Mark("inner");
                 co_await engine::NextFrame{};
                 hh->Mark("inner end");
             }(h);
             // Runs in the same frame as the inner routine's last step; handing control back costs
             // no extra frame.
             h->Mark("outer end");
         },
         {"outer@0", "inner@0", "inner end@1", "outer end@1"}},
        {"a nested routine that never waits does not delay its caller",
         [](Host* h) -> Routine {
             co_await [](Host* hh) -> Routine {
                 hh->Mark("inner");
                 co_return;
             }(h);
             h->Mark("after");
         },
         {"inner@0", "after@0"}},
    };
    for (const auto& c : cases) {
        host.trace.clear();
        engine::Time::SetTimeScale(c.timeScale);
        host.StartCoroutine(c.make(&host));
        // 120 frames are twice the longest wait in the table, so each routine ends before the next
        // case starts.
        RunFrames(120);
        engine::Time::SetTimeScale(1);
        // Frame numbers are relative to the frame the routine started in.
        int base = engine::Time::FrameCount() - 120;
        std::vector<std::string> rel;
        for (auto& t : host.trace) {
            auto at = t.rfind('@');
            rel.push_back(t.substr(0, at + 1) + std::to_string(std::stoi(t.substr(at + 1)) - base));
        }
        EXPECT_EQ(rel, c.expected) << c.name;
    }
}

TEST_F(RoutineTest, WaitsOnAnythingThatIsDone) {
    Flag flag;
    bool resumed = false;
    // The addresses are arguments, not captures: this closure is a temporary that is gone before
    // the routine is resumed, and captured variables would go with it.
    host.StartCoroutine([](Flag* f, bool* r) -> Routine {
        co_await *f;
        *r = true;
    }(&flag, &resumed));
    RunFrames(5);
    EXPECT_FALSE(resumed);
    flag.done = true;
    RunFrames(1);
    EXPECT_TRUE(resumed);
}

TEST_F(RoutineTest, TenSimulatedMinutesRunQuickly) {
    int ticks = 0;
    host.StartCoroutine([](int* t) -> Routine {
        for (;;) {
            co_await engine::Seconds{1};
            ++*t;
        }
    }(&ticks));
    RunFrames(60 * 600);
    // 36000 frames at 60 a second are 600 seconds. One tick either way is allowed because summed
    // frame times are not exact.
    EXPECT_NEAR(ticks, 600, 1);
}

TEST_F(RoutineTest, StopByIdTagAndAll) {
    int a = 0, b = 0, c = 0;
    auto counter = [](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await engine::NextFrame{};
        }
    };
    auto id = host.StartCoroutine(counter(&a));
    host.StartCoroutine(counter(&b), "tagged");
    host.StartCoroutine(counter(&c));
    RunFrames(2);
    host.StopCoroutine(id);
    host.StopCoroutine("tagged");
    RunFrames(2);
    // Each counter adds one on starting, before its first wait, and one per frame after that: 1 +
    // 2 = 3 for the two stopped here, and 1 + 4 = 5 for the one left running.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 5);
    host.StopAllCoroutines();
    RunFrames(2);
    EXPECT_EQ(c, 5);
    EXPECT_EQ(host.RunningCoroutines(), 0u);
}

TEST_F(RoutineTest, RoutinesStopWhenTheObjectIsDeactivatedOrDestroyed) {
    int n = 0;
    auto counter = [](int* k) -> Routine {
        for (;;) {
            // Waits before counting, so starting adds nothing and two frames give exactly 2.
            co_await engine::NextFrame{};
            ++*k;
        }
    };
    host.StartCoroutine(counter(&n));
    RunFrames(2);
    host.GetGameObject().SetActive(false);
    RunFrames(2);
    EXPECT_EQ(n, 2);
    host.GetGameObject().SetActive(true);
    RunFrames(2);
    EXPECT_EQ(n, 2) << "a deactivated object's routines do not come back";
    // A nonzero id means the start was accepted: the reactivated object can run new routines. This
    // one is still at its first wait when the object is destroyed, so it never counts.
    EXPECT_NE(host.StartCoroutine(counter(&n)), 0u);
    GameObject::Destroy(host.GetGameObject());
    RunFrames(3);
    EXPECT_EQ(n, 2) << "an object marked for destruction runs no more routines";
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    host.GetGameObject().SetActive(false);
    // 0 is the id returned for a refused start.
    EXPECT_EQ(host.StartCoroutine([]() -> Routine { co_return; }()), 0u);
    EXPECT_TRUE(LogLines().Contains("inactive", engine::LogLevel::Error));
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndStartOthers) {
    int started = 0;
    host.StartCoroutine([](Host* h, int* s) -> Routine {
        co_await engine::NextFrame{};
        // The new routine runs to its first wait inside this call and sets the count to 1.
        h->StartCoroutine([](int* k) -> Routine {
            ++*k;
            co_await engine::NextFrame{};
            ++*k;
        }(s));
        // Stops the routine just started as well as the one making this call. The caller's frame
        // is still executing, so it has to stay alive until it reaches its next wait, where it
        // ends.
        h->StopAllCoroutines();
        co_await engine::NextFrame{};
        *s = 100;  // never reached
    }(&host, &started));
    RunFrames(5);
    EXPECT_EQ(started, 1);
}

TEST_F(RoutineTest, ExceptionsEndTheRoutineAndAreLoggedWithTheComponent) {
    bool after = false;
    host.StartCoroutine([](bool* a) -> Routine {
        co_await engine::NextFrame{};
        throw std::runtime_error("routine failed");
        *a = true;
    }(&after));
    RunFrames(3);
    EXPECT_FALSE(after);
    // The exception must not escape into the frame loop: the routine is dropped, and the log line
    // names the object it ran on.
    EXPECT_EQ(host.RunningCoroutines(), 0u);
    EXPECT_TRUE(LogLines().Contains("on 'host': routine failed", engine::LogLevel::Error));
}

TEST_F(RoutineTest, ANestedRoutinesExceptionReachesItsCaller) {
    std::string caught;
    host.StartCoroutine([](std::string* out) -> Routine {
        // The inner routine throws a frame later, when it is resumed by the engine and not by this
        // code. The exception still has to surface at the co_await for this try block to catch it.
        try {
            co_await []() -> Routine {
                co_await engine::NextFrame{};
                throw std::runtime_error("inner");
            }();
        } catch (const std::exception& e) {
            *out = e.what();
        }
    }(&caught));
    RunFrames(3);
    EXPECT_EQ(caught, "inner");
}
