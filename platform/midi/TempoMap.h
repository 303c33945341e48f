#pragma once
// Tempo lookups over a file's tempo events: the tempo in effect at a tick and the time of a tick.
// Before the first tempo event (or without any) the tempo is 500000 microseconds per quarter note.
// Of several events on one tick the last in file order wins.
#include <cstdint>
#include <vector>

#include "platform/midi/MidiFile.h"
#include "platform/midi/TempoChange.h"

namespace midi {

class TempoMap {
public:
    // A ticks-per-quarter of 0 is taken as 1.
    TempoMap(uint16_t ticksPerQuarter, std::vector<TempoChange> changes);
    // Uses the tempo events of every track (the conductor track in format 1).
    static TempoMap FromFile(const MidiFile& file);

    uint16_t TicksPerQuarter() const { return ticksPerQuarter_; }
    // The file's tempo events sorted by tick.
    const std::vector<TempoChange>& Changes() const { return changes_; }

    uint32_t MicrosecondsPerQuarterAt(uint64_t tick) const;
    // Quarter notes per minute at the tick; 0 while the tempo is 0 microseconds per quarter.
    double BpmAt(uint64_t tick) const;
    // Time of the tick from the start of the song, following every tempo change before it.
    double MicrosecondsAt(uint64_t tick) const;
    double SecondsAt(uint64_t tick) const { return MicrosecondsAt(tick) / 1000000.0; }

private:
    struct Segment {
        uint64_t tick;
        uint32_t microsecondsPerQuarter;
        double startMicroseconds;
    };
    const Segment& SegmentAt(uint64_t tick) const;

    uint16_t ticksPerQuarter_;
    std::vector<TempoChange> changes_;
    std::vector<Segment> segments_;  // first one starts at tick 0
};

}  // namespace midi
