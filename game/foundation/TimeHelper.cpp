/*
 * Both directions count from dtEpoch(): one adds seconds to it, the other divides a tick
 * difference, so dates before 1970 give negative numbers.
 */
#include "game/foundation/TimeHelper.h"

namespace Nuvo::Utils {

engine::DateTime TimeHelper::UnixTimeStampToDateTime(double unixTimeStamp) {
    return dtEpoch().AddSeconds(unixTimeStamp);
}

double TimeHelper::DateTimeToUnixTimeStamp(engine::DateTime dt) {
    return static_cast<double>(dt.Ticks() - dtEpoch().Ticks()) /
           static_cast<double>(engine::DateTime::TICKS_PER_SECOND);
}

}  // namespace Nuvo::Utils
