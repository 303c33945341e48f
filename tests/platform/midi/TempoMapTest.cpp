/*
 * Checks how TempoMap converts ticks to a tempo and to seconds. A map is built from a division and
 * a list of changes, or from a parsed file, and each stretch between changes is timed at its own
 * tempo.
 */
#include <gtest/gtest.h>

#include "platform/midi/MidiWriter.h"
#include "platform/midi/TempoMap.h"

namespace midi {
namespace {

TEST(MidiTempoMap, DefaultsTo120BpmWithoutTempoEvents) {
    const TempoMap map(96, {});
    EXPECT_EQ(map.MicrosecondsPerQuarterAt(0), 500000u);
    EXPECT_DOUBLE_EQ(map.BpmAt(1000), 120.0);
    // 96 ticks are one quarter, which lasts 500000 microseconds.
    EXPECT_DOUBLE_EQ(map.SecondsAt(96), 0.5);
    EXPECT_DOUBLE_EQ(map.SecondsAt(960), 5.0);
}

TEST(MidiTempoMap, FollowsChangesWhenTimingTicks) {
    // Given out of tick order: 1 s per quarter from tick 192, 0.25 s per quarter from tick 96.
    const TempoMap map(96, {{192, 1000000, 0}, {96, 250000, 0}});
    EXPECT_EQ(map.MicrosecondsPerQuarterAt(95), 500000u);  // default before the first change
    EXPECT_EQ(map.MicrosecondsPerQuarterAt(96), 250000u);
    EXPECT_EQ(map.MicrosecondsPerQuarterAt(191), 250000u);
    EXPECT_EQ(map.MicrosecondsPerQuarterAt(5000), 1000000u);
    EXPECT_DOUBLE_EQ(map.BpmAt(100), 240.0);
    EXPECT_DOUBLE_EQ(map.SecondsAt(96), 0.5);
    // The first 96 ticks take 0.5 s at the default tempo, then 48 of 96 ticks at 0.25 s per
    // quarter add 0.125 s. At tick 192 the sum is 0.75 s, and one more quarter at 1 s makes 1.75 s
    // at tick 288.
    EXPECT_DOUBLE_EQ(map.SecondsAt(144), 0.625);
    EXPECT_DOUBLE_EQ(map.SecondsAt(192), 0.75);
    EXPECT_DOUBLE_EQ(map.SecondsAt(288), 1.75);
}

TEST(MidiTempoMap, LastOfSameTickWins) {
    const TempoMap map(480, {{0, 600000, 0}, {0, 400000, 0}, {480, 300000, 0}, {480, 800000, 0}});
    EXPECT_EQ(map.MicrosecondsPerQuarterAt(0), 400000u);
    EXPECT_EQ(map.MicrosecondsPerQuarterAt(480), 800000u);
    // One quarter at 0.4 s and one at 0.8 s; the changes overridden on their own tick add no time.
    EXPECT_DOUBLE_EQ(map.SecondsAt(960), 1.2);
}

TEST(MidiTempoMap, ZeroTempoAndZeroDivisionDoNotDivideByZero) {
    // A division of 0 is raised to 1, and a tempo of 0 yields 0 for both BPM and seconds.
    const TempoMap map(0, {{0, 0, 0}});
    EXPECT_EQ(map.TicksPerQuarter(), 1);
    EXPECT_EQ(map.BpmAt(10), 0.0);
    EXPECT_EQ(map.SecondsAt(10), 0.0);
}

TEST(MidiTempoMap, FromFileUsesEveryTrack) {
    MidiWriter writer(96);
    writer.AddTrack();
    const size_t notes = writer.AddTrack();
    writer.AddTempo(0, 0, 1000000);
    writer.AddTempo(notes, 96, 500000);
    const MidiParseResult result = MidiFile::Parse(writer.Write());
    ASSERT_TRUE(result.Ok()) << result.Error();
    const TempoMap map = TempoMap::FromFile(result.File());
    EXPECT_EQ(map.Changes().size(), 2u);
    // One quarter at 1 s from the first track's tempo, then one at 0.5 s from the second track's.
    EXPECT_DOUBLE_EQ(map.SecondsAt(192), 1.5);
}

}  // namespace
}  // namespace midi
