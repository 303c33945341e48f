/*
 * Cuts the song into segments of constant tempo, each stored with its start time, so that a lookup
 * takes one binary search instead of a walk over earlier changes.
 */
#include "platform/midi/TempoMap.h"

#include <algorithm>

namespace midi {

TempoMap::TempoMap(uint16_t ticksPerQuarter, std::vector<TempoChange> changes)
    : ticksPerQuarter_(std::max<uint16_t>(ticksPerQuarter, 1)), changes_(std::move(changes)) {
    // Must be stable: events on one tick stay in file order, which lets the last one win below.
    std::stable_sort(changes_.begin(), changes_.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    segments_.push_back(Segment{0, kDefaultMicrosecondsPerQuarter, 0.0});
    for (const TempoChange& change : changes_) {
        Segment& last = segments_.back();
        // Overwriting keeps segment ticks strictly rising, and lets an event at tick 0 replace the
        // default tempo.
        if (change.tick == last.tick) {
            last.microsecondsPerQuarter = change.microsecondsPerQuarter;
            continue;
        }
        // At 480 ticks per quarter and the default tempo, a change at tick 960 starts at 960 *
        // 500000 / 480 = 1000000 microseconds.
        const double start = last.startMicroseconds + static_cast<double>(change.tick - last.tick) *
                                                          last.microsecondsPerQuarter / ticksPerQuarter_;
        segments_.push_back(Segment{change.tick, change.microsecondsPerQuarter, start});
    }
}

TempoMap TempoMap::FromFile(const MidiFile& file) {
    return TempoMap(file.ticksPerQuarter, file.TempoChanges());
}

const TempoMap::Segment& TempoMap::SegmentAt(uint64_t tick) const {
    // Finds the first segment that starts after tick, so a tick exactly on a change already gets
    // the new tempo.
    auto after = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                  [](uint64_t t, const Segment& s) { return t < s.tick; });
    return *(after - 1);  // the first segment starts at tick 0, so there is always one
}

uint32_t TempoMap::MicrosecondsPerQuarterAt(uint64_t tick) const {
    return SegmentAt(tick).microsecondsPerQuarter;
}

double TempoMap::BpmAt(uint64_t tick) const {
    return TempoChange{tick, MicrosecondsPerQuarterAt(tick), 0}.Bpm();
}

double TempoMap::MicrosecondsAt(uint64_t tick) const {
    const Segment& segment = SegmentAt(tick);
    return segment.startMicroseconds +
           static_cast<double>(tick - segment.tick) * segment.microsecondsPerQuarter / ticksPerQuarter_;
}

}  // namespace midi
