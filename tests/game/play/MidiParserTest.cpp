/*
 * Builds small MIDI files in memory with a writer, parses them and checks the resulting tempo,
 * note times and track map. Notes are filed by track number in the order their note-offs occur,
 * and one tempo, the first, turns ticks into seconds for the whole file. A result of 0 means the
 * data was filled; -1 goes with an empty track map and a logged warning. The log line is checked
 * as well, since it lists the event indices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/play/MidiParser.h"
#include "platform/midi/MidiWriter.h"
#include "tests/support/WorldFixture.h"

namespace {

class MidiParserTest : public testsupport::WorldFixture {
protected:
    // A null track list reads all tracks. The result check is non-fatal, so the data comes back
    // even after a failed parse and the caller's own checks still run.
    static MidiData Parse(const std::vector<uint8_t>& bytes, const std::vector<int>* tracks = nullptr) {
        MidiData data;
        EXPECT_EQ(MidiParser::ParseNotesData(bytes, data, tracks), 0);
        return data;
    }
};

struct TempoCase {
    const char* name;
    int tempo;             // microseconds per quarter; -1 for no tempo event
    int denominatorPower;  // -1 for no time signature
    float bpm;
    int denominator;
};

// The BPM is the whole part of 60000000 / tempo, times 2^power / 4, with halves rounded to even.
// For example 700000 gives 85, and with power 1 that is 85 * 2 / 4 = 42.5, so 42; 588235 gives
// 102, and with power 0 that is 25.5, so 26. Without a tempo event the BPM stays 120 whatever the
// signature says.
TEST_F(MidiParserTest, BpmFollowsTheFirstTempoAndSignatureWithTruncatedQuotientAndHalfToEvenRounding) {
    const TempoCase cases[] = {
        {"no tempo, no signature", -1, -1, 120, 2},      {"no tempo, eighths", -1, 3, 120, 3},
        {"600000 quarters", 600000, 2, 100, 2},          {"700000 truncates 85.7 to 85", 700000, 2, 85, 2},
        {"eighths double it", 600000, 3, 200, 3},        {"halves: 42.5 rounds to 42", 700000, 1, 42, 1},
        {"halves: 25.5 rounds to 26", 588235, 0, 26, 0}, {"halves: 50.5 rounds to 50", 594059, 1, 50, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        midi::MidiWriter w(480);
        w.AddTrack();
        if (c.tempo >= 0) w.AddTempo(0, 0, static_cast<uint32_t>(c.tempo));
        if (c.denominatorPower >= 0) w.AddTimeSignature(0, 0, 4, static_cast<uint8_t>(c.denominatorPower));
        w.AddNote(0, 0, 480, 60, 100);
        MidiData data = Parse(w.Write());
        EXPECT_EQ(data.beatsPerMinute, c.bpm);
        EXPECT_EQ(data.denominator, c.denominator);
        EXPECT_EQ(data.deltaTickPerQuarterNote, 480);
    }
    // A tempo of zero must give 0 and not divide by it.
    EXPECT_EQ(MidiParser::ComputeBpm(0, 2), 0);
}

TEST_F(MidiParserTest, OnlyTheFirstTempoTimesTheWholeFile) {
    midi::MidiWriter w(480);
    w.AddTrack();
    w.AddTrack();
    w.AddTempo(0, 0, 1000000);
    // Were this tempo applied, the note at tick 1920 would start at 2 + 2 * 0.25 = 2.5 s. The
    // expected 4.0 s shows that it is ignored.
    w.AddTempo(0, 960, 250000);
    w.AddTimeSignature(0, 0, 3, 2);
    w.AddTimeSignature(0, 960, 6, 3);
    // The note is on track 1 while the tempo is on track 0, so the tempo must carry across tracks.
    w.AddNote(1, 1920, 240, 64, 127);
    MidiData data = Parse(w.Write());
    EXPECT_EQ(data.beatsPerMinute, 60);
    EXPECT_EQ(data.denominator, 2);
    ASSERT_EQ(data.notesData[1].size(), 1u);
    const NoteData& n = data.notesData[1][0];
    EXPECT_FLOAT_EQ(n.timeAppear, 4.0f);  // 1920 ticks at 1 s per quarter
    EXPECT_FLOAT_EQ(n.duration, 0.5f);
    EXPECT_EQ(n.tickAppear, 1920);
    EXPECT_EQ(n.durationInTick, 240);
    EXPECT_EQ(n.nodeID, 64);
    EXPECT_FLOAT_EQ(n.volume, 1.0f);
}

// At 96 ticks per quarter, tick 192 is two quarters or 1.0 s, and 48 ticks are half a quarter or
// 0.25 s. The eighths signature must not change these times.
TEST_F(MidiParserTest, WithoutTempoANoteIsTimedAtHalfASecondPerQuarter) {
    midi::MidiWriter w(96);
    w.AddTrack();
    w.AddTimeSignature(0, 0, 6, 3);
    w.AddNote(0, 192, 48, 60, 64);
    MidiData data = Parse(w.Write());
    ASSERT_EQ(data.notesData[0].size(), 1u);
    EXPECT_FLOAT_EQ(data.notesData[0][0].timeAppear, 1.0f);
    EXPECT_FLOAT_EQ(data.notesData[0][0].duration, 0.25f);
    EXPECT_FLOAT_EQ(data.notesData[0][0].volume, 64.0f / 127.0f);
}

// Key 60 starts at ticks 0 and 10 and is released at 20 and 30. The release at 20 closes the later
// start, giving lengths 10 and 30; pairing the oldest start first would give 20 and 20. Key 62
// ends at 105 and so comes last, although it starts second.
TEST_F(MidiParserTest, OverlappingNotesOfOneKeyPairInnermostFirstInNoteOffOrder) {
    midi::MidiWriter w(480);
    w.AddTrack();
    w.AddNote(0, 0, 30, 60, 100);
    w.AddNote(0, 10, 10, 60, 90);
    w.AddNote(0, 5, 100, 62, 80);  // ends last, starts between them
    MidiData data = Parse(w.Write());
    const auto& notes = data.notesData[0];
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].tickAppear, 10);
    EXPECT_EQ(notes[0].durationInTick, 10);
    EXPECT_FLOAT_EQ(notes[0].volume, 90.0f / 127.0f);
    EXPECT_EQ(notes[1].tickAppear, 0);
    EXPECT_EQ(notes[1].durationInTick, 30);
    EXPECT_EQ(notes[2].nodeID, 62);
    EXPECT_EQ(notes[2].tickAppear, 5);
}

TEST_F(MidiParserTest, VelocityZeroEndsANoteAndUnpairedEventsMakeNoNote) {
    midi::MidiWriter w(480);
    w.AddTrack();
    w.AddChannelEvent(0, 0, 0x80, 70, 0);     // note-off with nothing pending
    w.AddChannelEvent(0, 10, 0x90, 60, 100);  // note-on
    w.AddChannelEvent(0, 40, 0x90, 60, 0);    // note-on with velocity 0: its note-off
    w.AddChannelEvent(0, 50, 0x90, 61, 100);  // never ended
    w.AddChannelEvent(0, 55, 0xB0, 64, 127);  // controller: ignored
    MidiData data = Parse(w.Write());
    const auto& notes = data.notesData[0];
    // Five events make a single note: on at tick 10, off at 40, length 30. The stray note-off and
    // the note that never ends leave nothing.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].nodeID, 60);
    EXPECT_EQ(notes[0].tickAppear, 10);
    EXPECT_EQ(notes[0].durationInTick, 30);
}

TEST_F(MidiParserTest, ANoteOfZeroLengthHasNoDuration) {
    midi::MidiWriter w(480);
    w.AddTrack();
    // Note-on and note-off share tick 480, and the pair must still count as a note, not be
    // dropped.
    w.AddNote(0, 480, 0, 60, 100);
    MidiData data = Parse(w.Write());
    ASSERT_EQ(data.notesData[0].size(), 1u);
    EXPECT_EQ(data.notesData[0][0].durationInTick, 0);
    EXPECT_EQ(data.notesData[0][0].duration, 0.0f);
    EXPECT_FLOAT_EQ(data.notesData[0][0].timeAppear, 0.5f);
}

TEST_F(MidiParserTest, OnlyTheListedTracksAreRead) {
    midi::MidiWriter w(480);
    for (int t = 0; t < 3; ++t) {
        w.AddTrack();
        w.AddNote(static_cast<size_t>(t), 0, 100, static_cast<uint8_t>(60 + t), 100);
    }
    std::vector<int> only1 = {1};
    MidiData one = Parse(w.Write(), &only1);
    ASSERT_EQ(one.notesData.size(), 1u);
    // Checked before the lookup below, because operator[] would insert an empty track. The key is
    // the file's track number, 1, not a position in the list of requested tracks.
    ASSERT_EQ(one.notesData.count(1), 1u);
    EXPECT_EQ(one.notesData[1][0].nodeID, 61);
    MidiData all = Parse(w.Write());
    EXPECT_EQ(all.notesData.size(), 3u);
}

TEST_F(MidiParserTest, TheLogLineListsEachTrackAndTheNoteOffIndexOfEachNote) {
    midi::MidiWriter w(480);
    w.AddTrack("piano");  // event 0 is the track name
    w.AddNote(0, 0, 10, 60, 100);
    MidiData data;
    MidiParser::ParseNotesData(w.Write(), data);
    // The number after # is an event index: 0 is the track name, 1 the note-on and 2 the note-off.
    EXPECT_TRUE(LogLines().Contains("===ParseNoteData===\ntrack #0\n#2note: 60\n===ParsedNoteData==="));
}

TEST_F(MidiParserTest, UnreadableBytesFillNoTrack) {
    // Starts with the right chunk name but stops within the four-byte chunk length.
    const std::vector<uint8_t> junk = {'M', 'T', 'h', 'd', 0, 0};
    MidiData data;
    EXPECT_EQ(MidiParser::ParseNotesData(junk, data), -1);
    EXPECT_TRUE(data.notesData.empty());
    EXPECT_TRUE(LogLines().Contains("MIDI file not readable", engine::LogLevel::Warning));
}

// 2^exponent or the BPM beyond a float would make the tempo, and every run speed, infinite or NaN.
TEST_F(MidiParserTest, ADenominatorExponentThatMakesTheTempoInfiniteIsUnreadable) {
    struct Case {
        int exponent;
        int tempo;  // -1: no tempo event
        bool readable;
    };
    // A float ends just below 2^128, so exponent 128 fails even without a tempo. 2^127 still fits,
    // but 100 * 2^127 / 4 does not; with exponent 100 the product fits, and exponent 6 gives 1600.
    const Case cases[] = {{128, -1, false}, {128, 500000, false}, {255, -1, false},
                          {127, 600000, false}, {100, 600000, true}, {6, 600000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "exponent " << c.exponent << ", tempo " << c.tempo);
        midi::MidiWriter w(480);
        w.AddTrack();
        w.AddTrack();
        if (c.tempo >= 0) w.AddTempo(0, 0, static_cast<uint32_t>(c.tempo));
        w.AddTimeSignature(0, 0, 4, static_cast<uint8_t>(c.exponent));
        w.AddNote(1, 0, 480, 60, 100);
        MidiData data;
        const int result = MidiParser::ParseNotesData(w.Write(), data);
        EXPECT_EQ(result, c.readable ? 0 : -1);
        if (c.readable) {
            EXPECT_TRUE(std::isfinite(data.beatsPerMinute));
            // Track 0 holds no notes and still gets an entry.
            EXPECT_EQ(data.notesData.size(), 2u);
        } else {
            // The failure must leave no half-filled tracks, even though the note itself is valid.
            EXPECT_TRUE(data.notesData.empty());
            EXPECT_TRUE(LogLines().Contains("time signature denominator 2^" + std::to_string(c.exponent) +
                                            " is out of range", engine::LogLevel::Warning));
        }
    }
}

}  // namespace
