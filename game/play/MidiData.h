#pragma once
// What one read of a MIDI file gives: the song's timing and each read track's notes.
#include <map>
#include <string>
#include <vector>

#include "game/play/NoteData.h"

class MidiData {
public:
    // Never filled.
    std::string songName;
    // Whole beats per minute, in units of the time signature's denominator.
    float beatsPerMinute = 0;
    // The file header's ticks per quarter note.
    float deltaTickPerQuarterNote = 0;
    // Power-of-two exponent of the time signature's denominator: 2 quarter notes, 3 eighth notes.
    int denominator = 0;
    // Never filled.
    float delay = 0;
    // Track index -> that track's notes, in note-off order.
    std::map<int, std::vector<NoteData>> notesData;
};
