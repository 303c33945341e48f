// One frame of the engine loop with 1,000 active components and 100 waiting routines.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/TestLoop.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0;
    void Update() override { angle += 0.01f; }
};

// At a 60th of a second per frame, 1000 s is 60,000 frames, so a frame normally finds the routine
// still waiting. The endless loop starts a new wait after each one, which keeps the routine count
// steady.
engine::Routine Waiter() {
    for (;;) co_await engine::Seconds{1000};
}

void BM_Frame1000Components100Routines(benchmark::State& state) {
    engine::ResetWorld();
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    for (int i = 0; i < 100; ++i) {
        auto& parent = engine::GameObject::Create("group");
        for (int j = 0; j < 10; ++j) {
            auto& s = engine::GameObject::Create("spinner", &parent).AddComponent<Spinner>();
            // One routine per group of ten spinners: 100 groups give 1,000 components and 100
            // routines.
            if (j == 0) s.StartCoroutine(Waiter());
        }
    }
    // Run ahead of the timed loop, so one-time work on new objects stays out of the figure.
    engine::TestLoop::RunFrames(2);
    auto& clock = engine::TestLoop::Clock();
    for (auto _ : state) {
        clock.Advance(1.0 / 60);
        engine::Engine::Frame();
    }
    engine::ResetWorld();
}
BENCHMARK(BM_Frame1000Components100Routines)->Unit(benchmark::kMicrosecond);

}  // namespace
