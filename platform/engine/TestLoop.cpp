/*
 * Drives Engine::Frame on a manual clock, which is moved before each frame so that the frame sees
 * the step. A manual clock already in place is reused and keeps its time.
 */
#include "platform/engine/TestLoop.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace engine {

ManualClock& TestLoop::Clock() {
    if (auto* m = dynamic_cast<ManualClock*>(&engine::Clock::Current())) return *m;
    auto clock = std::make_shared<ManualClock>();
    engine::Clock::SetCurrent(clock);
    return *clock;
}

void TestLoop::RunFrames(int frames, double step) {
    auto& clock = Clock();
    for (int i = 0; i < frames; ++i) {
        clock.Advance(step);
        Engine::Frame();
    }
}

bool TestLoop::RunUntil(const std::function<bool()>& done, int maxFrames, double step) {
    auto& clock = Clock();
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        clock.Advance(step);
        Engine::Frame();
    }
    return done();
}

void TestLoop::RunFor(double seconds, double step) {
    // Rounds up to whole frames; the small subtraction keeps rounding noise from adding one, so 1
    // second at 1/60 is 60 frames.
    RunFrames(static_cast<int>(std::ceil(seconds / step - 1e-9)), step);
}

}  // namespace engine
