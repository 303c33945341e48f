/*
 * Counts sessions and reports their length when the app pauses or quits. Returning from a pause
 * starts a new session with a fresh timer, so time in the background is in neither session's
 * length.
 */
#include "game/telemetry/AppBehaviourUtilities.h"

#include <chrono>

#include "game/player/GamePlayerPrefs.h"
#include "game/telemetry/LogManager.h"

AppBehaviourUtilities::AppBehaviourUtilities() : sessionStartTime(engine::Clock::Current().LocalNow()) {}

void AppBehaviourUtilities::StartSession() {
    GamePlayerPrefs::SetSessionCount(GamePlayerPrefs::SessionCount() + 1);
    ResetSessionTimer();
}

void AppBehaviourUtilities::ResetSessionTimer() { sessionStartTime = engine::Clock::Current().LocalNow(); }

float AppBehaviourUtilities::GetSessionTimer() const {
    const auto elapsed = engine::Clock::Current().LocalNow() - sessionStartTime;
    return static_cast<float>(std::chrono::duration<double>(elapsed).count());
}

void AppBehaviourUtilities::OnApplicationPause(bool paused) {
    if (paused) {
        LogManager::Log_AppExit(GetSessionTimer(), MULTITASK);
    } else {
        // Logged before StartSession, so the stored session count is not yet raised during this
        // call.
        LogManager::Log_AppLaunch(0, MULTITASK);
        StartSession();
    }
}

void AppBehaviourUtilities::OnApplicationQuit() { LogManager::Log_AppExit(GetSessionTimer(), QUIT); }
