#pragma once
// Turns a Standard MIDI File into note lists per track (see ParseNotesData).
#include <cstdint>
#include <span>
#include <vector>

#include "game/play/MidiData.h"

class MidiParser {
public:
    // Fills levelData from the file: the first time signature's denominator exponent (2 without one), the
    // first tempo (500000 us per quarter without one; later changes are ignored), BPM =
    // 2^denominator * 0.25 * (60000000 / MPQN, integer division), rounded half to even, and for each read
    // track its notes. Notes pair a note-off with the most recent pending note-on of its key (last in,
    // first out) and are listed in note-off order; unpaired note-ons and note-offs make no note.
    // tracksToParse null reads every track, else only the listed indexes. Writes one log line listing the
    // notes made. Answers 0; -1 when the bytes are not a readable MIDI file, or when the denominator
    // exponent makes 2^denominator or the BPM too large for a float (the tempo and every speed derived
    // from it would be infinite): logged, no tracks filled.
    static int ParseNotesData(std::span<const uint8_t> midiData, MidiData& levelData,
                              const std::vector<int>* tracksToParse = nullptr);

    // The BPM rule above, for a tempo in microseconds per quarter note and a denominator exponent.
    static float ComputeBpm(uint32_t microsecondsPerQuarter, int denominator);
};
