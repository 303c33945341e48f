/*
 * Checks the conversion between Unix stamps in seconds and date times in both directions, with
 * fractions, a time before 1970 and local times.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "game/foundation/TimeHelper.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using Nuvo::Utils::TimeHelper;

class TimeHelperTest : public testsupport::WorldFixture {};

TEST_F(TimeHelperTest, StampsBecomeUtcDateTimesRoundedToMilliseconds) {
    // One day and 1.0005 seconds: the half millisecond is rounded up, which gives 00:00:01.001 on
    // 2 January.
    DateTime t = TimeHelper::UnixTimeStampToDateTime(86400.0 + 1.0005);
    EXPECT_EQ(t.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(t, *DateTime::FromParts(1970, 1, 2, 0, 0, 1, 1, DateTimeKind::Utc));
    EXPECT_EQ(TimeHelper::UnixTimeStampToDateTime(-1.0), *DateTime::FromParts(1969, 12, 31, 23, 59, 59));
}

TEST_F(TimeHelperTest, DateTimesBecomeStampsFromTheirRawTicksWithoutConversionToUtc) {
    Clock().SetLocalOffset(std::chrono::hours(2));
    auto local = *DateTime::FromParts(1970, 1, 2, 0, 0, 0, 500, DateTimeKind::Local);
    // The two hours of local offset are not subtracted, otherwise the result would be 79200.5.
    EXPECT_DOUBLE_EQ(TimeHelper::DateTimeToUnixTimeStamp(local), 86400.5);

    auto utc = *DateTime::FromParts(2026, 12, 27, 10, 30, 0, 0, DateTimeKind::Utc);
    double stamp = TimeHelper::DateTimeToUnixTimeStamp(utc);
    EXPECT_EQ(TimeHelper::UnixTimeStampToDateTime(stamp), utc);
}

}  // namespace
