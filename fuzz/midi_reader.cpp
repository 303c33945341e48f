// Parses arbitrary bytes as a Standard MIDI File, then runs the note pairing and tempo lookups on
// whatever was read.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/midi/MidiFile.h"
#include "platform/midi/Note.h"
#include "platform/midi/TempoMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const midi::MidiParseResult result = midi::MidiFile::Parse(std::span<const uint8_t>(data, size));
    if (!result.Ok()) {
        if (result.Error().empty()) __builtin_trap();  // a failure always says why
        return 0;
    }
    const midi::MidiFile& file = result.File();
    if (file.tracks.empty() || file.ticksPerQuarter == 0) __builtin_trap();
    const midi::TempoMap tempo = midi::TempoMap::FromFile(file);
    for (const midi::MidiTrack& track : file.tracks) {
        for (const midi::Note& note : midi::PairNotes(track, {midi::NoteOrder::ByStart, true})) {
            if (note.offIndex <= note.onIndex || note.offIndex >= track.events.size()) __builtin_trap();
            (void)tempo.SecondsAt(note.tick + note.length);
        }
        (void)track.Name();
    }
    (void)file.FirstTimeSignature().Denominator();
    (void)tempo.BpmAt(file.tracks[0].EndTick());
    return 0;
}
