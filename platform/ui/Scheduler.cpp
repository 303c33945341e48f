/*
 * Runs coroutine tasks in three segments, two stepped by frame hooks and a slow one stepped by its
 * own interval clock. RunTask wraps a task in Drive, records it by serial number and starts it on
 * the runner of its segment; the hooks then step every living scheduler. The task's state is
 * shared between the handle, the record and the driving routine, and points back to its scheduler
 * weakly, so a handle may outlive the scheduler. Finishing, failing and killing all lead to
 * SchedulerState::End, which is safe to repeat.
 */
#include "platform/ui/Scheduler.h"

#include <algorithm>
#include <array>
#include <exception>
#include <map>
#include <vector>

#include "platform/engine/FrameHooks.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/RoutineRunner.h"
#include "platform/engine/Time.h"

namespace ui {
namespace detail {

// Runner() uses the Segment value as an array index, so each value has to stay below this.
constexpr size_t SEGMENTS = 3;
// Frame steps add up in floating point; a tick due within a microsecond counts as due.
constexpr double TICK_SLACK = 1e-6;

struct TaskState {
    std::weak_ptr<SchedulerState> owner;
    Segment segment = Segment::Update;
    std::string tag;
    // 0 means no id yet: the task is still inside its first run, or was never started.
    engine::RoutineRunner::Id id = 0;
    std::uint64_t serial = 0;
    bool paused = false;
    bool ended = false;  // finished, failed, killed, or its scheduler is gone
};

struct SchedulerState {
    std::array<engine::RoutineRunner, SEGMENTS> runners;
    // Live tasks by serial number (start order), so tag kills and counts see a stable order.
    std::map<std::uint64_t, std::shared_ptr<TaskState>> tasks;
    std::uint64_t nextSerial = 1;

    double slowInterval = 1.0;
    bool slowScaled = false;
    bool slowClockStarted = false;
    double lastTick = 0;
    std::uint64_t ticks = 0;

    double SlowNow() const {
        return slowScaled ? engine::Time::TimeSeconds() : engine::Time::RealtimeSinceStartup();
    }
    void StartSlowClock() {
        lastTick = SlowNow();
        slowClockStarted = true;
    }
    // A reset marks the clock as not started; the next use then counts a full interval from the
    // current time.
    void EnsureSlowClock() {
        if (!slowClockStarted) StartSlowClock();
    }

    engine::RoutineRunner& Runner(Segment s) { return runners[static_cast<size_t>(s)]; }

    // The flag is set first, so a repeated call returns at once and Drive stops at its next check.
    // A task killed during its first run has no id to stop yet; RunTask does that afterwards. The
    // record is erased last, because it may be what keeps the task alive until then.
    void End(TaskState& task) {
        if (task.ended) return;
        task.ended = true;
        if (task.id != 0) Runner(task.segment).Stop(task.id);
        tasks.erase(task.serial);
    }

    void EndAll() {
        // End erases from tasks, so the loop walks a copy, which also keeps each state alive
        // meanwhile.
        auto copy = tasks;
        for (auto& [serial, task] : copy) End(*task);
        for (auto& r : runners) r.StopAll();
    }

    void StepFrame(Segment segment) { Runner(segment).Tick(); }

