#pragma once
// A versioned tile list; kept with the tile model, used by nothing.
#include <vector>

#include "game/play/TileData.h"

namespace Nuvo::Keyrun {

class ParsedTilesData {
public:
    int version = 0;
    std::vector<TileData> listTiles;

    template <class V>
    void Fields(V& v) {
        v("version", version);
        v("listTiles", listTiles);
    }
};

}  // namespace Nuvo::Keyrun
