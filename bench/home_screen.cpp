// The home screen of the whole program, headless as `SDL_VIDEODRIVER=dummy build/keyrun` runs it: a
// 405 x 720 window on SDL's dummy video driver drawn by SDL's software renderer, the audio device on the
// dummy driver, frames paced at 60 a second on the real clock. After start-up (splash, start-up steps,
// the home tab's slide-in, today's daily reward already taken so no popup covers it) each iteration is
// one frame; its time is the CPU the whole process spent on it (every thread). Goal: at most 2 ms.
// Counters: drawn (draw calls a frame) and redrawn (share of the picture's pixels drawn anew a frame).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "game/play/GameConsts.h"
#include "game/screens/HomeSceneController.h"
#include "game/screens/KeyrunSceneManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/Window.h"
#include "platform/engine/WindowRenderer.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/render/SdlRenderer.h"
#include "tools/KeyrunApp.h"

namespace {

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One frame of the engine, then a sleep to the next 60th of a second.
class PacedFrames {
public:
    void Frame() {
        engine::Engine::Frame();
        next_ += std::chrono::nanoseconds(1'000'000'000LL / 60);
        const auto now = std::chrono::steady_clock::now();
        if (next_ > now)
            std::this_thread::sleep_until(next_);
        else
            next_ = now;
    }

private:
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

void BM_HomeScreenFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    engine::Paths::SetPersistentDataPath(engine::Paths::MakeTempFolder("keyrun-bench-home"));
    engine::Resources::SetSearchPaths({engine::Paths::AssetsPath(), engine::Paths::GeneratedAssetsPath()});
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    engine::Prefs::SetString(Nuvo::Keyrun::GameConsts::KEY_DAILY_REWARD,
                             Nuvo::Keyrun::HomeSceneController::DailyRewardText(engine::DateTime::Now(), 0));
    engine::Time::SetTargetFrameRate(60);
    engine::WindowOptions options;
    options.width = 405;
    options.height = 720;
    if (!engine::Window::Open(options) || !engine::WindowRenderer::Current()) {
        state.SkipWithError("no window on the dummy video driver");
        return;
    }
    engine::Audio::Init(engine::AudioDeviceKind::Sdl);
    KeyrunApp::RegisterAll();
    engine::Engine::Boot();

    PacedFrames frames;
    auto* nav = engine::GameObject::FindObjectOfType<Nuvo::Keyrun::KeyrunSceneManager>();
    for (int i = 0; i < 60 * 30 && !(nav && nav->CurrentScreen() == "HomeUI" && !nav->IsBusy()); ++i) {
        frames.Frame();
        if (!nav) nav = engine::GameObject::FindObjectOfType<Nuvo::Keyrun::KeyrunSceneManager>();
    }
    if (!nav || nav->CurrentScreen() != "HomeUI") {
        state.SkipWithError("the home screen did not open");
        return;
    }
    for (int i = 0; i < 120; ++i) frames.Frame();  // the tab's slide-in ends

    engine::SdlRenderer& renderer = *engine::WindowRenderer::Current();
    double drawn = 0, redrawn = 0;
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        frames.Frame();
        state.SetIterationTime(ProcessCpuSeconds() - before);
        const auto stats = renderer.LastFrameStats();
        drawn += stats.drawCalls;
        redrawn += stats.redrawn;
    }
    const double n = double(state.iterations());
    state.counters["drawn"] = drawn / n;
    state.counters["redrawn"] = redrawn / n;
    engine::Engine::Shutdown();
    engine::Audio::Shutdown();
    engine::Window::Close();
}
BENCHMARK(BM_HomeScreenFrame)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
