/*
 * Checks DateTime's calendar arithmetic: building from parts and reading them back, adding spans,
 * stopping at both ends of the range, and converting between UTC, local time and system_clock time
 * points. Most expected values are built by At, which fails the test when the parts are refused,
 * so a mistyped date in an expectation shows up by itself. The current time comes from the
 * fixture's clock, whose offset and wall time the tests set by hand.
 */
#include "platform/engine/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/WorldFixture.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using namespace std::chrono_literals;

class DateTimeTest : public testsupport::WorldFixture {};

// After recording the failure this falls back to a default DateTime, so the rest of the test still
// runs instead of reading an empty optional.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    auto t = DateTime::FromParts(y, mo, d, h, mi, s, ms);
    EXPECT_TRUE(t.has_value()) << y << "-" << mo << "-" << d;
    return t.value_or(DateTime());
}

TEST_F(DateTimeTest, PartsRoundTripAcrossTheWholeRange) {
    // dayOfWeek counts from Sunday as 0 and dayOfYear from 1: 29 February 2000 is a Tuesday, so 2,
    // and day 31 + 29 = 60.
    struct Case {
        int y, mo, d, h, mi, s, ms, dayOfWeek, dayOfYear;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 1, 1},             // a Monday
        {1970, 1, 1, 0, 0, 0, 0, 4, 1},          // a Thursday
        {2000, 2, 29, 12, 30, 15, 250, 2, 60},   // leap year divisible by 400
        {2026, 12, 27, 13, 55, 20, 999, 0, 361}, // a Sunday
        {9999, 12, 31, 23, 59, 59, 999, 5, 365},
    };
    for (const auto& c : cases) {
        DateTime t = At(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
        EXPECT_EQ(t.Year(), c.y);
        EXPECT_EQ(t.Month(), c.mo);
        EXPECT_EQ(t.Day(), c.d);
        EXPECT_EQ(t.Hour(), c.h);
        EXPECT_EQ(t.Minute(), c.mi);
        EXPECT_EQ(t.Second(), c.s);
        EXPECT_EQ(t.Millisecond(), c.ms);
        EXPECT_EQ(t.DayOfWeek(), c.dayOfWeek) << c.y;
        EXPECT_EQ(t.DayOfYear(), c.dayOfYear) << c.y;
    }
    EXPECT_EQ(At(1, 1, 1), DateTime::MinValue());
    EXPECT_EQ(At(1970, 1, 1).Ticks(), DateTime::UNIX_EPOCH_TICKS);
}

TEST_F(DateTimeTest, ImpossibleDatesAreRejected) {
    EXPECT_FALSE(DateTime::FromParts(2026, 2, 29));
    // 2100 divides by 100 but not by 400, so it is no leap year.
    EXPECT_FALSE(DateTime::FromParts(2100, 2, 29));
    EXPECT_TRUE(DateTime::FromParts(2024, 2, 29));
    EXPECT_FALSE(DateTime::FromParts(2026, 13, 1));
    EXPECT_FALSE(DateTime::FromParts(2026, 4, 31));
    EXPECT_FALSE(DateTime::FromParts(0, 1, 1));
    EXPECT_FALSE(DateTime::FromParts(10000, 1, 1));
    // Hours end at 23 and minutes at 59; a larger part is refused, not carried over.
    EXPECT_FALSE(DateTime::FromParts(2026, 1, 1, 24));
    EXPECT_FALSE(DateTime::FromParts(2026, 1, 1, 0, 60));
}

TEST_F(DateTimeTest, AddSecondsRoundsToWholeMilliseconds) {
    DateTime t = At(2026, 1, 1);
    EXPECT_EQ(t.AddSeconds(0.0004), t);
    // Half a millisecond rounds away from zero in both directions.
    EXPECT_EQ(t.AddSeconds(0.0005) - t, DateTime::Duration(DateTime::TICKS_PER_MILLISECOND));
    EXPECT_EQ(t.AddSeconds(-0.0005) - t, DateTime::Duration(-DateTime::TICKS_PER_MILLISECOND));
    // This is 1.5e12 milliseconds, far beyond 32 bits, and about 47.5 years.
    EXPECT_EQ(t.AddSeconds(1.5e9).Year(), 2073);
    EXPECT_EQ(t.AddDays(-1), At(2025, 12, 31));
    EXPECT_EQ(t.AddHours(36), At(2026, 1, 2, 12));
    EXPECT_EQ(t + 90s, At(2026, 1, 1, 0, 1, 30));
}

