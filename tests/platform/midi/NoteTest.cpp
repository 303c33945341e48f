/*
 * Checks how PairNotes turns a track's note-on and note-off events into notes. On, Off and Meta
 * build the events by hand, so neither the writer nor the parser is involved. The table of cases
 * covers order, overlap and channels, with each result cut down to a Span for comparison; the last
 * test looks at the fields a Span leaves out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/midi/Note.h"

namespace midi {
namespace {

MidiEvent On(uint64_t tick, uint8_t key, uint8_t velocity = 100, uint8_t channel = 0) {
    MidiEvent e;
    e.tick = tick;
    e.type = EventType::NoteOn;
    e.status = 0x90 | channel;
    e.channel = channel;
    e.data1 = key;
    e.data2 = velocity;
    return e;
}

// Built from On with velocity 0, so the status stays 0x90: in MIDI a note-on with velocity 0 is a
// note-off, and the type says so here.
MidiEvent Off(uint64_t tick, uint8_t key, uint8_t channel = 0) {
    MidiEvent e = On(tick, key, 0, channel);
    e.type = EventType::NoteOff;
    return e;
}

MidiEvent Meta(uint64_t tick) {
    MidiEvent e;
    e.tick = tick;
    e.type = EventType::Meta;
    e.status = 0xFF;
    e.metaType = meta::kText;
    return e;
}

// (start tick, length, key) of each note, in the order given.
struct Span {
    uint64_t tick;
    uint64_t length;
    uint8_t key;
    bool operator==(const Span&) const = default;
};

// GoogleTest prints a failed comparison with this. The key is cast to int because a uint8_t would
// be printed as a character.
std::ostream& operator<<(std::ostream& os, const Span& s) {
    return os << "{" << s.tick << "," << s.length << ",key " << int(s.key) << "}";
}

std::vector<Span> Spans(const std::vector<Note>& notes) {
    std::vector<Span> out;
    for (const Note& n : notes) out.push_back({n.tick, n.length, n.key});
    return out;
}

struct PairCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::vector<MidiEvent> events;
    PairOptions options;
    std::vector<Span> notes;
};

class MidiPairNotes : public ::testing::TestWithParam<PairCase> {};

TEST_P(MidiPairNotes, GivesTheNotes) {
    const PairCase& c = GetParam();
    EXPECT_EQ(Spans(PairNotes(MidiTrack{c.events}, c.options)), c.notes);
}

// In the first case the off at 20 closes the on at 10, giving length 10, and the off at 30 closes
// the one at 0, giving 30. In the last case the channels are matched separately, giving {0,5} and
// {2,4}; with shared keys the off at 5 would close the on at 2 instead, giving {2,3} and {0,6}.
INSTANTIATE_TEST_SUITE_P(
    Cases, MidiPairNotes,
    ::testing::Values(PairCase{"OverlappingSameKeyPairsInnermostFirst",
                               {On(0, 60), On(10, 60), Off(20, 60), Off(30, 60)},
                               {},
                               {{10, 10, 60}, {0, 30, 60}}},
                      PairCase{"ListInNoteOffOrder",
                               {On(0, 60), On(5, 64), Off(8, 64), Off(20, 60)},
                               {},
                               {{5, 3, 64}, {0, 20, 60}}},
                      PairCase{"ByStartOrder",
                               {On(0, 60), On(5, 64), Off(8, 64), Off(20, 60)},
                               {NoteOrder::ByStart},
                               {{0, 20, 60}, {5, 3, 64}}},
                      PairCase{"SameTickIsLengthZero", {On(7, 60), Off(7, 60)}, {}, {{7, 0, 60}}},
                      PairCase{"UnmatchedOffIgnoredAndOpenOnDropped",
                               {Off(0, 60), On(1, 61), On(2, 62), Off(4, 62)},
                               {},
                               {{2, 2, 62}}},
                      PairCase{
                          "ChannelsShareKeysByDefault", {On(0, 60, 100, 0), Off(5, 60, 9)}, {}, {{0, 5, 60}}},
                      PairCase{"ChannelsKeptApartWhenAsked",
                               {On(0, 60, 100, 0), On(2, 60, 100, 9), Off(5, 60, 0), Off(6, 60, 9)},
                               {NoteOrder::ByNoteOff, true},
                               {{0, 5, 60}, {2, 4, 60}}}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return info.param.name; });

TEST(MidiNote, CarriesVelocityChannelAndEventIndexes) {
    // Velocity and channel come from the note-on; the meta events at positions 0 and 2 put the on
    // at 1 and the off at 3.
    const MidiTrack track{{Meta(0), On(0, 72, 90, 3), Meta(4), Off(12, 72, 3)}};
    const std::vector<Note> notes = PairNotes(track);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].velocity, 90);
    EXPECT_EQ(notes[0].channel, 3);
    EXPECT_EQ(notes[0].onIndex, 1u);  // meta events count in the indexes
    EXPECT_EQ(notes[0].offIndex, 3u);
}

}  // namespace
}  // namespace midi
