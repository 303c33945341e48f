/*
 * Reads the switch from the GameManager singleton at each call, so a change applies to the next
 * message.
 */
#include "game/foundation/UltilityExtensions.h"

#include "game/player/GameManager.h"
#include "platform/engine/Log.h"

void UltilityExtensions::Print(const engine::Component* /*behavior*/, std::string_view message) {
    if (Nuvo::Keyrun::GameManager::Instance()->printDebug) engine::Log::Info(message);
}
