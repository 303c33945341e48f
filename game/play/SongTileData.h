#pragma once
// A song's tiles with its catalogue row and timing: the record of the shipped tile data and of the tile
// cache (both its JSON text).
#include <string>
#include <vector>

#include "game/play/TileData.h"
#include "game/player/SongDataModel.h"

namespace Nuvo::Keyrun {

class SongTileData {
public:
    SongDataModelRef songDataModel;
    // The tiles in song order.
    std::vector<TileData> titledata;
    float BPM = 0;
    int tickPerQuarterNote = 0;
    int denominator = 0;

    template <class V>
    void Fields(V& v) {
        v("songDataModel", songDataModel);
        v("titledata", titledata);
        v("BPM", BPM);
        v("tickPerQuarterNote", tickPerQuarterNote);
        v("denominator", denominator);
    }

    // Debug summary: name, timing, tick per tile, tile count and the breakdown.
    std::string ToString() const;
    // One line "<kind>=<count>" per kind with a count above 0, in kind order; each tile counts its type
    // and, when not Normal, its subType.
    std::string GetTileDataBreakdown() const;
};

}  // namespace Nuvo::Keyrun
