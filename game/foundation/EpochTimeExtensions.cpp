#include "game/foundation/EpochTimeExtensions.h"

int64_t EpochTimeExtensions::ToEpochTime(engine::DateTime dateTime) {
    // Integer division truncates toward zero, before as after the epoch.
    return (dateTime.ToUniversalTime().Ticks() - engine::DateTime::UNIX_EPOCH_TICKS) /
           engine::DateTime::TICKS_PER_SECOND;
}

engine::DateTime EpochTimeExtensions::ToDateTimeFromEpoch(int64_t intDate) {
    return engine::DateTime::UnixEpoch().AddSeconds(static_cast<double>(intDate));
}
