#pragma once
// One note of a song, in seconds and in ticks of its track.
#include "platform/engine/JsonRecord.h"

class NoteData {
public:
    // Start in seconds from the song start.
    float timeAppear = 0;
    // MIDI note number (key), 0 to 127.
    int nodeID = 0;
    // Length in seconds; 0 when the note has no length.
    float duration = 0;
    int durationInTick = 0;
    // Absolute start tick within its track.
    int tickAppear = 0;
    // Note-on velocity / 127.
    float volume = 0;

    template <class V>
    void Fields(V& v) {
        v("timeAppear", timeAppear);
        v("nodeID", nodeID);
        v("duration", duration);
        v("durationInTick", durationInTick);
        v("tickAppear", tickAppear);
        v("volume", volume);
    }
};
