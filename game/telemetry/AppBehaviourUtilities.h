#pragma once
// The play session: StartSession counts a new session (GamePlayerPrefs::SessionCount + 1) and restarts
// the session timer; the component reports the app going to the background (App_Exit "multitask" with
// the session's length), coming back (App_Launch "multitask" with time 0, then a new session) and
// quitting (App_Exit "quit"). Created on first access (the scene navigator's initialization at start-up)
// and kept across scenes. Times come from the engine clock's local wall time. Main thread only.
#include "game/foundation/MonoSingleton.h"
#include "platform/engine/Clock.h"

class AppBehaviourUtilities : public MonoSingleton<AppBehaviourUtilities> {
public:
    static constexpr const char* MULTITASK = "multitask";
    static constexpr const char* QUIT = "quit";

    // Local date and time the session started (the clock's local now when the component was made).
    engine::Clock::WallTime sessionStartTime;

    AppBehaviourUtilities();

    void StartSession();
    void ResetSessionTimer();
    // Seconds from sessionStartTime to now (negative when the device clock was set back).
    float GetSessionTimer() const;

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};
