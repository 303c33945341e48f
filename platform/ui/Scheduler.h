#pragma once
// Scheduler of timed tasks: runs engine::Routine tasks that belong to a scheduler instance, not to a
// component, so they go on while the screen that started them is hidden.
//
//   auto h = ui::Scheduler::Default().RunTask(ShowPopupLater(), ui::Segment::Update, "popup");
//   ui::Scheduler::Default().KillTasks("popup");
//
// Each instance has three segments:
//   Update      advanced once per frame, in the EarlyUpdate frame phase (after input and web pumping
//               hooks registered before it), so before components' Start and Update.
//   LateUpdate  advanced once per frame in the PreRender phase, after components' LateUpdate and before
//               tweens are sampled.
//   SlowTick    advanced once every SlowTickInterval() seconds (1 s by default) of real time, or of
//               scaled time when SetSlowTickScaled(true); checked in EarlyUpdate after the Update
//               segment. At most one tick per frame: after a long stall the next tick is one interval
//               after the late one, the missed ticks are dropped. The first tick comes one interval
//               after the instance was made.
// Instances are stepped in the order they were made; the default instance comes into being on first use.
//
// Tasks use the routine waits: NextFrame (the segment's next step: next frame, or next slow tick),
// Seconds (scaled), RealSeconds, Until, nested routines, anything with IsDone(). A wait is checked at
// the segment's steps only, so Seconds{2} in the slow segment ends at the first tick at or after 2 s.
// A task starts at once and runs to its first wait inside RunTask (also when started by another task);
// it is then advanced from the segment's next step on. An exception ends only its own task and is
// written to the engine log as an error: "Exception in scheduler task '<tag>': <what>".
//
// Main thread only. Destroying an instance kills its tasks (also from inside one of them).
// engine::ResetWorld kills the tasks of every instance and puts the default instance back to its
// start-up form.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Routine.h"

namespace ui {

enum class Segment { Update, LateUpdate, SlowTick };

class Scheduler;

namespace detail {
struct SchedulerState;
struct TaskState;
}  // namespace detail

// A task's handle. Copyable; stays safe to use after its task or its scheduler is gone (it then
// answers false and Kill does nothing). A default handle names no task.
class TaskHandle {
public:
    TaskHandle() = default;
    bool IsRunning() const;
    bool IsPaused() const;
    void Kill() const;
    void Pause() const;
    void Resume() const;
    Segment GetSegment() const;
    const std::string& Tag() const;
    bool operator==(const TaskHandle& o) const { return task_ == o.task_; }

private:
    friend class Scheduler;
    explicit TaskHandle(std::shared_ptr<detail::TaskState> task) : task_(std::move(task)) {}
    std::shared_ptr<detail::TaskState> task_;
};

class Scheduler {
public:
    // A new instance, stepped from the next frame on. Its owner keeps it (a field, a unique_ptr, or a
    // SchedulerComponent on an object); destroying it kills its tasks.
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    static std::unique_ptr<Scheduler> CreateInstance();
    // The game's shared instance.
    static Scheduler& Default();

    // Starts a task in a segment; it runs at once to its first wait. The handle answers IsRunning()
    // false when the task ended right away.
    TaskHandle RunTask(engine::Routine task, Segment segment = Segment::Update, std::string tag = {});
    // Calls action after the given seconds (scaled time, or real time when realTime).
    TaskHandle CallDelayed(double seconds, std::function<void()> action, bool realTime = false,
                           Segment segment = Segment::Update, std::string tag = {});

    // Kill and IsRunning act on this instance's own tasks only; a handle of another instance is ignored.
    bool KillTask(const TaskHandle& task);
    bool IsRunning(const TaskHandle& task) const;
    // Kills every task with the tag, in every segment; answers how many.
    int KillTasks(const std::string& tag);
    int KillAllTasks();
    // A paused task is not advanced; its waits go on counting, so a Seconds wait that passed while it
    // was paused ends at its first step after Resume.
    void PauseTask(const TaskHandle& task);
    void ResumeTask(const TaskHandle& task);

    // Running (not killed, not ended) tasks in a segment, or with a tag.
    int TaskCount(Segment segment) const;
    int TaskCount(const std::string& tag) const;

    void SetSlowTickInterval(double seconds);  // values <= 0 are ignored
    double SlowTickInterval() const;
    void SetSlowTickScaled(bool scaled);
    bool SlowTickScaled() const;
    // Slow ticks so far.
    std::uint64_t SlowTicks() const;

    // Registers the frame hooks; done on first use, safe to call again.
    static void RegisterFrameHooks();

private:
    std::shared_ptr<detail::SchedulerState> state_;
};

}  // namespace ui
