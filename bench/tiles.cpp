// Reading a 10,000-note song and turning it into tiles (goal: under 10 ms together).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/play/LevelLoader.h"
#include "game/play/MidiParser.h"
#include "game/play/TileConverter.h"
#include "platform/engine/Log.h"
#include "platform/midi/MidiFile.h"
#include "platform/midi/MidiWriter.h"

namespace {

// Track 1: 10,000 tile notes in singles, pairs and chords on a 96-tick grid; track 0: 10,000 playback notes.
std::vector<uint8_t> Song() {
    midi::MidiWriter w(96);
    // Both tracks are added before any note, since the notes below address them by index 0 and 1.
    w.AddTrack();
    w.AddTrack();
    w.AddTempo(0, 0, 500000);
    int placed = 0;
    uint64_t tick = 0;
    for (int group = 0; placed < 10000; ++group, tick += 96) {
        // Groups 0 to 6 hold 1, 1, 1, 2, 1, 3, 1 notes. Where both tests match, as at group 38,
        // the pair wins. Every 77 groups hold 100 notes, so 10,000 notes take 7,700 groups.
        int size = group % 7 == 3 ? 2 : group % 11 == 5 ? 3 : 1;
        // Every fifth group lasts 200 ticks and overlaps the next two group starts, at 96 and 192
        // ticks after its own; the others end just as the next begins.
        uint64_t length = group % 5 == 0 ? 200 : 96;
        // The count is tested here as well as in the outer loop, so the total could not overshoot
        // in the middle of a chord.
        for (int k = 0; k < size && placed < 10000; ++k, ++placed)
            w.AddNote(1, tick, length, static_cast<uint8_t>(60 + k * 4), 100);
    }
    for (int i = 0; i < 10000; ++i)
        w.AddNote(0, static_cast<uint64_t>(i) * 48, 40, static_cast<uint8_t>(40 + i % 24), 90);
    return w.Write();
}

void ReadAndConvert(benchmark::State& state) {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    const auto bytes = Song();
    size_t tiles = 0;
    for (auto _ : state) {
        // A fresh object for each pass, so notes never pile up; creating and destroying it is part
        // of the time.
        MidiData data;
        MidiParser::ParseNotesData(bytes, data);
        // References, so the sorts below reorder the parsed lists in place before the conversion
        // reads them.
        auto& notes = data.notesData[Nuvo::Keyrun::LevelLoader::NoteTrack];
        auto& playback = data.notesData[Nuvo::Keyrun::LevelLoader::PlaybackTrack];
        Nuvo::Keyrun::TileConverter::SortByTime(notes);
        Nuvo::Keyrun::TileConverter::SortByTime(playback);
        auto list = Nuvo::Keyrun::TileConverter::ConvertNotes(notes, playback, 84, 108);
        tiles = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(ReadAndConvert)->Unit(benchmark::kMillisecond);

// Parses the same bytes without sorting or converting; the gap to ReadAndConvert is roughly the
// cost of those two steps.
void ReadOnly(benchmark::State& state) {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    const auto bytes = Song();
    for (auto _ : state) {
        MidiData data;
        MidiParser::ParseNotesData(bytes, data);
        benchmark::DoNotOptimize(data.notesData.size());
    }
}
BENCHMARK(ReadOnly)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The byte reader alone, for comparison.
void MidiFileOnly(benchmark::State& state) {
    const auto bytes = Song();
    for (auto _ : state) {
        auto parsed = midi::MidiFile::Parse(bytes);
        benchmark::DoNotOptimize(parsed.Ok());
    }
}
BENCHMARK(MidiFileOnly)->Unit(benchmark::kMillisecond);

}  // namespace
