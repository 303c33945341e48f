#pragma once
// A tempo meta event (0x51): microseconds per quarter note from its tick on.
#include <cstddef>
#include <cstdint>

namespace midi {

// Timing of a file without any tempo event.
inline constexpr uint32_t kDefaultMicrosecondsPerQuarter = 500000;
inline constexpr double kDefaultBpm = 120.0;

struct TempoChange {
    uint64_t tick = 0;
    uint32_t microsecondsPerQuarter = kDefaultMicrosecondsPerQuarter;
    size_t track = 0;  // index of the track that holds the event

    // Quarter notes per minute; 0 for a tempo of 0 microseconds per quarter.
    double Bpm() const {
        return microsecondsPerQuarter == 0 ? 0.0 : 60000000.0 / static_cast<double>(microsecondsPerQuarter);
    }
};

}  // namespace midi
