#pragma once
// The song being played: its catalogue row, its two sorted note lists and its timing.
#include <vector>

#include "game/play/NoteData.h"
#include "game/player/SongDataModel.h"

namespace Nuvo::Keyrun {

class LevelDataModel {
public:
    // The catalogue row (shared with the catalogue's lists); may be empty.
    SongDataModelRef songData;
    // Notes that sound (track 0), sorted by timeAppear.
    std::vector<NoteData> playbackData;
    // Notes that make tiles (track 1), sorted by timeAppear.
    std::vector<NoteData> noteData;
    // Beats per minute in units of the time signature's denominator.
    float BPM = 0;
    int tickPerQuarterNote = 0;
    // Power-of-two exponent of the time signature's denominator.
    int denominator = 0;

    template <class V>
    void Fields(V& v) {
        v("songData", songData);
        v("playbackData", playbackData);
        v("noteData", noteData);
        v("BPM", BPM);
        v("tickPerQuarterNote", tickPerQuarterNote);
        v("denominator", denominator);
    }
};

}  // namespace Nuvo::Keyrun