    void StepSlow() {
        EnsureSlowClock();
        double now = SlowNow();
        // With interval 1 and the last tick at 10, a step at 11.02 ticks and stores 11, so the
        // next is due at 12 and lateness does not add up. A step at 12.5 is 1.5 late, stores 12.5,
        // and the next is due at 13.5.
        double due = lastTick + slowInterval;
        if (now + TICK_SLACK < due) return;
        // One tick per frame; when more than an interval late, the schedule restarts from now.
        lastTick = (now - due >= slowInterval) ? now : due;
        ++ticks;
        Runner(Segment::SlowTick).Tick();
    }
};

namespace {

void LogTaskError(const std::string& tag, std::exception_ptr error) {
    std::string what;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown";
    }
    std::string name = tag.empty() ? std::string() : " '" + tag + "'";
    engine::Log::Error("Exception in scheduler task" + name + ": " + what);
}

// Runs a task one step per segment step, skipping steps while it is paused; ends with it or when killed.
engine::Routine Drive(engine::Routine task, std::shared_ptr<TaskState> state) {
    bool running = task.Advance();
    while (running && !state->ended) {
        co_await engine::NextFrame{};
        // The task may have been killed during the wait, and must not run another step.
        if (state->ended) break;
        if (state->paused) continue;
        running = task.Advance();
    }
    // Reached with running still true when the task was killed; End has been through already then
    // and there is nothing to log.
    if (!running) {
        if (auto e = task.Error()) LogTaskError(state->tag, e);
        if (auto owner = state->owner.lock())
            owner->End(*state);
        else
            state->ended = true;
    }
}

// The wait is checked when the task's segment steps, so on the slow segment a delay of 0.3 still
// ends on a tick.
engine::Routine Delayed(double seconds, bool realTime, std::function<void()> action) {
    if (realTime)
        co_await engine::RealSeconds{static_cast<float>(seconds)};
    else
        co_await engine::Seconds{static_cast<float>(seconds)};
    if (action) action();
}

struct Registry {
    // Every instance, in the order made. Weak: an instance is owned by whoever made it.
    std::vector<std::weak_ptr<SchedulerState>> instances;
    std::unique_ptr<Scheduler> defaultInstance;
};

Registry& Instances() {
    static Registry registry;
    return registry;
}

// Strong references keep each state alive while it is stepped, even if a task destroys its
// Scheduler. Tasks may also create schedulers, which changes the list; the copy is unaffected, and
// a new one is stepped from the next snapshot on.
std::vector<std::shared_ptr<SchedulerState>> Snapshot() {
    auto& list = Instances().instances;
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }),
               list.end());
    std::vector<std::shared_ptr<SchedulerState>> out;
    out.reserve(list.size());
    for (auto& w : list)
        if (auto s = w.lock()) out.push_back(std::move(s));
    return out;
}

void EnsureReset() {
    static bool registered = [] {
        engine::RegisterReset([] {
            for (auto& s : Snapshot()) {
                s->EndAll();
            }
            // Has to come before the loop below, because SetSlowTickScaled may start the clock
            // that the loop marks as not started. Other instances keep their interval and scaling.
            if (auto& d = Instances().defaultInstance) {
                d->SetSlowTickInterval(1.0);
                d->SetSlowTickScaled(false);
            }
            // The clock restarts on first use after the reset (the engine time is reset after this).
            for (auto& s : Snapshot()) {
                s->slowClockStarted = false;
                s->ticks = 0;
            }
        });
        return true;
    }();
    (void)registered;
}

}  // namespace
}  // namespace detail

using detail::SchedulerState;
using detail::TaskState;

// --- TaskHandle ---

bool TaskHandle::IsRunning() const {
    return task_ && !task_->ended;
}
bool TaskHandle::IsPaused() const {
    return IsRunning() && task_->paused;
}

void TaskHandle::Kill() const {
    if (!task_) return;
    if (auto owner = task_->owner.lock())
        owner->End(*task_);
    else
        task_->ended = true;
}

void TaskHandle::Pause() const {
    if (IsRunning()) task_->paused = true;
}
void TaskHandle::Resume() const {
    if (task_) task_->paused = false;
}

Segment TaskHandle::GetSegment() const {
    return task_ ? task_->segment : Segment::Update;
}

const std::string& TaskHandle::Tag() const {
    static const std::string empty;
    return task_ ? task_->tag : empty;
}

// --- Scheduler ---

void Scheduler::RegisterFrameHooks() {
    static bool registered = [] {
        engine::FrameHooks::Register(engine::FramePhase::EarlyUpdate, "ui.Scheduler.Update", [] {
            for (auto& s : detail::Snapshot()) {
                s->StepFrame(Segment::Update);
                s->StepSlow();
            }
        });
        engine::FrameHooks::Register(engine::FramePhase::PreRender, "ui.Scheduler.LateUpdate", [] {
            for (auto& s : detail::Snapshot()) s->StepFrame(Segment::LateUpdate);
        });
        return true;
    }();
    (void)registered;
}

Scheduler::Scheduler() : state_(std::make_shared<SchedulerState>()) {
    RegisterFrameHooks();
    detail::EnsureReset();
    state_->StartSlowClock();
    detail::Instances().instances.push_back(state_);
}

Scheduler::~Scheduler() {
    // A running Snapshot may still hold the state, so the tasks are ended here and not left to its
    // destruction.
    state_->EndAll();
}

