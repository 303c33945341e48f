// Peak resident memory of a window session of the whole program: start-up in a 540 x 960 window on the
// display ($DISPLAY; run under Xvfb when there is none, as the README's benchmark line does), the home
// screen, the first song tapped there and played for twenty tiles, a miss, the continue popup counting
// down, and the result screen. Frames run on the fixed-step clock. Goal: at most 120 MB.
// Counters: peak_MB (the process's high-water mark of resident memory), the resident memory after
// start-up (startup_MB), and the CPU of a run frame while the twenty tiles are played (run_frame_cpu_ms,
// every thread; the window draws with SDL's software renderer on a machine without a graphics device).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>

#include "game/play/GameConsts.h"
#include "game/play/MainGameSceneController.h"
#include "game/screens/HomeSceneController.h"
#include "game/screens/KeyrunSceneManager.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TestLoop.h"
#include "platform/engine/Time.h"
#include "platform/engine/Window.h"
#include "platform/engine/audio/Audio.h"
#include "platform/ui/Widget.h"
#include "tests/support/ScriptedPlayer.h"
#include "tools/KeyrunApp.h"

namespace {

using Nuvo::Keyrun::KeyrunSceneManager;

// A field of /proc/self/status in megabytes ("VmHWM", "VmRSS").
double StatusMegabytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    }
    return 0;
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool Until(KeyrunSceneManager& nav, const std::string& screen, int maxFrames) {
    return engine::TestLoop::RunUntil([&] { return nav.CurrentScreen() == screen && !nav.IsBusy(); },
                                      maxFrames);
}

void BM_WindowSessionPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        engine::Paths::SetPersistentDataPath(engine::Paths::MakeTempFolder("keyrun-bench-session"));
        engine::Resources::SetSearchPaths({engine::Paths::AssetsPath(), engine::Paths::GeneratedAssetsPath()});
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        engine::Prefs::SetString(Nuvo::Keyrun::GameConsts::KEY_DAILY_REWARD,
                                 Nuvo::Keyrun::HomeSceneController::DailyRewardText(engine::DateTime::Now(), 0));
        engine::TestLoop::Clock();
        engine::WindowOptions options;
        options.width = 540;
        options.height = 960;
        options.vsync = false;
        if (!engine::Window::Open(options)) {
            state.SkipWithError("no window: run under a display (xvfb-run)");
            return;
        }
        engine::Audio::Init(engine::AudioDeviceKind::Sdl);
        KeyrunApp::RegisterAll();
        engine::Engine::Boot();
        engine::TestLoop::RunFrames(1);
        auto* nav = engine::GameObject::FindObjectOfType<KeyrunSceneManager>();
        if (!nav || !Until(*nav, "HomeUI", 60 * 30)) {
            state.SkipWithError("the home screen did not open");
            return;
        }
        engine::TestLoop::RunFrames(120);
        const double startup = StatusMegabytes("VmRSS");

        auto* home = dynamic_cast<Nuvo::Keyrun::HomeSceneController*>(nav->FindScene("HomeUI"));
        if (!home || home->Rows().empty()) {
            state.SkipWithError("the home screen shows no song");
            return;
        }
        engine::Input::InjectTap(1, ui::Widget::Of(*home->Rows()[0].root)->ScreenRect().Center());
        if (!Until(*nav, "MainGame", 60 * 30)) {
            state.SkipWithError("the play screen did not open");
            return;
        }
        auto* play = dynamic_cast<Nuvo::Keyrun::MainGameSceneController*>(nav->FindScene("MainGame"));
        // The song loads on another thread: frames until it is ready, within ten seconds of real time.
        using UIState = Nuvo::Keyrun::MainGameSceneController::UIState;
        const auto loadEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (play && play->CurrentState() != UIState::TransitioningToGamePlay &&
               std::chrono::steady_clock::now() < loadEnd) {
            engine::TestLoop::RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!play || play->CurrentState() != UIState::TransitioningToGamePlay) {
            state.SkipWithError("the song did not load");
            return;
        }
        testsupport::ScriptedPlayer player(*play->playfield,
                                           {float(engine::Window::Width()), float(engine::Window::Height())},
                                           play->gamelogic.Get());
        if (!player.WaitStartPressable() || !player.TapStart()) {
            state.SkipWithError("the start tile could not be pressed");
            return;
        }
        const double cpuBefore = ProcessCpuSeconds();
        const int framesBefore = engine::Time::FrameCount();
        for (int i = 0; i < 20; ++i) {
            if (!player.PressNextAt()) break;
        }
        const int runFrames = std::max(1, engine::Time::FrameCount() - framesBefore);
        const double runCpu = (ProcessCpuSeconds() - cpuBefore) / runFrames;
        // No more presses: a tile passes, the continue popup counts down, the result screen opens.
        const bool result = engine::TestLoop::RunUntil(
            [] { return Nuvo::Keyrun::SceneManager::Instance()->CurrentScene() == ProjectConstants::Scenes::ResultUI; },
            60 * 120);
        if (!result) {
            state.SkipWithError("the result screen did not open");
            return;
        }
        engine::TestLoop::RunFrames(60 * 5);
        state.counters["startup_MB"] = startup;
        state.counters["run_frame_cpu_ms"] = runCpu * 1e3;
        state.counters["peak_MB"] = StatusMegabytes("VmHWM");
        engine::Engine::Shutdown();
        engine::Audio::Shutdown();
        engine::Window::Close();
    }
}
BENCHMARK(BM_WindowSessionPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
