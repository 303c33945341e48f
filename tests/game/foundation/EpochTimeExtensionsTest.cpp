/*
 * Checks the conversion between DateTime and Unix seconds in both directions, with the fixture's
 * clock supplying the local offset.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "game/foundation/EpochTimeExtensions.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;

class EpochTimeExtensionsTest : public testsupport::WorldFixture {};

TEST_F(EpochTimeExtensionsTest, LocalTimesAreConvertedToUtcAndSecondsTruncatedTowardZero) {
    // Two hours are 7200 seconds, so local midnight on 2 January is 86400 - 7200 = 79200; a time
    // of unspecified kind counts as local.
    Clock().SetLocalOffset(std::chrono::hours(2));
    struct Case {
        DateTime time;
        int64_t seconds;
    };
    // The rows before 1970 tell truncation from rounding down: half a second before the epoch
    // gives 0, not -1, and 1.5 seconds before it gives -1, not -2.
    const Case cases[] = {
        {*DateTime::FromParts(1970, 1, 2, 0, 0, 0, 0, DateTimeKind::Utc), 86400},
        {*DateTime::FromParts(1970, 1, 2, 0, 0, 0, 0, DateTimeKind::Local), 86400 - 7200},
        {*DateTime::FromParts(1970, 1, 2, 0, 0, 0, 0, DateTimeKind::Unspecified), 86400 - 7200},
        {*DateTime::FromParts(1970, 1, 1, 0, 0, 1, 999, DateTimeKind::Utc), 1},
        {*DateTime::FromParts(1969, 12, 31, 23, 59, 59, 500, DateTimeKind::Utc), 0},
        {*DateTime::FromParts(1969, 12, 31, 23, 59, 58, 500, DateTimeKind::Utc), -1},
    };
    for (const auto& c : cases) EXPECT_EQ(EpochTimeExtensions::ToEpochTime(c.time), c.seconds) << c.seconds;
}

TEST_F(EpochTimeExtensionsTest, EpochSecondsBecomeUtcDateTimes) {
    DateTime t = EpochTimeExtensions::ToDateTimeFromEpoch(1798329600);
    EXPECT_EQ(t.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(t, *DateTime::FromParts(2026, 12, 27));
    EXPECT_EQ(EpochTimeExtensions::ToEpochTime(t), 1798329600);
}

}  // namespace
