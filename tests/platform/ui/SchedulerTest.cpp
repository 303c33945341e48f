/*
 * Checks the task scheduler by running engine frames of 1/60 s and comparing step counts and frame
 * stamps with expected ones. Small endless routines mark a shared trace or counter, and the tests
 * start them in the update, late update or slow tick segment. A task takes its first step inside
 * RunTask, so a counter reads 1 before a frame has run, and expected counts are that 1 plus the
 * later steps. Shared pointers let a test read results after the task, its scheduler or its object
 * is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Time.h"
#include "platform/ui/Scheduler.h"
#include "platform/ui/SchedulerComponent.h"
#include "tests/support/WorldFixture.h"

using engine::GameObject;
using engine::Routine;
using ui::Scheduler;
using ui::Segment;

namespace {

using Trace = std::vector<std::string>;

std::string At(const std::string& what) {
    return what + "@" + std::to_string(engine::Time::FrameCount());
}

// Marks every step until killed.
Routine Ticker(std::shared_ptr<Trace> trace, std::string name) {
    for (;;) {
        trace->push_back(At(name));
        co_await engine::NextFrame{};
    }
}

// The increment comes before the wait, so after RunTask and 10 update frames n holds 11. The
// routine owns a share of n, which keeps it valid for as long as the routine exists.
Routine Counter(std::shared_ptr<int> n) {
    for (;;) {
        ++*n;
        co_await engine::NextFrame{};
    }
}

struct Recorder : engine::Component {
    std::shared_ptr<Trace> trace;
    void Update() override { trace->push_back(At("component update")); }
    void LateUpdate() override { trace->push_back(At("component late")); }
};

class SchedulerTest : public testsupport::WorldFixture {};

}  // namespace

TEST_F(SchedulerTest, SegmentsRunAroundTheComponentsOfEachFrame) {
    auto trace = std::make_shared<Trace>();
    // Moves the frame count to 1 first, so the steps taken inside RunTask are stamped @1 and stand
    // apart from those of frames 2 and 3.
    RunFrames(1);
    GameObject::Create("recorder").AddComponent<Recorder>().trace = trace;
    auto& s = Scheduler::Default();
    s.RunTask(Ticker(trace, "update task"), Segment::Update);
    s.RunTask(Ticker(trace, "late task"), Segment::LateUpdate);
    RunFrames(2);
    const Trace expected = {
        "update task@1", "late task@1",  // each runs at once, inside RunTask
        "update task@2", "component update@2", "component late@2", "late task@2",
        "update task@3", "component update@3", "component late@3", "late task@3",
    };
    EXPECT_EQ(*trace, expected);
}

// Each row gives the ticks expected after a run of frames. An interval of 2 s over 239 frames,
// about 3.98 s, gives one tick because the second is due at frame 240; at time scale 0.5, 120
// frames are one scaled second and give one tick.
TEST_F(SchedulerTest, SlowTickComesEveryIntervalOfItsClock) {
    struct Case {
        const char* name;
        double interval;  // 0: the default
        bool scaled;
        float timeScale;
        int frames;  // of 1/60 s
        int ticks;
    };
    const std::vector<Case> cases = {
        {"one second by default: 59 frames are not enough", 0, false, 1, 59, 0},
        {"one second by default: 60 frames give exactly one", 0, false, 1, 60, 1},
        {"one second, ten seconds", 0, false, 1, 600, 10},
        {"half a second", 0.5, false, 1, 120, 4},
        {"two seconds", 2, false, 1, 239, 1},
        {"real time ignores a stopped clock", 0, false, 0, 120, 2},
        {"scaled time follows the time scale", 0, true, 0.5f, 120, 1},
        {"scaled time stops with the time scale", 0, true, 0, 600, 0},
    };
    for (const auto& c : cases) {
        engine::Time::SetTimeScale(c.timeScale);
        auto s = Scheduler::CreateInstance();
        if (c.interval > 0) s->SetSlowTickInterval(c.interval);
        s->SetSlowTickScaled(c.scaled);
        auto steps = std::make_shared<int>(0);
        s->RunTask(Counter(steps), Segment::SlowTick);
        RunFrames(c.frames);
        EXPECT_EQ(static_cast<int>(s->SlowTicks()), c.ticks) << c.name;
        EXPECT_EQ(*steps, 1 + c.ticks) << c.name << ": the first step runs at once, then one per tick";
    }
}

// Half a second passes, then five more in one frame. One tick stands for all the time missed, and
// the next is due a full interval after it: on the old one-second grid a tick would have come 30
// frames later, within the 59 that must have none.
TEST_F(SchedulerTest, SlowTickAfterAStallComesOnceAndThenOnItsInterval) {
    auto s = Scheduler::CreateInstance();
    RunFrames(30);
    Clock().Advance(5);  // a five-second stall
    engine::Engine::Frame();
    EXPECT_EQ(s->SlowTicks(), 1u);
    RunFrames(59);
    EXPECT_EQ(s->SlowTicks(), 1u);
    RunFrames(1);
    EXPECT_EQ(s->SlowTicks(), 2u);
}

TEST_F(SchedulerTest, SecondsInTheSlowSegmentEndAtATick) {
    auto s = Scheduler::CreateInstance();
    auto doneAt = std::make_shared<int>(-1);
    // The result pointer is passed as an argument, not captured. Coroutine parameters are copied
    // into the coroutine's frame, while captures live in the lambda object, a temporary that is
    // gone at the end of this statement, before the routine resumes.
    s->RunTask(
        [](std::shared_ptr<int> at) -> Routine {
            co_await engine::Seconds{1.5f};
            *at = engine::Time::FrameCount();
        }(doneAt),
        Segment::SlowTick);
    RunFrames(150);
    EXPECT_EQ(*doneAt, 120);  // 1.5 s have passed at frame 90; the next tick is at 2 s
}

TEST_F(SchedulerTest, InstancesAreIndependent) {
    auto a = Scheduler::CreateInstance();
    auto b = Scheduler::CreateInstance();
    auto na = std::make_shared<int>(0), nb = std::make_shared<int>(0), nd = std::make_shared<int>(0);
    auto ha = a->RunTask(Counter(na));
    b->RunTask(Counter(nb), Segment::SlowTick);
    Scheduler::Default().RunTask(Counter(nd));
    // Set after the task was started; the new interval still applies to it and gives ticks at 0.5
    // s and 1 s.
    b->SetSlowTickInterval(0.5);

    RunFrames(10);
    a.reset();  // killing an instance kills its tasks only
    EXPECT_FALSE(ha.IsRunning());
    RunFrames(50);
    EXPECT_EQ(*na, 11);
    EXPECT_EQ(*nb, 3);  // at once, 0.5 s, 1 s
    EXPECT_EQ(*nd, 61);
    ha.Kill();  // a handle outlives its scheduler
}

TEST_F(SchedulerTest, KillByHandleAndByTag) {
    auto& s = Scheduler::Default();
    auto other = Scheduler::CreateInstance();
    auto n1 = std::make_shared<int>(0), n2 = std::make_shared<int>(0), n3 = std::make_shared<int>(0),
         n4 = std::make_shared<int>(0);
    auto h1 = s.RunTask(Counter(n1), Segment::Update, "popup");
    s.RunTask(Counter(n2), Segment::SlowTick, "popup");
    auto h3 = s.RunTask(Counter(n3), Segment::LateUpdate, "countdown");
    auto h4 = other->RunTask(Counter(n4), Segment::Update, "popup");
    EXPECT_EQ(s.TaskCount("popup"), 2);

    EXPECT_FALSE(s.KillTask(h4)) << "a handle of another instance is not this instance's to kill";
    EXPECT_TRUE(h4.IsRunning());
    EXPECT_FALSE(s.IsRunning(h4));

    EXPECT_EQ(s.KillTasks("popup"), 2);
    EXPECT_FALSE(h1.IsRunning());
    EXPECT_TRUE(s.IsRunning(h3));
    EXPECT_TRUE(s.KillTask(h3));
    EXPECT_FALSE(s.KillTask(h3));
    RunFrames(120);
    EXPECT_EQ(*n1 + *n2 + *n3, 3);  // each only its first step
    EXPECT_EQ(*n4, 121);
    EXPECT_EQ(
        s.TaskCount(Segment::Update) + s.TaskCount(Segment::SlowTick) + s.TaskCount(Segment::LateUpdate), 0);
}

TEST_F(SchedulerTest, TasksKillTasksFromInside) {
    auto& s = Scheduler::Default();
    auto n = std::make_shared<int>(0);
    auto self = std::make_shared<ui::TaskHandle>();
    // Kills itself on its third step, and kills a sibling by tag on its first.
    auto other = std::make_shared<int>(0);
    s.RunTask(Counter(other), Segment::Update, "sibling");
    *self = s.RunTask([](std::shared_ptr<int> count, std::shared_ptr<ui::TaskHandle> me) -> Routine {
        for (;;) {
            if (++*count == 1) Scheduler::Default().KillTasks("sibling");
            // The handle is assigned after RunTask returns, so it does not refer to this task
            // during the first step. By the third step, in frame 2, it does. The code after Kill
            // still runs up to the co_await, and the routine is not resumed from there.
            if (*count == 3) me->Kill();
            co_await engine::NextFrame{};
        }
    }(n, self));
    RunFrames(10);
    EXPECT_EQ(*n, 3);
    EXPECT_EQ(*other, 1);
    EXPECT_FALSE(self->IsRunning());

    // A task that kills its own instance ends with it.
    auto owned = std::make_shared<std::unique_ptr<Scheduler>>(Scheduler::CreateInstance());
    auto steps = std::make_shared<int>(0);
    (*owned)->RunTask([](std::shared_ptr<std::unique_ptr<Scheduler>> o, std::shared_ptr<int> k) -> Routine {
        // Waiting a frame lets RunTask return before the scheduler is destroyed. The reset then
        // happens while that scheduler is stepping this very task, and the second increment must
        // not be reached.
        co_await engine::NextFrame{};
        ++*k;
        o->reset();
        co_await engine::NextFrame{};
        ++*k;
    }(owned, steps));
    RunFrames(5);
    EXPECT_EQ(*steps, 1);
}

TEST_F(SchedulerTest, ATaskStartedByATaskRunsAtOnceThenFromTheNextFrame) {
    auto trace = std::make_shared<Trace>();
    Scheduler::Default().RunTask([](std::shared_ptr<Trace> t) -> Routine {
        // Puts the start of the child inside a frame's stepping. The child runs at once, between
        // the two parent marks, and must not be stepped again in that frame: its next mark is @2.
        co_await engine::NextFrame{};
        t->push_back(At("parent"));
        Scheduler::Default().RunTask(Ticker(t, "child"));
        t->push_back(At("parent after start"));
    }(trace));
    RunFrames(3);
    const Trace expected = {"parent@1", "child@1", "parent after start@1", "child@2", "child@3"};
    EXPECT_EQ(*trace, expected);
}

TEST_F(SchedulerTest, TasksGoOnWhenTheObjectThatStartedThemIsDeactivated) {
    struct Screen : engine::Component {
        std::shared_ptr<int> own = std::make_shared<int>(0);
        std::shared_ptr<int> scheduled = std::make_shared<int>(0);
        void Start() override {
            StartCoroutine(Counter(own));
            Scheduler::Default().RunTask(Counter(scheduled));
        }
    };
    auto& screen = GameObject::Create("screen").AddComponent<Screen>();
    RunFrames(5);
    // Takes shares of the counters, because the component and its members go when the object is
    // destroyed below, while a count is still read afterwards.
    auto own = screen.own, scheduled = screen.scheduled;
    int ownBefore = *own, scheduledBefore = *scheduled;
    screen.GetGameObject().SetActive(false);
    RunFrames(10);
    EXPECT_EQ(*own, ownBefore) << "the component's own routine stops with its object";
    EXPECT_EQ(*scheduled, scheduledBefore + 10);
    GameObject::Destroy(screen.GetGameObject());
    RunFrames(2);
    EXPECT_EQ(*scheduled, scheduledBefore + 12) << "the scheduler's task outlives the object";
}

// One step at once, one tick while active and one while inactive make 3, so deactivation does not
// pause the component's scheduler. After the destruction two more seconds add nothing.
TEST_F(SchedulerTest, ASchedulerComponentKeepsItsTasksUntilItsObjectIsDestroyed) {
    auto& owner = GameObject::Create("LivesManager");
    auto& timing = owner.AddComponent<ui::SchedulerComponent>();
    timing.Instance().SetSlowTickInterval(1);
    auto n = std::make_shared<int>(0);
    auto h = timing.Instance().RunTask(Counter(n), Segment::SlowTick);
    RunFrames(60);
    owner.SetActive(false);
    RunFrames(60);
    EXPECT_EQ(*n, 3);
    GameObject::Destroy(owner);
    RunFrames(120);
    EXPECT_EQ(*n, 3);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(SchedulerTest, AThrowingTaskIsLoggedAndEndsAlone) {
    auto& s = Scheduler::Default();
    auto n = std::make_shared<int>(0);
    s.RunTask(Counter(n));
    auto late = s.RunTask(
        []() -> Routine {
            co_await engine::Seconds{0.1f};
            throw std::runtime_error("bad step");
        }(),
        Segment::Update, "boom");
    auto early = s.RunTask([]() -> Routine {
        throw std::runtime_error("bad start");
        // Not reached, but it makes the lambda a coroutine. Without it the lambda would throw when
        // called, before RunTask had a routine to run.
        co_return;
    }());
    EXPECT_FALSE(early.IsRunning());
    EXPECT_TRUE(LogLines().Contains("Exception in scheduler task: bad start", engine::LogLevel::Error));
    EXPECT_TRUE(late.IsRunning());
    RunFrames(10);
    EXPECT_FALSE(late.IsRunning());
    EXPECT_TRUE(LogLines().Contains("Exception in scheduler task 'boom': bad step", engine::LogLevel::Error));
    EXPECT_EQ(*n, 11);

    // A nested routine's exception reaches the task, which ends.
    auto nested = s.RunTask([]() -> Routine {
        co_await []() -> Routine {
            co_await engine::NextFrame{};
            throw std::logic_error("inner");
        }();
    }());
    RunFrames(2);
    EXPECT_FALSE(nested.IsRunning());
    EXPECT_TRUE(LogLines().Contains("inner", engine::LogLevel::Error));
}

// Half a second at time scale 0.5 takes one real second, 60 frames; with the last argument true
// the scale is ignored and it takes 30. The callbacks write to locals by reference, and both have
// run before the test returns.
TEST_F(SchedulerTest, CallDelayedUsesScaledOrRealSeconds) {
    auto& s = Scheduler::Default();
    int scaledAt = -1, realAt = -1;
    engine::Time::SetTimeScale(0.5f);
    s.CallDelayed(0.5, [&] { scaledAt = engine::Time::FrameCount(); });
    s.CallDelayed(
        0.5, [&] { realAt = engine::Time::FrameCount(); }, true);
    RunFrames(90);
    EXPECT_EQ(scaledAt, 60);
    EXPECT_EQ(realAt, 30);
}

TEST_F(SchedulerTest, APausedTaskSkipsItsStepsUntilResumed) {
    auto& s = Scheduler::Default();
    auto n = std::make_shared<int>(0);
    auto h = s.RunTask(Counter(n));
    RunFrames(5);
    s.PauseTask(h);
    EXPECT_TRUE(h.IsPaused());
    RunFrames(5);
    // 1 + 5 steps. The five paused frames are not made up later: five frames after resuming give
    // 11.
    EXPECT_EQ(*n, 6);
    EXPECT_TRUE(h.IsRunning());
    s.ResumeTask(h);
    RunFrames(5);
    EXPECT_EQ(*n, 11);
}

TEST_F(SchedulerTest, ResetKillsTasksAndRestoresTheDefaultInstance) {
    auto& s = Scheduler::Default();
    s.SetSlowTickInterval(5);
    auto n = std::make_shared<int>(0);
    auto h = s.RunTask(Counter(n));
    RunFrames(3);
    engine::ResetWorld();
    engine::Clock::SetCurrent(std::make_shared<engine::ManualClock>());
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(Scheduler::Default().SlowTickInterval(), 1.0);
    // An interval of 5 s would give no tick in these 60 frames, so the one tick also shows that
    // the default of 1 s is in force.
    RunFrames(60);
    EXPECT_EQ(*n, 4);
    EXPECT_EQ(Scheduler::Default().SlowTicks(), 1u) << "the slow clock restarts with the engine time";
}
