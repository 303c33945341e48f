#pragma once
// Fixed-step frames on a manual clock: a test runs ten simulated minutes in milliseconds.
#include <functional>
#include <memory>

#include "platform/engine/Clock.h"

namespace engine {

class TestLoop {
public:
    static constexpr double DEFAULT_STEP = 1.0 / 60.0;

    // The manual clock the loop advances (installed as the current clock when another is in place).
    static ManualClock& Clock();
    static void RunFrames(int frames, double step = DEFAULT_STEP);
    // Runs frames until the predicate holds (checked before each frame); false if maxFrames ran out.
    static bool RunUntil(const std::function<bool()>& done, int maxFrames = 100000, double step = DEFAULT_STEP);
    static void RunFor(double seconds, double step = DEFAULT_STEP);
};

}  // namespace engine
