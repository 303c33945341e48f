#pragma once
// The frame loop. One frame:
//   time advances, main-thread queue drains, EarlyUpdate hooks (input, web), Start, Update, routines,
//   LateUpdate, PreRender and Render hooks, deferred destruction, scene loads, EndOfFrame hooks (saves).
// Exceptions escaping a component's hook or routine are logged with the component's name; the loop
// goes on.
// Between frames the loop waits for the next frame's time; while someone takes touch-downs as they
// arrive (Input::AddTouchDownListener) it reads input every POLL_SLICE meanwhile, the last time at the
// end of the wait.
#include <chrono>
#include <functional>
#include <string>

namespace engine {

class Engine {
public:
    // Runs the start-up hooks, then loads the first scene.
    static void Boot();
    static void Frame();
    // Frames at the target frame rate (real clock) until Quit is asked for, or SIGTERM/SIGINT arrives.
    static void Run();
    static constexpr std::chrono::milliseconds POLL_SLICE{1};
    // The wait between two frames of Run.
    static void WaitForNextFrame(std::chrono::steady_clock::time_point next);
    // Asks the loop to stop after the current frame.
    static void Quit();
    static bool QuitRequested();
    // OnApplicationQuit to every component, quit hooks, then a last EndOfFrame pass (saves).
    static void Shutdown();
    static void AddQuitHook(std::string name, std::function<void()> hook);

    // The app goes to the background / comes back; the window gains or loses focus.
    static void SetPaused(bool paused);
    static void SetFocused(bool focused);
    static bool Paused();
    static bool Focused();

    static bool InFrame();
};

}  // namespace engine
