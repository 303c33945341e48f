// Three emitters of about 300 live particles each: the simulation step, building and issuing the draw
// batch, and a whole engine frame drawn by a camera (into the recording renderer, and into an SDL
// software renderer).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/TestLoop.h"
#include "platform/engine/anim/ParticleEmitter.h"
#include "platform/engine/render/NullRenderer.h"
#include "platform/engine/render/RenderPipeline.h"
#include "platform/engine/render/SdlRenderer.h"

namespace {

using namespace engine;

// Measures particle cost in layers, from the bare simulation step, through step plus draw calls,
// to complete engine frames. MakeEmitters resets the world and returns raw pointers to components
// that live in it, so they are usable only until the next ResetWorld. That is why each benchmark
// reads Live before it resets the world at the end. Time moves in fixed steps of 1/60 second,
// whatever the real speed of the machine. The frame without emitters gives the baseline to
// subtract from the recorded engine frame.
constexpr int EMITTERS = 3;
constexpr int LIVE = 300;

std::vector<ParticleEmitter*> MakeEmitters() {
    ResetWorld();
    Log::SetStderrLevel(LogLevel::Error);
    auto& cam = GameObject::Create("camera").AddComponent<Camera>();
    // Half the view height, so the camera shows 1280 world units from bottom to top, one per pixel
    // on the 1280-high recording renderer.
    cam.SetOrthographicSize(640);
    std::vector<ParticleEmitter*> out;
    for (int i = 0; i < EMITTERS; ++i) {
        auto& object = GameObject::Create("fx" + std::to_string(i));
        // Places the three emitters side by side at x = -200, 0 and 200.
        object.SetLocalPosition({-200.f + 200.f * i, 0, 0});
        auto& e = object.AddComponent<ParticleEmitter>();
        auto& s = e.Settings();
        // Fixed seeds 1, 2 and 3 make runs repeatable while the emitters still differ from each
        // other.
        s.autoRandomSeed = false;
        s.seed = uint32_t(i + 1);
        s.maxParticles = LIVE;
        // 300 births a second times a mean life of 1.0 second (0.9 to 1.1) settles near 300 alive,
        // with maxParticles as the ceiling.
        s.rateOverTime = LIVE;  // one-second lives: about LIVE alive
        s.lifetime = {0.9f, 1.1f};
        s.startSpeed = {50, 200};
        s.coneAngle = 60;
        s.startSize = {8, 24};
        s.gravity = {0, -150};
        s.shape = EmitterShape::Circle;
        s.radius = 20;
        s.colorOverLifetime = Gradient::Between(Color::White(), Color(1, 1, 1, 0));
        s.sizeOverLifetime = AnimationCurve::Line(0, 1, 1, 0.3f);
        // Only the middle emitter is additive, so the blend mode changes between neighbours and
        // both modes are exercised.
        s.blend = i == 1 ? BlendMode::Additive : BlendMode::Alpha;
        // Starts with particles already alive, so the timing does not begin with nearly empty
        // emitters.
        s.prewarm = true;
        e.Play();
        out.push_back(&e);
    }
    return out;
}

int Live(const std::vector<ParticleEmitter*>& emitters) {
    int n = 0;
    for (auto* e : emitters) n += e->ParticleCount();
    return n;
}

void BM_ParticlesStep(benchmark::State& state) {
    auto emitters = MakeEmitters();
    for (auto _ : state)
        for (auto* e : emitters) e->Advance(1 / 60.f);
    state.counters["particles"] = Live(emitters);
    // Uses the live count at the end as the count for every iteration, so the item rate is a close
    // estimate, as births and deaths shift the number slightly.
    state.SetItemsProcessed(int64_t(state.iterations()) * Live(emitters));
    ResetWorld();
}
BENCHMARK(BM_ParticlesStep)->Unit(benchmark::kMicrosecond);

void BM_ParticlesStepAndDrawBatch(benchmark::State& state) {
    auto emitters = MakeEmitters();
    NullRenderer null(720, 1280);
    for (auto _ : state) {
        // Draw is called directly between BeginFrame and EndFrame, without the camera or the
        // pipeline, so engine overhead stays out of this figure.
        null.BeginFrame(Color::Black());
        for (auto* e : emitters) {
            e->Advance(1 / 60.f);
            e->Draw(null);
        }
        null.EndFrame();
    }
    state.counters["particles"] = Live(emitters);
    ResetWorld();
}
BENCHMARK(BM_ParticlesStepAndDrawBatch)->Unit(benchmark::kMicrosecond);

void RunEngineFrames(benchmark::State& state, std::shared_ptr<Renderer> renderer) {
    auto emitters = MakeEmitters();
    RenderPipeline::SetRenderer(renderer);
    // Two frames run before timing, so first-frame work is not counted.
    TestLoop::RunFrames(2);
    auto& clock = TestLoop::Clock();
    for (auto _ : state) {
        // The manual clock must move before each frame, otherwise the frame would see no elapsed
        // time and the particles would stand still.
        clock.Advance(1.0 / 60);
        Engine::Frame();
    }
    state.counters["particles"] = Live(emitters);
    RenderPipeline::SetRenderer(nullptr);
    ResetWorld();
}

void BM_ParticlesEngineFrameRecorded(benchmark::State& state) {
    RunEngineFrames(state, std::make_shared<NullRenderer>(720, 1280));
}
BENCHMARK(BM_ParticlesEngineFrameRecorded)->Unit(benchmark::kMicrosecond);

void BM_ParticlesEngineFrameSoftware(benchmark::State& state) {
    // The final 0 keeps a video driver already chosen in the environment; otherwise the dummy one
    // lets this run without a display.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("SDL could not start");
        return;
    }
    // Half the recording renderer's width and height, so a quarter of its pixels.
    std::shared_ptr<Renderer> software = SdlRenderer::CreateSoftware(360, 640);
    if (!software) {
        state.SkipWithError("no software renderer");
        return;
    }
    RunEngineFrames(state, software);
}
BENCHMARK(BM_ParticlesEngineFrameSoftware)->Unit(benchmark::kMicrosecond);

// The same frame with no emitters, for the difference.
void BM_EmptyEngineFrameRecorded(benchmark::State& state) {
    ResetWorld();
    Log::SetStderrLevel(LogLevel::Error);
    GameObject::Create("camera").AddComponent<Camera>();
    RenderPipeline::SetRenderer(std::make_shared<NullRenderer>(720, 1280));
    // Same warm-up and clock steps as RunEngineFrames, to keep the two results comparable.
    TestLoop::RunFrames(2);
    auto& clock = TestLoop::Clock();
    for (auto _ : state) {
        clock.Advance(1.0 / 60);
        Engine::Frame();
    }
    RenderPipeline::SetRenderer(nullptr);
    ResetWorld();
}
BENCHMARK(BM_EmptyEngineFrameRecorded)->Unit(benchmark::kMicrosecond);

}  // namespace