std::unique_ptr<Scheduler> Scheduler::CreateInstance() {
    return std::make_unique<Scheduler>();
}

Scheduler& Scheduler::Default() {
    auto& d = detail::Instances().defaultInstance;
    if (!d) d = std::make_unique<Scheduler>();
    d->state_->EnsureSlowClock();
    return *d;
}

TaskHandle Scheduler::RunTask(engine::Routine task, Segment segment, std::string tag) {
    auto st = std::make_shared<TaskState>();
    st->owner = state_;
    st->segment = segment;
    st->tag = std::move(tag);
    // An invalid routine gives a handle that has already ended; it gets no serial and is never
    // recorded.
    if (!task.Valid()) {
        st->ended = true;
        return TaskHandle(st);
    }
    state_->EnsureSlowClock();
    st->serial = state_->nextSerial++;
    // Recorded before Start, because the first step runs inside it and may finish the task or kill
    // it by tag.
    state_->tasks.emplace(st->serial, st);
    auto id = state_->Runner(segment).Start(detail::Drive(std::move(task), st));
    st->id = id;
    // Ended during its first run (finished, failed, or killed before it had an id).
    if (st->ended && id != 0) state_->Runner(segment).Stop(id);
    if (id == 0) state_->End(*st);
    return TaskHandle(st);
}

TaskHandle Scheduler::CallDelayed(double seconds, std::function<void()> action, bool realTime,
                                  Segment segment, std::string tag) {
    return RunTask(detail::Delayed(seconds, realTime, std::move(action)), segment, std::move(tag));
}

bool Scheduler::KillTask(const TaskHandle& task) {
    // A task of another scheduler is refused here, whereas TaskHandle::Kill ends it through its
    // own owner.
    if (!task.task_ || task.task_->owner.lock() != state_ || task.task_->ended) return false;
    state_->End(*task.task_);
    return true;
}

bool Scheduler::IsRunning(const TaskHandle& task) const {
    return task.task_ && task.task_->owner.lock() == state_ && !task.task_->ended;
}

int Scheduler::KillTasks(const std::string& tag) {
    // Collected first, since End erases from the map being searched. An empty tag matches the
    // tasks started without one.
    std::vector<std::shared_ptr<TaskState>> hit;
    for (auto& [serial, t] : state_->tasks)
        if (t->tag == tag) hit.push_back(t);
    for (auto& t : hit) state_->End(*t);
    return static_cast<int>(hit.size());
}

int Scheduler::KillAllTasks() {
    // Counted before EndAll empties the map.
    int n = static_cast<int>(state_->tasks.size());
    state_->EndAll();
    return n;
}

void Scheduler::PauseTask(const TaskHandle& task) {
    if (IsRunning(task)) task.Pause();
}

void Scheduler::ResumeTask(const TaskHandle& task) {
    if (IsRunning(task)) task.Resume();
}

int Scheduler::TaskCount(Segment segment) const {
    return static_cast<int>(std::count_if(state_->tasks.begin(), state_->tasks.end(),
                                          [segment](const auto& p) { return p.second->segment == segment; }));
}

int Scheduler::TaskCount(const std::string& tag) const {
    return static_cast<int>(std::count_if(state_->tasks.begin(), state_->tasks.end(),
                                          [&tag](const auto& p) { return p.second->tag == tag; }));
}

void Scheduler::SetSlowTickInterval(double seconds) {
    // Zero and negative values are ignored. The last tick stays, so going from 1 to 5 after a tick
    // at 10 makes the next one due at 15.
    if (seconds > 0) state_->slowInterval = seconds;
}
double Scheduler::SlowTickInterval() const {
    return state_->slowInterval;
}

void Scheduler::SetSlowTickScaled(bool scaled) {
    if (state_->slowScaled == scaled) return;
    state_->slowScaled = scaled;
    // The two clocks read differently, so the old lastTick means nothing on the new one: a tick
    // stored at real time 100 would hold back a scaled clock reading 40 for over 60 seconds.
    state_->StartSlowClock();
}
bool Scheduler::SlowTickScaled() const {
    return state_->slowScaled;
}
std::uint64_t Scheduler::SlowTicks() const {
    return state_->ticks;
}

}  // namespace ui
