// Reading a 10,000-note song: parse the bytes, then pair the notes of every track.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/midi/MidiFile.h"
#include "platform/midi/MidiWriter.h"
#include "platform/midi/Note.h"

namespace {

// Measures MIDI reading and writing on one synthetic song held in memory, so no disk access enters
// the timings. BuildSong lays out two tracks and encodes them to bytes, and Song keeps one such
// result for both parse benchmarks. One of those stops at the parsed file, while the other also
// pairs the notes track by track, so their difference is the cost of pairing. The write benchmark
// bypasses Song and builds everything anew in each iteration.
constexpr int kNotes = 10000;

// Track 0 sounds (two-note chords), track 1 makes tiles (single notes), 96 ticks per tile.
std::vector<uint8_t> BuildSong() {
    midi::MidiWriter writer(96);
    const size_t playback = writer.AddTrack("playback");
    const size_t tiles = writer.AddTrack("tiles");
    writer.AddTempo(playback, 0, 500000);
    writer.AddTimeSignature(playback, 0, 4, 2);
    int added = 0;
    // Each step adds three notes, so the count passes kNotes slightly: 3334 steps give 10002
    // notes, 3334 on the tile track and 6668 on the playback track.
    for (uint64_t step = 0; added < kNotes; ++step) {
        const uint64_t tick = step * 96;
        const uint8_t key = static_cast<uint8_t>(48 + step % 24);
        writer.AddNote(tiles, tick, 96, key, 100);
        writer.AddNote(playback, tick, 90, key, 80);
        writer.AddNote(playback, tick, 90, static_cast<uint8_t>(key + 4), 70);
        added += 3;
    }
    return writer.Write();
}

const std::vector<uint8_t>& Song() {
    // Built on the first call, which both callers make before their timed loop, and then shared by
    // later runs.
    static const std::vector<uint8_t> song = BuildSong();
    return song;
}

void BM_MidiParse(benchmark::State& state) {
    const std::vector<uint8_t>& song = Song();
    for (auto _ : state) {
        midi::MidiParseResult result = midi::MidiFile::Parse(song);
        if (!result.Ok()) state.SkipWithError(result.Error().c_str());
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * song.size()));
}
BENCHMARK(BM_MidiParse)->Unit(benchmark::kMillisecond);

void BM_MidiParseAndPairNotes(benchmark::State& state) {
    const std::vector<uint8_t>& song = Song();
    size_t notes = 0;
    for (auto _ : state) {
        midi::MidiParseResult result = midi::MidiFile::Parse(song);
        if (!result.Ok()) {
            state.SkipWithError(result.Error().c_str());
            break;
        }
        // Restarted in each iteration, so the counter reports the notes of one song and not a sum
        // over iterations.
        notes = 0;
        for (const midi::MidiTrack& track : result.File().tracks) {
            std::vector<midi::Note> paired = midi::PairNotes(track);
            notes += paired.size();
            benchmark::DoNotOptimize(paired.data());
        }
    }
    state.counters["notes"] = static_cast<double>(notes);
}
BENCHMARK(BM_MidiParseAndPairNotes)->Unit(benchmark::kMillisecond);

void BM_MidiWrite(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BuildSong());
}
BENCHMARK(BM_MidiWrite)->Unit(benchmark::kMillisecond);

}  // namespace
