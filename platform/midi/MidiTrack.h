#pragma once
// The events of one track chunk, in file order.
#include <string>
#include <vector>

#include "platform/midi/MidiEvent.h"

namespace midi {

struct MidiTrack {
    std::vector<MidiEvent> events;

    // Text of the first track-name meta event, or empty.
    std::string Name() const;
    // Tick of the last event (the end-of-track event when present); 0 when empty.
    uint64_t EndTick() const { return events.empty() ? 0 : events.back().tick; }
};

}  // namespace midi
