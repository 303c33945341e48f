#pragma once
// Names of the remote-configuration tables the framework and the game read.
namespace Vantor {

struct FlightTables {
    static constexpr const char* GAME_CONFIG = "GameConfig";
    static constexpr const char* ENABLE_FEATURES = "EnableFeatures";
};

}  // namespace Vantor
