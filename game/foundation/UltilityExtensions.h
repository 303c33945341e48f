#pragma once
// A debug print gated by the game data store's printDebug switch.
#include <string_view>

namespace engine {
class Component;
}

class UltilityExtensions {
public:
    // Writes message to the engine log (information) while the store's printDebug is on; behavior is not
    // used.
    static void Print(const engine::Component* behavior, std::string_view message);
};
