/*
 * Turns the monotonic clock into per-frame time. BeginFrame takes one reading and derives the
 * deltas, totals and frame count from it, and the getters return these unchanged until the next
 * frame; only the two live readings ask the clock again. A reset puts the shared state back to its
 * defaults.
 */
#include "platform/engine/Time.h"

#include <algorithm>

#include "platform/engine/Clock.h"
#include "platform/engine/Reset.h"

namespace engine {
namespace {
struct TimeState {
    bool started = false;
    double startMonotonic = 0;
    double lastMonotonic = 0;
    int frameCount = 0;
    float delta = 0, unscaledDelta = 0, smoothDelta = 0;
    double time = 0, unscaledTime = 0;
    float scale = 1;
    int targetFps = -1;
};
TimeState& State() {
    static TimeState* s = [] {
        auto* st = new TimeState();
        RegisterReset([] { State() = TimeState(); });
        return st;
    }();
    return *s;
}
// Runs on the first BeginFrame or RealtimeSinceStartup, whichever comes first; that moment is the
// zero of real time and the start of the first delta.
void EnsureStarted(TimeState& s) {
    if (s.started) return;
    s.started = true;
    s.startMonotonic = s.lastMonotonic = Clock::Current().MonotonicSeconds();
}
}  // namespace

int Time::FrameCount() { return State().frameCount; }
float Time::DeltaTime() { return State().delta; }
float Time::UnscaledDeltaTime() { return State().unscaledDelta; }
float Time::SmoothDeltaTime() { return State().smoothDelta; }
double Time::TimeSeconds() { return State().time; }
double Time::UnscaledTime() { return State().unscaledTime; }
double Time::RealtimeSinceStartup() {
    auto& s = State();
    EnsureStarted(s);
    return Clock::Current().MonotonicSeconds() - s.startMonotonic;
}
double Time::SecondsSinceFrameStart() {
    auto& s = State();
    if (!s.started) return 0;
    return std::max(0.0, Clock::Current().MonotonicSeconds() - s.lastMonotonic);
}
float Time::TimeScale() { return State().scale; }
void Time::SetTimeScale(float scale) { State().scale = std::max(0.f, scale); }
int Time::TargetFrameRate() { return State().targetFps; }
void Time::SetTargetFrameRate(int fps) { State().targetFps = fps <= 0 ? -1 : fps; }

void Time::BeginFrame() {
    auto& s = State();
    EnsureStarted(s);
    double now = Clock::Current().MonotonicSeconds();
    double raw = std::max(0.0, now - s.lastMonotonic);
    s.lastMonotonic = now;
    // A 2 s stall gives a delta of about 0.333, or 0.167 at scale 0.5. lastMonotonic has already
    // moved on, so the time cut off is not made up later.
    s.unscaledDelta = static_cast<float>(std::min<double>(raw, MaximumDeltaTime));
    s.delta = s.unscaledDelta * s.scale;
    // The first frame that moves starts the average at its own delta.
    s.smoothDelta = s.smoothDelta <= 0 ? s.delta : s.smoothDelta + (s.delta - s.smoothDelta) * SMOOTHING;
    s.unscaledTime += s.unscaledDelta;
    s.time += s.delta;
    ++s.frameCount;
}

}  // namespace engine
