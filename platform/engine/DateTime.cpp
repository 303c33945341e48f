/*
 * Converts between a tick count and calendar fields, and does date arithmetic on the count. The
 * getters work their field out from the ticks on each call; DaysFromCivil and CivilFromDays are
 * the two directions between dates and day numbers. New values are built through FromTicks, which
 * holds them within the range. Sums that could overflow int64 are first taken in long double and
 * passed through Clamp. The current time and the local offset come from Clock::Current().
 */
#include "platform/engine/DateTime.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Clock.h"

namespace engine {
namespace {

// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t EPOCH_DAYS = 719'162;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March here, so a leap day falls at the end of its year and January
    // and February belong to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Gives the day within the March-based year, from 0: December 27 has month index 9, so (153 *
    // 9 + 2) / 5 = 275, plus 26 makes 301.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days. 1970-01-01 has era 4 and day of era 135080, so 584388 +
    // 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

struct Civil {
    int year, month, day;
};

Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out of the day count so that dividing by 365 gives the year within the
    // era, even on the last day of a leap year.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February come out as months 10 and 11 of the March-based year, so the calendar
    // year is one higher.
    return {static_cast<int>(y + (m <= 2)), m, d};
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

Civil CivilOf(int64_t ticks) { return CivilFromDays(ticks / DateTime::TICKS_PER_DAY - EPOCH_DAYS); }

int64_t Clamp(long double ticks) {
    // Both limits are tested before the cast, because converting an out-of-range floating value to
    // int64_t is undefined.
    if (ticks <= 0) return 0;
    if (ticks >= static_cast<long double>(DateTime::MAX_TICKS)) return DateTime::MAX_TICKS;
    return static_cast<int64_t>(ticks);
}

int64_t LocalOffsetTicks() {
    return std::chrono::duration_cast<DateTime::Duration>(Clock::Current().LocalOffset()).count();
}

}  // namespace

DateTime DateTime::FromTicks(int64_t ticks, DateTimeKind kind) {
    DateTime t;
    // The getters rely on ticks not being negative: their divisions and remainders round toward
    // zero and would give wrong fields below it.
    t.ticks_ = std::clamp<int64_t>(ticks, 0, MAX_TICKS);
    t.kind_ = kind;
    return t;
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, DateTimeKind kind) {
    // The month is checked before DaysInMonth is called, since that function uses it as an array
    // index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999) {
        return std::nullopt;
    }
    int64_t days = DaysFromCivil(year, month, day) + EPOCH_DAYS;
    int64_t ticks = days * TICKS_PER_DAY + ((hour * 60 + minute) * 60 + second) * TICKS_PER_SECOND +
                    millisecond * TICKS_PER_MILLISECOND;
    return FromTicks(ticks, kind);
}

DateTime DateTime::Now() { return FromTimePoint(Clock::Current().LocalNow(), DateTimeKind::Local); }
DateTime DateTime::UtcNow() { return FromTimePoint(Clock::Current().UtcNow(), DateTimeKind::Utc); }
DateTime DateTime::Today() { return Now().Date(); }

DateTime DateTime::FromTimePoint(std::chrono::system_clock::time_point t, DateTimeKind kind) {
    // Rounds down, not toward zero, so a moment 50 ns before 1970 becomes tick -1 and not tick 0.
    auto since = std::chrono::floor<Duration>(t.time_since_epoch()).count();
    return FromTicks(Clamp(static_cast<long double>(UNIX_EPOCH_TICKS) + since), kind);
}

// The system clock's nanoseconds reach only about 292 years either side of 1970; beyond, the ends.
std::chrono::system_clock::time_point DateTime::ToTimePoint() const {
    using Sys = std::chrono::system_clock;
    // The range is compared in ticks, before the conversion to the system clock's own unit could
    // overflow.
    const int64_t limit = std::chrono::duration_cast<Duration>(Sys::duration::max()).count();
    const int64_t since = ticks_ - UNIX_EPOCH_TICKS;
    if (since >= limit) return Sys::time_point::max();
    if (since <= -limit) return Sys::time_point::min();
    return Sys::time_point(std::chrono::duration_cast<Sys::duration>(Duration(since)));
}

int DateTime::Year() const { return CivilOf(ticks_).year; }
int DateTime::Month() const { return CivilOf(ticks_).month; }
int DateTime::Day() const { return CivilOf(ticks_).day; }
int DateTime::Hour() const { return static_cast<int>(ticks_ / (3600 * TICKS_PER_SECOND) % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks_ / (60 * TICKS_PER_SECOND) % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / TICKS_PER_SECOND % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ / TICKS_PER_MILLISECOND % 1000); }
// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks_ / TICKS_PER_DAY + 1) % 7); }

int DateTime::DayOfYear() const {
    Civil c = CivilOf(ticks_);
    // Adding one makes January 1 day 1; March 1 of a leap year is 31 + 29 + 1 = 61.
    return static_cast<int>(DaysFromCivil(c.year, c.month, c.day) - DaysFromCivil(c.year, 1, 1)) + 1;
}

DateTime DateTime::Date() const { return FromTicks(ticks_ - ticks_ % TICKS_PER_DAY, kind_); }

DateTime DateTime::AddTicks(int64_t ticks) const {
    return FromTicks(Clamp(static_cast<long double>(ticks_) + static_cast<long double>(ticks)), kind_);
}

DateTime DateTime::AddMilliseconds(double milliseconds) const {
    // NaN would fail both comparisons in Clamp and reach its cast, so it leaves the time
    // unchanged; infinities end at the range limits.
    if (std::isnan(milliseconds)) return *this;
    long double ms = std::round(static_cast<long double>(milliseconds));
    return FromTicks(Clamp(static_cast<long double>(ticks_) + ms * TICKS_PER_MILLISECOND), kind_);
}

DateTime DateTime::AddMonths(int months) const {
    Civil c = CivilOf(ticks_);
    // Months are counted from zero: January 31, 2026 plus one month is 24313, which gives year
    // 2026, month 2 and, with the day cut to the month's length, February 28. A negative total can
    // give a month below 1, so the year check has to come before the month is used.
    int64_t total = static_cast<int64_t>(c.year) * 12 + (c.month - 1) + months;
    int64_t year = total / 12;
    int month = static_cast<int>(total % 12) + 1;
    if (year < 1) return FromTicks(0, kind_);
    if (year > 9999) return FromTicks(MAX_TICKS, kind_);
    int day = std::min(c.day, DaysInMonth(static_cast<int>(year), month));
    int64_t days = DaysFromCivil(year, month, day) + EPOCH_DAYS;
    return FromTicks(days * TICKS_PER_DAY + ticks_ % TICKS_PER_DAY, kind_);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    // With an offset of two hours, 14:00 local or unspecified becomes 12:00 UTC.
    return FromTicks(Clamp(static_cast<long double>(ticks_) - LocalOffsetTicks()), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    return FromTicks(Clamp(static_cast<long double>(ticks_) + LocalOffsetTicks()), DateTimeKind::Local);
}

}  // namespace engine
