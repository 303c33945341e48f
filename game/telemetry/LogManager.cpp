#include "game/telemetry/LogManager.h"

#include "platform/engine/Log.h"

void LogManager::Log_InteractWithMenu(const std::string& choice, const std::string& reward, int value) {
    engine::Log::Info("Interact_With_Menu choice=" + choice + " reward=" + reward +
                      " value=" + std::to_string(value));
}

void LogManager::Log_GameStart(const std::string& menu) { engine::Log::Info("Game_Start menu=" + menu); }
