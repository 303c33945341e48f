#pragma once
// A calendar date and time of day: 100 ns ticks from 0001-01-01 00:00:00 up to 9999-12-31 23:59:59.9999999
// (proleptic Gregorian calendar), with a kind telling whether it is UTC, local time or unspecified.
// Comparisons and differences look at the ticks only, whatever the kinds. Arithmetic that would leave the
// range stops at its ends. Local time is UTC plus Clock::Current().LocalOffset(); an unspecified time is
// taken as local by ToUniversalTime and as UTC by ToLocalTime.
#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>

namespace engine {

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
public:
    using Duration = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    static constexpr int64_t TICKS_PER_MILLISECOND = 10'000;
    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr int64_t TICKS_PER_DAY = 864'000'000'000;
    static constexpr int64_t MAX_TICKS = 3'155'378'975'999'999'999;
    static constexpr int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;

    constexpr DateTime() = default;  // MinValue, unspecified
    static DateTime FromTicks(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // nullopt for a date or time that does not exist (month 13, February 30, hour 24).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                             int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime MinValue() { return {}; }
    static DateTime MaxValue() { return FromTicks(MAX_TICKS); }
    static DateTime UnixEpoch() { return FromTicks(UNIX_EPOCH_TICKS, DateTimeKind::Utc); }

    // The wall clock of Clock::Current().
    static DateTime Now();
    static DateTime UtcNow();
    static DateTime Today();

    // The calendar reading of a time point (as Clock hands them out: UtcNow, or LocalNow already shifted).
    static DateTime FromTimePoint(std::chrono::system_clock::time_point t, DateTimeKind kind);
    std::chrono::system_clock::time_point ToTimePoint() const;

    int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfWeek() const;  // 0 Sunday .. 6 Saturday
    int DayOfYear() const;  // 1 ..
    DateTime Date() const;  // the same day at midnight
    Duration TimeOfDay() const { return Duration(ticks_ % TICKS_PER_DAY); }

    DateTime AddTicks(int64_t ticks) const;
    // Whole milliseconds: the value is rounded to the nearest millisecond (halves away from zero).
    DateTime AddSeconds(double seconds) const { return AddMilliseconds(seconds * 1000.0); }
    DateTime AddMilliseconds(double milliseconds) const;
    DateTime AddMinutes(double minutes) const { return AddMilliseconds(minutes * 60'000.0); }
    DateTime AddHours(double hours) const { return AddMilliseconds(hours * 3'600'000.0); }
    DateTime AddDays(double days) const { return AddMilliseconds(days * 86'400'000.0); }
    // The day is clamped to the end of a shorter month (January 31 + 1 month = February 28 or 29).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const { return AddMonths(years * 12); }

    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;
    DateTime WithKind(DateTimeKind kind) const { return FromTicks(ticks_, kind); }

    DateTime operator+(Duration d) const { return AddTicks(d.count()); }
    DateTime operator-(Duration d) const { return AddTicks(-d.count()); }
    friend Duration operator-(const DateTime& a, const DateTime& b) { return Duration(a.ticks_ - b.ticks_); }
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }

private:
    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace engine