TEST_F(DateTimeTest, AddMonthsClampsTheDay) {
    EXPECT_EQ(At(2026, 1, 31).AddMonths(1), At(2026, 2, 28));
    EXPECT_EQ(At(2028, 1, 31).AddMonths(1), At(2028, 2, 29));
    // Fifteen months back crosses two year ends: March 2026, December 2025, December 2024.
    EXPECT_EQ(At(2026, 3, 15, 8).AddMonths(-15), At(2024, 12, 15, 8));
    EXPECT_EQ(At(2024, 2, 29).AddYears(1), At(2025, 2, 28));
}

TEST_F(DateTimeTest, ArithmeticStopsAtTheEndsOfTheRange) {
    EXPECT_EQ(DateTime::MinValue().AddSeconds(-1), DateTime::MinValue());
    EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MaxValue().AddYears(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddMonths(-1), DateTime::MinValue());
    EXPECT_EQ(DateTime::MinValue().AddTicks(std::numeric_limits<int64_t>::min()), DateTime::MinValue());
    EXPECT_EQ(DateTime::MinValue().AddSeconds(std::nan("")), DateTime::MinValue());
}

TEST_F(DateTimeTest, NowFollowsTheInjectedClockAndItsOffset) {
    Clock().SetLocalOffset(std::chrono::hours(7));
    DateTime utc = DateTime::UtcNow();
    DateTime local = DateTime::Now();
    // Equality compares the time and not the kind, since values of different kinds match in this
    // test; Kind therefore needs its own checks.
    EXPECT_EQ(utc, At(2026, 12, 27));
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(local, At(2026, 12, 27, 7));
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.ToUniversalTime(), utc);
    EXPECT_EQ(utc.ToLocalTime(), local);
    EXPECT_EQ(DateTime::Today(), At(2026, 12, 27));

    Clock().AdvanceWall(std::chrono::hours(24));
    EXPECT_EQ(DateTime::Today(), At(2026, 12, 28));
    // An unspecified time is taken as local on the way to UTC.
    EXPECT_EQ(At(2026, 1, 1, 7).ToUniversalTime(), At(2026, 1, 1).WithKind(DateTimeKind::Utc));
}

TEST_F(DateTimeTest, TimePointsConvertBothWays) {
    auto epoch = std::chrono::system_clock::time_point{};
    EXPECT_EQ(DateTime::FromTimePoint(epoch, DateTimeKind::Utc), DateTime::UnixEpoch());
    // The seconds reach 2026-12-27 13:55:20 UTC. Of the 123456 microseconds, 123 ms go into the
    // parts and the other 456 are 4560 ticks of 100 ns.
    auto later = epoch + std::chrono::seconds(1798379720) + std::chrono::microseconds(123456);
    DateTime t = DateTime::FromTimePoint(later, DateTimeKind::Utc);
    EXPECT_EQ(t, At(2026, 12, 27, 13, 55, 20, 123).AddTicks(4560));
    EXPECT_EQ(t.ToTimePoint(), later);
    // A nanosecond is less than a tick, so times before the epoch must round down; rounding
    // towards zero would give the epoch itself.
    EXPECT_EQ(DateTime::FromTimePoint(epoch - std::chrono::nanoseconds(1), DateTimeKind::Utc).Ticks(),
              DateTime::UNIX_EPOCH_TICKS - 1);
    EXPECT_EQ(DateTime::MinValue().ToTimePoint(), std::chrono::system_clock::time_point::min());
}

}  // namespace
