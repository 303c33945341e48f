/*
 * Finds a track's name by scanning its events and copies the bytes unconverted.
 */
#include "platform/midi/MidiTrack.h"

namespace midi {

std::string MidiTrack::Name() const {
    for (const MidiEvent& event : events) {
        if (event.IsMeta(meta::kTrackName)) return std::string(event.data.begin(), event.data.end());
    }
    return {};
}

}  // namespace midi
