// One frame of the engine loop with 1,000 running tweens (plain, and nested in sequences), against an
// empty frame.
#include "platform/ui/Tween.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/TestLoop.h"
#include "platform/ui/Ease.h"
#include "platform/ui/Sequence.h"

namespace {

constexpr ui::Ease EASES[] = {ui::Ease::Linear, ui::Ease::OutQuad, ui::Ease::InOutCubic, ui::Ease::OutBack,
                              ui::Ease::InOutSine};

// The two frames before the loop keep first-frame work out of the timing. An iteration moves the
// test clock on by 1/60 s before the frame, so the tweens have time to advance by.
void RunFrames(benchmark::State& state) {
    engine::TestLoop::RunFrames(2);
    auto& clock = engine::TestLoop::Clock();
    for (auto _ : state) {
        clock.Advance(1.0 / 60);
        engine::Engine::Frame();
    }
}

void BM_FrameNoTweens(benchmark::State& state) {
    engine::ResetWorld();
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    RunFrames(state);
    engine::ResetWorld();
}
BENCHMARK(BM_FrameNoTweens)->Unit(benchmark::kMicrosecond);

void BM_Frame1000Tweens(benchmark::State& state) {
    engine::ResetWorld();
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    // Sized once and not grown afterwards, because the getters and setters below hold raw pointers
    // into it. ResetWorld at the end runs while the vector is still alive.
    std::vector<float> values(1000);
    for (size_t i = 0; i < values.size(); ++i) {
        float* v = &values[i];
        // Durations run from 0.5 s (i = 0) to 1.499 s (i = 999), so the tweens don't reach their
        // ends on the same frame.
        ui::Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 100.f, 0.5f + 0.001f * i)
            .SetEase(EASES[i % 5])
            .SetLoops(-1, ui::LoopType::Yoyo);
    }
    RunFrames(state);
    benchmark::DoNotOptimize(values.data());
    // Read before ResetWorld, while the tweens of the run are still there to be counted.
    state.counters["tweens"] = ui::Tween::ActiveCount();
    engine::ResetWorld();
}
BENCHMARK(BM_Frame1000Tweens)->Unit(benchmark::kMicrosecond);

void BM_Frame100SequencesOf10Tweens(benchmark::State& state) {
    engine::ResetWorld();
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    std::vector<engine::Vec3> values(100);
    for (size_t i = 0; i < values.size(); ++i) {
        engine::Vec3* v = &values[i];
        auto s = ui::Sequence::Create();
        for (int j = 0; j < 10; ++j) {
            auto t = ui::Tween::To([v] { return *v; }, [v](engine::Vec3 x) { *v = x; },
                                   engine::Vec3{float(j), float(j), 0}, 0.2f)
                         .SetEase(EASES[j % 5]);
            // Even j appends a step and odd j joins it, so ten tweens of 0.2 s form five pairs,
            // about 1 s a pass. All ten write the same vector.
            if (j % 2)
                s.Join(t);
            else
                s.Append(t);
        }
        s.AppendCallback([] {}).SetLoops(-1, ui::LoopType::Restart);
    }
    RunFrames(state);
    benchmark::DoNotOptimize(values.data());
    engine::ResetWorld();
}
BENCHMARK(BM_Frame100SequencesOf10Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace
