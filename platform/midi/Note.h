#pragma once
// Notes of a track: note-on events paired with the note-off that ends them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/midi/MidiTrack.h"

namespace midi {

struct Note {
    uint64_t tick = 0;    // start tick (of the note-on)
    uint64_t length = 0;  // note-off tick minus start tick
    uint8_t key = 0;
    uint8_t velocity = 0;  // of the note-on
    uint8_t channel = 0;   // of the note-on
    size_t onIndex = 0;    // index of the note-on event within the track
    size_t offIndex = 0;   // index of the note-off event within the track
};

enum class NoteOrder {
    ByNoteOff,  // as the note-offs arrive (the order the pairing finds them)
    ByStart,    // by start tick; notes with equal starts keep their note-off order
};

struct PairOptions {
    NoteOrder order = NoteOrder::ByNoteOff;
    // When false a note-off ends a pending note of its key on any channel.
    bool matchChannel = false;
};

// Pairs each note-off with the most recent pending note-on of the same key (last in, first out, so
// overlapping notes of one key pair innermost first). A note-off with nothing pending is ignored;
// note-ons still pending at the end of the track make no note.
std::vector<Note> PairNotes(const MidiTrack& track, PairOptions options = {});

}  // namespace midi
