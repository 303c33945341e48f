/*
 * Feeds hand-built byte sequences to MidiFile::Parse and checks either the events it returns or
 * the error it reports. Valid tracks run through a table: each body is wrapped in a one-track
 * file, parsed, and turned by Describe into short strings that are compared with the expected
 * list. Malformed files run through a second table that looks for a fragment of the error text.
 * Single tests cover what the tables cannot show, such as several tracks, tempo and time-signature
 * lists, exact byte offsets and truncation at every length.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/midi/MidiFile.h"
#include "tests/platform/midi/MidiBytes.h"

namespace midi {
namespace {

using testing::Bytes;
using testing::Chunk;
using testing::Concat;
using testing::File;
using testing::Header;
using testing::kEndOfTrack;

// These labels are part of the expected strings in the table below, and some are shorter than the
// enumerator: ControlChange prints as Control. Without a default case, compilers can warn when a
// new enumerator is not handled; such a value prints as "?".
const char* TypeName(EventType type) {
    switch (type) {
        case EventType::NoteOff:
            return "NoteOff";
        case EventType::NoteOn:
            return "NoteOn";
        case EventType::KeyPressure:
            return "KeyPressure";
        case EventType::ControlChange:
            return "Control";
        case EventType::ProgramChange:
            return "Program";
        case EventType::ChannelPressure:
            return "Pressure";
        case EventType::PitchBend:
            return "PitchBend";
        case EventType::SysEx:
            return "SysEx";
        case EventType::Meta:
            return "Meta";
    }
    return "?";
}

// "tick:Type status d1 d2" for channel events, "tick:Meta type [data]" / "tick:SysEx status [data]".
std::string Describe(const MidiEvent& e) {
    char head[64];
    std::string text;
    if (e.IsChannel()) {
        // The cast makes the argument match %llu whatever integer type the tick has. Both data
        // values are always printed, so one-byte events such as a program change end in 0.
        std::snprintf(head, sizeof head, "%llu:%s %02X %u %u", static_cast<unsigned long long>(e.tick),
                      TypeName(e.type), e.status, e.data1, e.data2);
        return head;
    }
    // The number is the meta type for meta events but the status for system-exclusive ones, which
    // keeps F0 and F7 packets apart.
    std::snprintf(head, sizeof head, "%llu:%s %02X [", static_cast<unsigned long long>(e.tick),
                  TypeName(e.type), e.IsMeta() ? e.metaType : e.status);
    text = head;
    for (size_t i = 0; i < e.data.size(); ++i) {
        // Exactly enough for a space, two hex digits and the terminating zero.
        char byte[4];
        std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", e.data[i]);
        text += byte;
    }
    return text + "]";
}

// One string per event lets a failed comparison show both lists in readable form.
std::vector<std::string> Describe(const MidiTrack& track) {
    std::vector<std::string> out;
    for (const MidiEvent& e : track.events) out.push_back(Describe(e));
    return out;
}

// The name becomes the suffix of the generated test name, so it must be unique within the table
// and consist of letters, digits or underscores.
struct TrackCase {
    const char* name;
    Bytes body;
    std::vector<std::string> events;
};

class MidiReadTrack : public ::testing::TestWithParam<TrackCase> {};

TEST_P(MidiReadTrack, GivesTheEvents) {
    const TrackCase& c = GetParam();
    // The body becomes the only track of a format 0 file with 96 ticks per quarter. File adds no
    // end-of-track event, so each case includes its own or tests its absence.
    const MidiParseResult result = MidiFile::Parse(File(0, 96, {c.body}));
    ASSERT_TRUE(result.Ok()) << result.Error();
    // Must hold before the track is indexed on the next line.
    ASSERT_EQ(result.File().tracks.size(), 1u);
    EXPECT_EQ(Describe(result.File().tracks[0]), c.events);
}

// Ticks in the expected strings are running sums of the deltas. A delta carries seven bits per
// byte: 81 00 is 1 * 128 + 0 = 128, and FF FF 7F is 2097151, giving tick 2097279. Where a status
// byte is missing, the last channel status applies, even across meta and system-exclusive events.
// A note-on with velocity 0 is reported as NoteOff but keeps its 9x status. Parsing stops at the
// end-of-track event, so the invalid bytes after it cause no error, and a track may also end
// without one.
INSTANTIATE_TEST_SUITE_P(
    Features, MidiReadTrack,
    ::testing::Values(
        TrackCase{"NoteOnAndOff",
                  Concat({{0x00, 0x90, 60, 100, 0x60, 0x80, 60, 64}, kEndOfTrack}),
                  {"0:NoteOn 90 60 100", "96:NoteOff 80 60 64", "96:Meta 2F []"}},
        TrackCase{"RunningStatus",
                  Concat({{0x00, 0x91, 60, 100, 0x00, 62, 90, 0x10, 60, 0, 0x00, 62, 0}, kEndOfTrack}),
                  {"0:NoteOn 91 60 100", "0:NoteOn 91 62 90", "16:NoteOff 91 60 0", "16:NoteOff 91 62 0",
                   "16:Meta 2F []"}},
        TrackCase{"VelocityZeroNoteOnIsNoteOff",
                  Concat({{0x00, 0x9F, 64, 0}, kEndOfTrack}),
                  {"0:NoteOff 9F 64 0", "0:Meta 2F []"}},
        TrackCase{"MultiByteDeltas",
                  Concat({{0x81, 0x00, 0xC0, 1,               // 128
                           0xFF, 0xFF, 0x7F, 0xC0, 2,         // + 2097151
                           0xFF, 0xFF, 0xFF, 0x7F, 0xC0, 3},  // + 268435455
                          kEndOfTrack}),
                  {"128:Program C0 1 0", "2097279:Program C0 2 0", "270532734:Program C0 3 0",
                   "270532734:Meta 2F []"}},
        TrackCase{"OneAndTwoByteChannelEvents",
                  Concat({{0x00, 0xA2, 60, 30,   0x00, 0xB2, 7,    100,  0x00, 0xC2,
                           5,    0x00, 6,  0x00, 0xD2, 40,   0x00, 0xE2, 0x00, 0x40},
                          kEndOfTrack}),
                  {"0:KeyPressure A2 60 30", "0:Control B2 7 100", "0:Program C2 5 0", "0:Program C2 6 0",
                   "0:Pressure D2 40 0", "0:PitchBend E2 0 64", "0:Meta 2F []"}},
        TrackCase{"MetaEventsKeptWithData",
                  Concat({{0x00, 0xFF, 0x03, 3,    'P',  'n',  'o',  0x00, 0xFF, 0x51, 3,
                           0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 4,    3,    3,    24,   8,
                           0x00, 0xFF, 0x7F, 0,    0x00, 0xFF, 0x60, 1,    0xAB},
                          kEndOfTrack}),
                  {"0:Meta 03 [50 6E 6F]", "0:Meta 51 [07 A1 20]", "0:Meta 58 [03 03 18 08]", "0:Meta 7F []",
                   "0:Meta 60 [AB]", "0:Meta 2F []"}},
        TrackCase{"SysExPackets",
                  Concat({{0x00, 0xF0, 3, 0x43, 0x12, 0xF7, 0x05, 0xF7, 2, 0x01, 0xF7}, kEndOfTrack}),
                  {"0:SysEx F0 [43 12 F7]", "5:SysEx F7 [01 F7]", "5:Meta 2F []"}},
        TrackCase{"RunningStatusContinuesAfterMetaAndSysEx",
                  Concat({{0x00, 0x90, 60, 100, 0x00, 0xFF, 0x01, 1, 'x', 0x00, 62, 100, 0x00, 0xF0, 1, 0xF7,
                           0x00, 64, 100},
                          kEndOfTrack}),
                  {"0:NoteOn 90 60 100", "0:Meta 01 [78]", "0:NoteOn 90 62 100", "0:SysEx F0 [F7]",
                   "0:NoteOn 90 64 100", "0:Meta 2F []"}},
        TrackCase{"BytesAfterEndOfTrackIgnored",
                  Concat({{0x00, 0x90, 60, 100}, kEndOfTrack, {0x00, 0x90, 61, 100, 0xF4, 0xFF}}),
                  {"0:NoteOn 90 60 100", "0:Meta 2F []"}},
        TrackCase{"TrackWithoutEndOfTrack",
                  {0x00, 0x90, 60, 100, 0x10, 0x80, 60, 0},
                  {"0:NoteOn 90 60 100", "16:NoteOff 80 60 0"}},
        TrackCase{"EmptyTrack", {}, {}}),
    [](const ::testing::TestParamInfo<TrackCase>& info) { return info.param.name; });

TEST(MidiReader, EventFieldsOfANote) {
    const MidiParseResult result =
        MidiFile::Parse(File(0, 96, {Concat({{0x05, 0x93, 72, 88, 0x07, 72, 0}, kEndOfTrack})}));
    ASSERT_TRUE(result.Ok()) << result.Error();
    const MidiEvent& on = result.File().tracks[0].events[0];
    EXPECT_EQ(on.tick, 5u);
    EXPECT_EQ(on.delta, 5u);
    // The channel is the low four bits of status 0x93, counted from zero.
    EXPECT_EQ(on.channel, 3);
    EXPECT_EQ(on.Key(), 72);
    EXPECT_EQ(on.Velocity(), 88);
    const MidiEvent& off = result.File().tracks[0].events[1];
    // The second event has no status byte of its own: it reuses 0x93, and its velocity 0 turns it
    // into a note-off.
    EXPECT_TRUE(off.IsNoteOff());
    // The tick adds up the deltas, 5 + 7, while delta keeps the event's own 7.
    EXPECT_EQ(off.tick, 12u);
    EXPECT_EQ(off.delta, 7u);
}

TEST(MidiReader, HeaderValuesAndTracksInOrder) {
    // The track count is not tied to the format: three tracks are accepted even with format 0.
    for (uint16_t format : {0, 1, 2}) {
        const Bytes bytes =
            File(format, 480,
                 {Concat({{0x00, 0x90, 60, 1}, kEndOfTrack}), Concat({{0x00, 0x90, 61, 1}, kEndOfTrack}),
                  Concat({{0x00, 0x90, 62, 1}, kEndOfTrack})});
        const MidiParseResult result = MidiFile::Parse(bytes);
        ASSERT_TRUE(result.Ok()) << "format " << format << ": " << result.Error();
        EXPECT_EQ(result.File().format, format);
        EXPECT_EQ(result.File().ticksPerQuarter, 480);
        ASSERT_EQ(result.File().tracks.size(), 3u);
        // Each track holds a different key, 60 to 62, so swapped or repeated tracks would show.
        for (size_t t = 0; t < 3; ++t) EXPECT_EQ(result.File().tracks[t].events[0].Key(), 60 + t);
    }
}

TEST(MidiReader, SkipsUnknownChunksLongHeaderAndTrailingBytes) {
    // The declared length is 8, so the reader has to step over the header by that length rather
    // than by a fixed 6, or it would look for the next chunk at AA BB.
    const Bytes header = Chunk("MThd", {0, 1, 0, 2, 0, 96, 0xAA, 0xBB});  // two extra header bytes
    // The XFIH chunk is skipped without counting as a track, and the empty MTrk does count. The
    // third MTrk holds a bad status byte and the last two bytes are no chunk, so reading on after
    // the second track would fail.
    const Bytes bytes = Concat({header,
                                Chunk("XFIH", {1, 2, 3}),
                                Chunk("MTrk", Concat({{0, 0x90, 60, 1}, kEndOfTrack})),
                                Chunk("MTrk", {}),
                                Chunk("MTrk", {0x00, 0xF4}),
                                {0x12, 0x34}});
    const MidiParseResult result = MidiFile::Parse(bytes);
    ASSERT_TRUE(result.Ok()) << result.Error();
    ASSERT_EQ(result.File().tracks.size(), 2u);  // the header counts two; the third chunk is never read
    // The note and the end-of-track event, which is kept in the list.
    EXPECT_EQ(result.File().tracks[0].events.size(), 2u);
    EXPECT_TRUE(result.File().tracks[1].events.empty());
}

TEST(MidiReader, RunningStatusDoesNotCarryIntoTheNextTrack) {
    // The second track starts with data byte 61 and no status. Carrying over 0x90 from the first
    // track would make it a valid note, so the status must be reset for each track. The error
    // counts tracks from zero.
    const MidiParseResult result = MidiFile::Parse(
        File(1, 96, {Concat({{0, 0x90, 60, 1}, kEndOfTrack}), Concat({{0, 61, 1}, kEndOfTrack})}));
    ASSERT_FALSE(result.Ok());
    EXPECT_NE(result.Error().find("track 1"), std::string::npos) << result.Error();
    EXPECT_NE(result.Error().find("no status byte"), std::string::npos) << result.Error();
}

TEST(MidiReader, TempoAndTimeSignatureListsInFileOrder) {
    // The tempo is a three-byte big-endian number: 09 27 C0 is 600000 and 07 A1 20 is 500000. The
    // second one follows after a delta of 0x60, at tick 96.
    const Bytes conductor = Concat({{0x00, 0xFF, 0x58, 4,    6,    3,    24,   8, 0x00, 0xFF, 0x51,
                                     3,    0x09, 0x27, 0xC0, 0x60, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20},
                                    kEndOfTrack});
    // Ticks start again from zero in each track, so this tempo is at 16 and not at 96 + 16.
    const Bytes second =
        Concat({{0x10, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40, 0x00, 0xFF, 0x58, 4, 2, 1, 24, 8}, kEndOfTrack});
    const MidiParseResult result = MidiFile::Parse(File(1, 96, {conductor, second}));
    ASSERT_TRUE(result.Ok()) << result.Error();
    const MidiFile& file = result.File();

    const std::vector<TempoChange> tempos = file.TempoChanges();
    ASSERT_EQ(tempos.size(), 3u);
    EXPECT_EQ(tempos[0].microsecondsPerQuarter, 600000u);
    EXPECT_EQ(tempos[1].microsecondsPerQuarter, 500000u);
    EXPECT_EQ(tempos[1].tick, 96u);
    EXPECT_EQ(tempos[2].microsecondsPerQuarter, 1000000u);
    EXPECT_EQ(tempos[2].tick, 16u);  // file order, not tick order
    EXPECT_EQ(tempos[2].track, 1u);
    // 60,000,000 microseconds per minute divided by 600000 gives 100.
    EXPECT_DOUBLE_EQ(tempos[0].Bpm(), 100.0);

    const std::vector<TimeSignature> signatures = file.TimeSignatures();
    ASSERT_EQ(signatures.size(), 2u);
    EXPECT_EQ(signatures[0].numerator, 6);
    EXPECT_EQ(signatures[0].denominatorPower, 3);
    // The file stores the denominator as a power of two: 3 means 2^3 = 8.
    EXPECT_EQ(signatures[0].Denominator(), 8u);
    EXPECT_EQ(signatures[1].tick, 16u);

    EXPECT_EQ(file.FirstMicrosecondsPerQuarter(), 600000u);
    EXPECT_EQ(file.FirstTimeSignature().numerator, 6);
}

TEST(MidiReader, DefaultsWithoutTempoOrTimeSignature) {
    const MidiParseResult result = MidiFile::Parse(File(0, 96, {Concat({{0, 0x90, 60, 1}, kEndOfTrack})}));
    ASSERT_TRUE(result.Ok()) << result.Error();
    // The list stays empty although the First... calls return defaults, so a caller can still tell
    // that the file sets no tempo.
    EXPECT_TRUE(result.File().TempoChanges().empty());
    // 500000 microseconds per quarter is 120 beats per minute; the signature below is 4 over 2^2,
    // or 4/4.
    EXPECT_EQ(result.File().FirstMicrosecondsPerQuarter(), 500000u);
    const TimeSignature signature = result.File().FirstTimeSignature();
    EXPECT_EQ(signature.numerator, 4);
    EXPECT_EQ(signature.denominatorPower, 2);
}

TEST(MidiReader, TempoOfZeroIsKept) {
    const MidiParseResult result =
        MidiFile::Parse(File(0, 96, {Concat({{0x00, 0xFF, 0x51, 3, 0, 0, 0}, kEndOfTrack})}));
    ASSERT_TRUE(result.Ok()) << result.Error();
    // The default applies only when no tempo event exists. A stored 0 comes back as 0 and is not
    // replaced by 500000.
    EXPECT_EQ(result.File().FirstMicrosecondsPerQuarter(), 0u);
    // Bpm() has to handle zero itself, since dividing by it would not give 0.
    EXPECT_EQ(result.File().TempoChanges()[0].Bpm(), 0.0);
}

struct BadCase {
    const char* name;
    Bytes bytes;
    const char* error;  // part of the expected error text
};

class MidiRejectFile : public ::testing::TestWithParam<BadCase> {};

TEST_P(MidiRejectFile, GivesAnError) {
    const BadCase& c = GetParam();
    const MidiParseResult result = MidiFile::Parse(c.bytes);
    // Stops here if the file was accepted, because the error text is read next.
    ASSERT_FALSE(result.Ok());
    EXPECT_NE(result.Error().find(c.error), std::string::npos) << "error was: " << result.Error();
}

// A complete four-byte event without end of track. In the cases with a wrong track length it is
// the whole body, so a declared 9 runs past the end.
const Bytes kNote = {0x00, 0x90, 60, 100};

// Each case should fail for its named reason alone: RIFF has a full six-byte body and the short
// header is padded with zeros, so neither is merely truncated. Division 0xE728 has its top bit
// set, which marks SMPTE timing. "Byte 14" is the end of the header chunk, 4 + 4 + 6. A length of
// FFFFFFFF must be compared with the bytes left, because adding it to a 32-bit position could wrap
// round and seem to fit. Data bytes end at 0x7F, so 0x90 as a velocity is rejected.
INSTANTIATE_TEST_SUITE_P(
    Malformed, MidiRejectFile,
    ::testing::Values(
        BadCase{"Empty", {}, "truncated header"},
        BadCase{"TruncatedHeader", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}, "truncated header"},
        BadCase{"NotMidi", Concat({Chunk("RIFF", {0, 1, 0, 1, 0, 96})}), "no MThd"},
        BadCase{"ShortHeaderLength", Concat({Chunk("MThd", {0, 1, 0, 1}), {0, 0, 0, 0, 0, 0}}), "below 6"},
        BadCase{"HeaderLengthPastEnd", {'M', 'T', 'h', 'd', 0, 0, 0, 20, 0, 1, 0, 1, 0, 96}, "past the end"},
        BadCase{"UnknownFormat", File(3, 96, {kEndOfTrack}), "unsupported format 3"},
        BadCase{"SmpteDivision", File(1, 0xE728, {kEndOfTrack}), "SMPTE"},
        BadCase{"ZeroDivision", File(1, 0, {kEndOfTrack}), "0 ticks per quarter"},
        BadCase{"ZeroTracks", Header(1, 0, 96), "no tracks"},
        BadCase{"MissingTrack", Concat({Header(1, 2, 96), Chunk("MTrk", kEndOfTrack)}),
                "after 1 of 2 tracks"},
        BadCase{"TruncatedChunkHeader", Concat({Header(0, 1, 96), {'M', 'T', 'r', 'k', 0}}), "after 0 of 1"},
        BadCase{"TrackLengthPastEnd", Concat({Header(0, 1, 96), {'M', 'T', 'r', 'k', 0, 0, 0, 9}, kNote}),
                "\"MTrk\" at byte 14: length 9 runs past"},
        BadCase{"BogusHugeTrackLength",
                Concat({Header(0, 1, 96), {'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xFF}, kNote}), "runs past"},
        BadCase{"UnknownChunkPastEnd", Concat({Header(0, 1, 96), {'J', 'U', 'N', 'K', 0, 0, 1, 0}}),
                "\"JUNK\""},
        BadCase{"TruncatedChannelEvent", File(0, 96, {{0x00, 0x90, 60}}), "inside a channel event"},
        BadCase{"TruncatedAfterDelta", File(0, 96, {{0x00, 0x90, 60, 100, 0x10}}), "after a delta time"},
        BadCase{"DeltaLongerThanFourBytes", File(0, 96, {{0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 1}}),
                "delta time is longer than 4 bytes"},
        BadCase{"DeltaCutByTrackEnd", File(0, 96, {{0x00, 0x90, 60, 100, 0x81}}), "ends inside a delta time"},
        BadCase{"RunningStatusWithoutStatus", File(0, 96, {{0x00, 60, 100}}), "with no status byte"},
        BadCase{"StatusByteAsData", File(0, 96, {{0x00, 0x90, 60, 0x90}}), "out of range"},
        BadCase{"RealTimeStatusInFile", File(0, 96, {{0x00, 0xF8}}), "unexpected status byte 0xF8"},
        BadCase{"MetaWithoutType", File(0, 96, {{0x00, 0xFF}}), "inside a meta event"},
        BadCase{"MetaLengthPastEnd", File(0, 96, {{0x00, 0xFF, 0x01, 5, 'a', 'b'}}), "length 5 runs past"},
        BadCase{"MetaHugeLength", File(0, 96, {{0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}}),
                "runs past"},
        BadCase{"MetaLengthTooLong", File(0, 96, {{0x00, 0xFF, 0x01, 0x81, 0x81, 0x81, 0x81, 0x01}}),
                "length is longer than 4 bytes"},
        BadCase{"SysExLengthPastEnd", File(0, 96, {{0x00, 0xF0, 10, 0x43}}),
                "system-exclusive event length 10"},
        BadCase{"TempoWrongLength", File(0, 96, {{0x00, 0xFF, 0x51, 2, 0x07, 0xA1}}), "tempo event with 2"},
        BadCase{"TimeSignatureWrongLength", File(0, 96, {{0x00, 0xFF, 0x58, 2, 4, 2}}),
                "time-signature event"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

TEST(MidiReader, ErrorNamesTrackAndByteOffset) {
    // Header 14 bytes, track chunk header 8, then the note (4 bytes): the bad event starts at byte 26.
    const MidiParseResult result = MidiFile::Parse(File(0, 96, {{0x00, 0x90, 60, 100, 0x00, 0xF9}}));
    ASSERT_FALSE(result.Ok());
    // The offset names the start of the event, its delta byte at 26, although the rejected status
    // byte is at 27. This is the one test that fixes the full wording of an error.
    EXPECT_EQ(result.Error(), "track 0, byte 26: unexpected status byte 0xF9");
}

TEST(MidiReader, EveryTruncationOfAValidFileIsAnError) {
    const Bytes full =
        File(1, 96,
             {Concat({{0x00, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0x00, 0xF0, 2, 0x01, 0xF7}, kEndOfTrack}),
              Concat({{0x00, 0x90, 60, 100, 0x83, 0x00, 60, 0, 0x00, 0xC0, 5}, kEndOfTrack})});
    // Without this check, a mistake in the bytes above would make every prefix fail and the loop
    // would prove nothing.
    ASSERT_TRUE(MidiFile::Parse(full).Ok());
    // Runs from the empty file up to one byte short of the full 61. The prefix of 38 bytes ends
    // exactly after the first track, so only the header's count of two shows that something is
    // missing.
    for (size_t length = 0; length < full.size(); ++length) {
        const Bytes prefix(full.begin(), full.begin() + length);
        EXPECT_FALSE(MidiFile::Parse(prefix).Ok()) << "prefix of " << length << " bytes";
    }
}

}  // namespace
}  // namespace midi
