#pragma once
// Whole seconds since 1970-01-01 00:00:00 UTC (the older ad helpers' pause time).
#include <cstdint>

#include "platform/engine/DateTime.h"

class EpochTimeExtensions {
public:
    // Whole seconds (truncated toward zero) from the epoch to dateTime converted to UTC (a local or
    // unspecified date-time is taken as local time).
    static int64_t ToEpochTime(engine::DateTime dateTime);
    // The epoch plus that many seconds, as a UTC date-time.
    static engine::DateTime ToDateTimeFromEpoch(int64_t intDate);
};
