/*
 * Drives the program: Boot runs the start-up hooks and loads a first scene if one is named, Run
 * repeats Frame with a wait in between until a quit is asked for, and Shutdown sends the last
 * notifications. They share one EngineState, apart from the atomic flag set by the signal handler.
 * Run returns without calling Shutdown, which is left to the caller.
 */
#include "platform/engine/Engine.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include "platform/engine/FrameHooks.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Reset.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/StartupHooks.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace engine {
namespace {

// Kept apart from EngineState because a signal can interrupt any statement: the handler does no
// more than store to this atomic, and QuitRequested picks it up.
std::atomic<bool> gSignalQuit{false};

struct EngineState {
    bool quit = false;
    bool inFrame = false;
    bool paused = false;
    bool focused = true;
    bool shutDown = false;
    std::vector<std::pair<std::string, std::function<void()>>> quitHooks;
};

EngineState& State() {
    static EngineState* s = [] {
        auto* st = new EngineState();
        RegisterReset([] {
            // A fresh state also drops the quit hooks and clears shutDown, so Shutdown can run
            // again after a reset.
            State() = EngineState();
            gSignalQuit = false;
        });
        return st;
    }();
    return *s;
}

extern "C" void OnQuitSignal(int) { gSignalQuit = true; }

}  // namespace

void Engine::Boot() {
    StartupHooks::RunAll();
    const auto& first = SceneManager::FirstScene();
    if (!first.empty()) SceneManager::LoadScene(first);
}

void Engine::Frame() {
    auto& s = State();
    auto& w = World::Get();
    s.inFrame = true;
    Time::BeginFrame();
    MainThread::Drain();
    FrameHooks::Run(FramePhase::EarlyUpdate);
    w.RunStarts();
    w.RunUpdates();
    w.RunRoutines();
    w.RunLateUpdates();
    FrameHooks::Run(FramePhase::PreRender);
    FrameHooks::Run(FramePhase::Render);
    w.ProcessDestroyed();
    s.inFrame = false;
    // Comes after inFrame is cleared, so scene loads happen outside the update and render passes.
    SceneManager::ProcessPending();
    FrameHooks::Run(FramePhase::EndOfFrame);
}

void Engine::Run() {
    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGINT, OnQuitSignal);
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    while (!QuitRequested()) {
        Frame();
        int fps = Time::TargetFrameRate();
        if (fps > 0) {
            // The deadline moves by a fixed step, not from when the frame ended, so small delays
            // don't add up. At 60 fps the step is 16,666,666 ns; after a 20 ms frame the deadline
            // is 3.3 ms past, and the following wait is shorter by that much. A rate of 0 or less
            // means no wait.
            next += std::chrono::nanoseconds(1'000'000'000LL / fps);
            auto now = clock::now();
            if (next > now)
                WaitForNextFrame(next);
            else if (now - next > std::chrono::milliseconds(250))
                next = now;  // fell far behind (a breakpoint, a slow frame): don't race to catch up
        }
    }
}

void Engine::WaitForNextFrame(std::chrono::steady_clock::time_point next) {
    // Someone takes touch-downs as they come: input is read in short slices while waiting.
    while (Input::HasTouchDownListeners()) {
        // Polling precedes the time check, so input is read once more after the last sleep, when
        // the deadline has come.
        Input::PollBetweenFrames();
        const auto now = std::chrono::steady_clock::now();
        if (now >= next) return;
        std::this_thread::sleep_until(std::min(next, now + POLL_SLICE));
    }
    std::this_thread::sleep_until(next);
}

void Engine::Quit() { State().quit = true; }
bool Engine::QuitRequested() { return State().quit || gSignalQuit; }

void Engine::Shutdown() {
    auto& s = State();
    if (s.shutDown) return;
    // Set before the broadcast, so a hook that calls Shutdown again returns at once.
    s.shutDown = true;
    World::Get().BroadcastQuit();
    for (auto& [name, hook] : s.quitHooks) {
        try {
            hook();
        } catch (const std::exception& e) {
            Log::Error("Exception in quit hook " + name + ": " + e.what());
        }
    }
    FrameHooks::Run(FramePhase::EndOfFrame);
}

void Engine::AddQuitHook(std::string name, std::function<void()> hook) {
    State().quitHooks.emplace_back(std::move(name), std::move(hook));
}

void Engine::SetPaused(bool paused) {
    auto& s = State();
    if (s.paused == paused) return;
    // Stored before the broadcast, so Paused() already gives the new value inside the components'
    // handlers.
    s.paused = paused;
    World::Get().BroadcastPause(paused);
}

void Engine::SetFocused(bool focused) {
    auto& s = State();
    if (s.focused == focused) return;
    s.focused = focused;
    World::Get().BroadcastFocus(focused);
}

bool Engine::Paused() { return State().paused; }
bool Engine::Focused() { return State().focused; }
bool Engine::InFrame() { return State().inFrame; }

}  // namespace engine
