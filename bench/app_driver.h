#pragma once
// The whole game in one process for the real-time benchmarks: a fresh data folder, the shipped assets
// offline, the first scene, and a script that runs at the end of every frame of engine::Engine::Run
// (the home screen, a song row tapped, the play screen, the start tile), plus the numbers they print.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "game/play/GameConsts.h"
#include "game/play/InGameUIController.h"
#include "game/play/KeyrunGamePlay.h"
#include "game/play/MainGameSceneController.h"
#include "game/screens/GameScenes.h"
#include "game/screens/HomeSceneController.h"
#include "game/screens/KeyrunSceneManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameHooks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Widget.h"
#include "tools/KeyrunApp.h"

namespace benchapp {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Stats {
    size_t count = 0;
    double median = 0, p99 = 0, max = 0, mean = 0, stddev = 0;
};

inline Stats Summarize(std::vector<double> v) {
    Stats s;
    s.count = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(std::ceil(q * v.size())) - 1)]; };
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    s.p99 = at(0.99);
    s.max = v.back();
    for (double x : v) s.mean += x;
    s.mean /= static_cast<double>(v.size());
    for (double x : v) s.stddev += (x - s.mean) * (x - s.mean);
    s.stddev = std::sqrt(s.stddev / static_cast<double>(v.size()));
    return s;
}

// Runs each job in a child process of its own (a fresh engine each), one after the other; false when
// one failed.
inline bool RunEach(const std::vector<std::function<int()>>& jobs) {
    bool ok = true;
    for (const auto& job : jobs) {
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            const int rc = job();
            std::fflush(stdout);
            _exit(rc);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    }
    return ok;
}

// The game as the desktop program starts it, in a fresh data folder, offline, with today's daily
// reward already taken (no popup over the song rows).
inline void PrepareGame() {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    const std::string dir = engine::Paths::MakeTempFolder("keyrun-bench");
    engine::Paths::SetPersistentDataPath(dir);
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    engine::Resources::SetSearchPaths({engine::Paths::AssetsPath(), engine::Paths::GeneratedAssetsPath()});
    engine::Prefs::SetString(Nuvo::Keyrun::GameConsts::KEY_DAILY_REWARD,
                             Nuvo::Keyrun::HomeSceneController::DailyRewardText(engine::DateTime::Now(), 0));
    KeyrunApp::RegisterAll();
    Nuvo::Keyrun::MainGameSceneController::RegisterScene();
}

inline ui::SceneNavigator* Navigator() { return ui::SceneNavigator::Instance(); }

inline bool OnScreen(const char* name) {
    auto* nav = Navigator();
    return nav && nav->CurrentScreen() == name && !nav->IsBusy();
}

inline Nuvo::Keyrun::MainGameSceneController* PlayScreen() {
    auto* nav = Navigator();
    return nav ? dynamic_cast<Nuvo::Keyrun::MainGameSceneController*>(nav->FindScene("MainGame")) : nullptr;
}

// Taps the first song row of the home screen; false when there is none.
inline bool TapFirstSong() {
    auto* nav = Navigator();
    auto* home = nav ? dynamic_cast<Nuvo::Keyrun::HomeSceneController*>(nav->FindScene("HomeUI")) : nullptr;
    if (!home || home->Rows().empty() || !home->Rows()[0].root) return false;
    engine::Input::InjectTap(1, ui::Widget::Of(*home->Rows()[0].root)->ScreenRect().Center());
    return true;
}

// A script step per frame, run at the end of every frame of Engine::Run until it answers false.
inline void RunScript(std::function<bool()> step) {
    static std::function<bool()> current;
    static bool registered = false;
    current = std::move(step);
    if (!registered) {
        registered = true;
        engine::FrameHooks::Register(engine::FramePhase::EndOfFrame, "BenchScript", [] {
            if (current && !current()) {
                current = nullptr;
                engine::Engine::Quit();
            }
        });
    }
    engine::Engine::Boot();
    engine::Engine::Run();
    engine::Engine::Shutdown();
}

}  // namespace benchapp
