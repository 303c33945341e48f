/*
 * Feeds events into a MidiWriter and checks both the exact bytes it writes and what the parser
 * makes of them. The first test compares the bytes with a hand-written track; the others write and
 * parse through ReadBack, then look at the raw events or at the notes PairNotes builds from them.
 * Tracks are addressed by the index AddTrack hands out, starting at 0, so a track has to exist
 * before an event can go into it. The last test shows that a refused call throws and leaves the
 * writer's content as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "platform/midi/MidiFile.h"
#include "platform/midi/MidiWriter.h"
#include "platform/midi/Note.h"
#include "tests/platform/midi/MidiBytes.h"

namespace midi {
namespace {

using testing::Bytes;
using testing::Concat;
using testing::Header;

// A parse failure is recorded but does not stop the test: the caller gets a default MidiFile.
// Callers therefore check the track count first or use tracks.at(0), which throws on an empty list
// instead of reading past its end.
MidiFile ReadBack(const MidiWriter& writer) {
    MidiParseResult result = MidiFile::Parse(writer.Write());
    EXPECT_TRUE(result.Ok()) << result.Error();
    return result.Ok() ? std::move(result).File() : MidiFile{};
}

TEST(MidiWriter, WritesExpectedBytesWithRunningStatus) {
    MidiWriter writer(96);
    writer.AddTrack();
    writer.AddNote(0, 0, 96, 60, 100);
    writer.AddNote(0, 0, 96, 64, 90);
    writer.AddNote(0, 48, 48, 62, 80);
    writer.AddMeta(0, 48, meta::kText, {'x'});
    writer.AddTempo(0, 0, 500000);

    // Each event starts with its distance in ticks from the one before. The tempo 500000 is the
    // three bytes 07 A1 20. The notes end at 0+96, 0+96 and 48+48, so their offs all fall on tick
    // 96: the first has delta 0x30 (96 - 48), the other two have 0 and reuse its 0x80 status. The
    // writer puts 64 as release velocity and adds the end-of-track event itself.
    const Bytes track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // meta first on its tick
                         0x00, 0x90, 60,   100,  0x00, 64,   90,    // running status
                         0x30, 0xFF, 0x01, 0x01, 'x',               // meta before the note-on of its tick
                         0x00, 0x90, 62,   80,                      // status written again after a meta
                         0x30, 0x80, 60,   64,   0x00, 64,   64,   0x00, 62, 64, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(writer.Write(), Concat({Header(1, 1, 96), testing::Chunk("MTrk", track)}));
}

TEST(MidiWriter, RoundTripsNotesTempoAndSignatures) {
    MidiWriter writer(480);
    const size_t playback = writer.AddTrack("playback");
    const size_t tiles = writer.AddTrack("tiles");
    writer.AddTempo(playback, 0, 600000);
    writer.AddTimeSignature(playback, 0, 3, 3);
    writer.AddTempo(playback, 1920, 450000);

    // Pseudo-random notes; keys of one track never overlap, so pairing is unambiguous.
    std::vector<std::tuple<uint64_t, uint64_t, uint8_t, uint8_t>> expected[2];
    std::vector<uint64_t> keyFree[2] = {std::vector<uint64_t>(128, 0), std::vector<uint64_t>(128, 0)};
    uint32_t seed = 12345;
    // The fixed seed gives the same notes on each run, so a failure can be repeated. Unsigned
    // overflow wraps by definition, and the result is taken from the upper 16 bits because the low
    // bits of such a generator repeat after short periods.
    auto next = [&seed](uint32_t mod) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % mod;
    };
    for (int i = 0; i < 400; ++i) {
        const size_t t = next(2);
        const uint64_t tick = next(20000);
        // About a quarter of the notes get length zero on purpose, to cover an on and off sharing
        // one tick.
        const uint64_t length = next(4) == 0 ? 0 : next(960);
        const uint8_t key = static_cast<uint8_t>(21 + next(88));
        // Velocity starts at 1, since a note-on with velocity 0 means note-off in MIDI and AddNote
        // refuses it.
        const uint8_t velocity = static_cast<uint8_t>(1 + next(127));
        // keyFree holds the last end plus one. After a note at tick 100 with length 50 it is 151,
        // so the next note on that key may start at 151, or at 152 if its length is zero. Anything
        // earlier is dropped, which means fewer than 400 notes may be written.
        if (tick < keyFree[t][key] || (length == 0 && tick == keyFree[t][key])) continue;
        keyFree[t][key] = tick + length + 1;
        writer.AddNote(t == 0 ? playback : tiles, tick, length, key, velocity, static_cast<uint8_t>(t));
        expected[t].emplace_back(tick, length, key, velocity);
    }

    const MidiFile file = ReadBack(writer);
    EXPECT_EQ(file.format, 1);
    EXPECT_EQ(file.ticksPerQuarter, 480);
    ASSERT_EQ(file.tracks.size(), 2u);
    EXPECT_EQ(file.tracks[0].Name(), "playback");
    EXPECT_EQ(file.tracks[1].Name(), "tiles");
    for (size_t t = 0; t < 2; ++t) {
        std::vector<std::tuple<uint64_t, uint64_t, uint8_t, uint8_t>> read;
        for (const Note& n : PairNotes(file.tracks[t])) {
            EXPECT_EQ(n.channel, t);
            read.emplace_back(n.tick, n.length, n.key, n.velocity);
        }
        // PairNotes lists notes by their note-off while the expected list is in the order of
        // adding, so both are sorted before they are compared.
        std::sort(read.begin(), read.end());
        std::sort(expected[t].begin(), expected[t].end());
        EXPECT_EQ(read, expected[t]) << "track " << t;
    }
    const std::vector<TempoChange> tempos = file.TempoChanges();
    ASSERT_EQ(tempos.size(), 2u);
    EXPECT_EQ(tempos[0].microsecondsPerQuarter, 600000u);
    EXPECT_EQ(tempos[1].tick, 1920u);
    EXPECT_EQ(tempos[1].microsecondsPerQuarter, 450000u);
    EXPECT_EQ(file.FirstTimeSignature().numerator, 3);
    EXPECT_EQ(file.FirstTimeSignature().denominatorPower, 3);
}

TEST(MidiWriter, NoteEndingWhereTheSameKeyStartsReadsBackAsTwoNotes) {
    MidiWriter writer(96);
    writer.AddTrack();
    writer.AddNote(0, 96, 96, 60, 70);  // added first, still its on must follow the other's off
    writer.AddNote(0, 0, 96, 60, 50);
    writer.AddNote(0, 192, 0, 60, 90);  // zero length at the end tick of the one before
    // At tick 96 the off of the velocity 50 note has to come before the on of the velocity 70
    // note, although it was added later. The other way round, the off would close the note just
    // begun and give it length 0. At tick 192 the order has to be off, on, off.
    const std::vector<Note> notes = PairNotes(ReadBack(writer).tracks.at(0), {NoteOrder::ByStart});
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(std::tie(notes[0].tick, notes[0].length, notes[0].velocity), std::make_tuple(0u, 96u, 50));
    EXPECT_EQ(std::tie(notes[1].tick, notes[1].length, notes[1].velocity), std::make_tuple(96u, 96u, 70));
    EXPECT_EQ(std::tie(notes[2].tick, notes[2].length, notes[2].velocity), std::make_tuple(192u, 0u, 90));
}

TEST(MidiWriter, LargestTickAndOtherChannelEventsRoundTrip) {
    MidiWriter writer(96);
    writer.AddTrack();
    writer.AddChannelEvent(0, 0, 0xC0, 5);
    // The low four bits of 0xE1 are the channel, 1. The two data bytes carry seven bits each, low
    // part first, so 0x00 and 0x40 make 0x40 * 128 = 8192, the centre of the bend range.
    writer.AddChannelEvent(0, 0, 0xE1, 0x00, 0x40);
    // The note-off lands exactly on kMaxTick, the last tick accepted. With the two channel events,
    // the note's on and off and the end of track, the track holds five events.
    writer.AddNote(0, MidiWriter::kMaxTick - 10, 10, 60, 1);
    const MidiFile file = ReadBack(writer);
    const std::vector<MidiEvent>& events = file.tracks.at(0).events;
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].type, EventType::ProgramChange);
    EXPECT_EQ(events[0].data1, 5);
    EXPECT_EQ(events[1].PitchBendValue(), 8192);
    EXPECT_EQ(events[1].channel, 1);
    EXPECT_EQ(events[3].tick, MidiWriter::kMaxTick);
    EXPECT_TRUE(events[4].IsMeta(meta::kEndOfTrack));
}

TEST(MidiWriter, RejectsInvalidArguments) {
    EXPECT_THROW(MidiWriter(0), std::invalid_argument);
    // The division has 15 bits for ticks per quarter; the top bit would select time-code timing
    // instead.
    EXPECT_THROW(MidiWriter(0x8000), std::invalid_argument);
    MidiWriter writer(96);
    // Without a track there is nothing to write, and index 0 does not exist yet, which is reported
    // as out_of_range rather than invalid_argument.
    EXPECT_THROW(writer.Write(), std::invalid_argument);
    EXPECT_THROW(writer.AddNote(0, 0, 1, 60, 100), std::out_of_range);
    writer.AddTrack();
    EXPECT_THROW(writer.AddNote(0, 0, 1, 60, 0), std::invalid_argument);
    EXPECT_THROW(writer.AddNote(0, 0, 1, 128, 100), std::invalid_argument);
    EXPECT_THROW(writer.AddNote(0, 0, 1, 60, 128), std::invalid_argument);
    EXPECT_THROW(writer.AddNote(0, 0, 1, 60, 100, 16), std::invalid_argument);
    // The start is allowed but the end, kMaxTick + 1, is not.
    EXPECT_THROW(writer.AddNote(0, MidiWriter::kMaxTick, 1, 60, 100), std::invalid_argument);
    EXPECT_THROW(writer.AddTempo(0, MidiWriter::kMaxTick + 1, 500000), std::invalid_argument);
    // A tempo is stored in three bytes, so 0xFFFFFF is the largest value and this is one more.
    EXPECT_THROW(writer.AddTempo(0, 0, 0x1000000), std::invalid_argument);
    EXPECT_THROW(writer.AddMeta(0, 0, meta::kEndOfTrack, {}), std::invalid_argument);
    // 0xF0 is a system status without a channel; in the next call the data byte 0x80 has its top
    // bit set, which marks a status byte.
    EXPECT_THROW(writer.AddChannelEvent(0, 0, 0xF0, 0), std::invalid_argument);
    EXPECT_THROW(writer.AddChannelEvent(0, 0, 0x90, 0x80, 1), std::invalid_argument);
    // Nothing invalid was added.
    EXPECT_EQ(ReadBack(writer).tracks.at(0).events.size(), 1u);
}

}  // namespace
}  // namespace midi
