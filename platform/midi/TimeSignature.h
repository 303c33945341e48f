#pragma once
// A time-signature meta event (0x58). The denominator is stored as its power of two (2 = quarter).
#include <cstddef>
#include <cstdint>

namespace midi {

struct TimeSignature {
    uint64_t tick = 0;
    uint8_t numerator = 4;
    uint8_t denominatorPower = 2;
    uint8_t clocksPerClick = 24;          // MIDI clocks per metronome click
    uint8_t thirtySecondsPerQuarter = 8;  // notated 32nd notes per quarter note
    size_t track = 0;                     // index of the track that holds the event

    // 2 to the power of denominatorPower; 0 when that does not fit 32 bits.
    uint32_t Denominator() const { return denominatorPower < 32 ? (uint32_t{1} << denominatorPower) : 0; }
};

// The signature of a file without any time-signature event: 4/4.
inline constexpr TimeSignature kDefaultTimeSignature{};

}  // namespace midi
