/*
 * Decides when a suspended routine may go on. Each co_await records its wait in the promise, and
 * Advance tests that wait and resumes the coroutine once it is over.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Time.h"

namespace engine {

bool Routine::Advance() {
    if (Done()) return false;
    auto& p = handle_.promise();
    if (p.wait == promise_type::Wait::Child) {
        // The parent drives its child; when the child ends, the parent resumes within this same
        // call.
        if (p.child.Advance()) return true;
    } else if (!p.WaitOver()) {
        return true;
    }
    // Cleared before resuming, because the body may record its next wait during resume().
    p.wait = promise_type::Wait::None;
    p.predicate = nullptr;
    handle_.resume();
    return !handle_.done();
}

std::exception_ptr Routine::Error() const { return handle_ ? handle_.promise().error : nullptr; }

// Frame steps add up in floating point; a deadline met within a microsecond counts as met.
constexpr double DEADLINE_SLACK = 1e-6;

bool Routine::promise_type::WaitOver() const {
    switch (wait) {
        case Wait::None: return true;
        case Wait::NextFrame: return Time::FrameCount() > frameMark;
        // Seconds{0.5f} awaited at time 2.0 ends on the first later frame at or past 2.499999;
        // even a zero wait lasts until a later frame.
        case Wait::ScaledUntil: return Time::FrameCount() > frameMark && Time::TimeSeconds() >= deadline - DEADLINE_SLACK;
        case Wait::RealUntil:
            return Time::FrameCount() > frameMark && Time::RealtimeSinceStartup() >= deadline - DEADLINE_SLACK;
        case Wait::Predicate: return predicate();
        case Wait::Child: return child.Done();
    }
    return true;
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = Wait::NextFrame;
    frameMark = Time::FrameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Seconds s) {
    wait = Wait::ScaledUntil;
    frameMark = Time::FrameCount();
    deadline = Time::TimeSeconds() + s.value;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(RealSeconds s) {
    wait = Wait::RealUntil;
    frameMark = Time::FrameCount();
    deadline = Time::RealtimeSinceStartup() + s.value;
    return {};
}

Routine::promise_type::PredicateAwaiter Routine::promise_type::await_transform(Until u) {
    // An empty or already true predicate continues without suspending, so no wait is recorded.
    if (!u.predicate || u.predicate()) return {true};
    wait = Wait::Predicate;
    predicate = std::move(u.predicate);
    return {false};
}

}  // namespace engine
