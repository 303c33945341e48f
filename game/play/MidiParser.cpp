/*
 * Turns the bytes of a MIDI file into timed notes, grouped by track. The header values, first time
 * signature and first tempo are checked before levelData is written, so a rejected file leaves the
 * caller's record untouched. Each wanted track is then walked once: note-ons wait on a stack per
 * key until a note-off takes one and makes a note.
 */
#include "game/play/MidiParser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/engine/Log.h"
#include "platform/midi/MidiFile.h"

namespace {

// Ties go to the even neighbour: 60.5 gives 60, 61.5 gives 62.
double RoundHalfToEven(double x) {
    double floor = std::floor(x);
    double diff = x - floor;
    if (diff < 0.5) return floor;
    if (diff > 0.5) return floor + 1;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

// to_chars writes no terminator, so the end pointer marks the length; 24 bytes hold the 20 digits
// of the largest 64-bit value.
void AppendNumber(std::string& out, size_t value) {
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    out.append(buf, end);
}

struct PendingOn {
    uint64_t tick;
    uint8_t velocity;
};

}  // namespace

float MidiParser::ComputeBpm(uint32_t microsecondsPerQuarter, int denominator) {
    // A zero tempo gives 0 BPM instead of a division by zero. With 500000 us and exponent 3 the
    // quotient is 120 and the result 2 * 120 = 240.
    uint32_t quotient = microsecondsPerQuarter == 0 ? 0 : 60000000u / microsecondsPerQuarter;
    double bpm = std::ldexp(1.0, denominator) * 0.25 * static_cast<double>(quotient);
    return static_cast<float>(RoundHalfToEven(bpm));
}

int MidiParser::ParseNotesData(std::span<const uint8_t> midiData, MidiData& levelData,
                               const std::vector<int>* tracksToParse) {
    auto parsed = midi::MidiFile::Parse(midiData);
    if (!parsed.Ok()) {
        engine::Log::Warning("MIDI file not readable: " + parsed.Error());
        return -1;
    }
    const midi::MidiFile& file = parsed.File();

    auto signatures = file.TimeSignatures();
    int denominator = signatures.empty() ? 2 : signatures.front().denominatorPower;
    auto tempos = file.TempoChanges();
    uint32_t mpqn =
        tempos.empty() ? midi::kDefaultMicrosecondsPerQuarter : tempos.front().microsecondsPerQuarter;
    float bpm = tempos.empty() ? 120.0f : ComputeBpm(mpqn, denominator);
    if (!std::isfinite(std::ldexp(1.0f, denominator)) || !std::isfinite(bpm)) {
        engine::Log::Warning("MIDI file not readable: time signature denominator 2^" + std::to_string(denominator) +
                             " is out of range");
        return -1;
    }

    levelData.beatsPerMinute = bpm;
    levelData.denominator = denominator;
    levelData.deltaTickPerQuarterNote = static_cast<float>(file.ticksPerQuarter);
    levelData.notesData.clear();

    // At 500000 us and 480 ticks per quarter, one tick is 0.5 / 480, about 0.00104 s. The
    // denominator plays no part here.
    const float secPerTick = static_cast<float>(mpqn) / 1000000.0f / static_cast<float>(file.ticksPerQuarter);

    std::string log = "===ParseNoteData===";
    // Pending note-ons per key (keys are 7-bit).
    std::array<std::vector<PendingOn>, 128> pending;
    for (size_t t = 0; t < file.tracks.size(); ++t) {
        const int trackIndex = static_cast<int>(t);
        if (tracksToParse &&
            std::find(tracksToParse->begin(), tracksToParse->end(), trackIndex) == tracksToParse->end())
            continue;
        log += "\ntrack #";
        AppendNumber(log, t);
        // A note-on left open in one track must not pair with a note-off in the next.
        for (auto& stack : pending) stack.clear();
        std::vector<NoteData> notes;
        notes.reserve(std::max<size_t>(1000, file.tracks[t].events.size() / 2));
        log.reserve(log.size() + file.tracks[t].events.size() * 8);
        const auto& events = file.tracks[t].events;
        for (size_t i = 0; i < events.size(); ++i) {
            const midi::MidiEvent& ev = events[i];
            if (ev.IsMeta()) continue;
            if (ev.IsNoteOn()) {
                pending[ev.Key() & 0x7F].push_back({ev.tick, ev.Velocity()});
            } else if (ev.IsNoteOff()) {
                auto& stack = pending[ev.Key() & 0x7F];
                if (stack.empty()) continue;
                // Note-ons of one key at ticks 0 and 240 with note-offs at 480 and 720 give first
                // a note at 240, length 240, then one at 0, length 720. The list is therefore not
                // sorted by start.
                PendingOn on = stack.back();
                stack.pop_back();
                NoteData note;
                note.durationInTick = static_cast<int>(ev.tick - on.tick);
                note.duration =
                    note.durationInTick > 0 ? secPerTick * static_cast<float>(ev.tick - on.tick) : 0.0f;
                note.tickAppear = static_cast<int>(on.tick);
                note.timeAppear = secPerTick * static_cast<float>(on.tick);
                note.volume = static_cast<float>(on.velocity) / 127.0f;
                note.nodeID = ev.Key();
                notes.push_back(note);
                log += "\n#";
                AppendNumber(log, i);
                log += "note: ";
                AppendNumber(log, static_cast<size_t>(note.nodeID));
            }
        }
        // A read track without notes still gets an entry, holding an empty list.
        levelData.notesData[trackIndex] = std::move(notes);
    }
    log += "\n===ParsedNoteData===";
    engine::Log::Info(log);
    return 0;
}
