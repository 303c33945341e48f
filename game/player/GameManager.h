#pragma once
// TODO(game data store): stand-in. Only the debug-print switch that the foundation's helpers read; the game
// data store replaces this header with the whole store (records, loaders, files, message handlers).
#include "game/foundation/MonoSingleton.h"

namespace Nuvo::Keyrun {

class GameManager : public MonoSingleton<GameManager> {
public:
    // While on, the store's own progress messages go to the engine log.
    bool printDebug = true;
};

}  // namespace Nuvo::Keyrun
