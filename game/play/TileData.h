#pragma once
// One tile of a song: its start and length, its kind, and the playback notes it sounds when pressed.
#include <vector>

#include "game/play/NoteData.h"
#include "game/play/TileType.h"

namespace Nuvo::Keyrun {

class TileData {
public:
    std::vector<NoteData> notes;
    // Normal (tap) or LongNote (hold).
    TileType type = TileType::Normal;
    // Normal, Dual (one of a pair pressed together) or Big (from a three-note chord).
    TileType subType = TileType::Normal;
    // Seconds added before the notes sound (the second half of a Dual pair).
    float soundDelay = 0;
    // Seconds from the song start of the tile's note.
    float startTime = 0;
    float startTimeInTicks = 0;
    int durationInTicks = 0;
    float duration = 0;
    // Set by the run engine when the tile is placed; 0 in the cache.
    int score = 0;

    template <class V>
    void Fields(V& v) {
        v("notes", notes);
        v("type", type);
        v("subType", subType);
        v("soundDelay", soundDelay);
        v("startTime", startTime);
        v("startTimeInTicks", startTimeInTicks);
        v("durationInTicks", durationInTicks);
        v("duration", duration);
        v("score", score);
    }
};

}  // namespace Nuvo::Keyrun
