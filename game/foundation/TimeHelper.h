#pragma once
// Seconds since 1970-01-01 00:00:00 UTC as date-times and back (the lives countdown's stamps).
#include "platform/engine/DateTime.h"

namespace Nuvo::Utils {

class TimeHelper {
public:
    // 1970-01-01 00:00:00 UTC.
    static engine::DateTime dtEpoch() { return engine::DateTime::UnixEpoch(); }

    // The epoch plus that many seconds, a UTC date-time rounded to whole milliseconds.
    static engine::DateTime UnixTimeStampToDateTime(double unixTimeStamp);
    // Seconds from the epoch to dt, with fractions, from the raw ticks: dt is not converted to UTC first.
    static double DateTimeToUnixTimeStamp(engine::DateTime dt);
};

}  // namespace Nuvo::Utils
