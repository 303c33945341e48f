/*
 * Converts millisecond timestamps and shares one random generator, seeded on first use.
 */
#include "game/utils/GameUtils.h"

GameUtils::DateTime GameUtils::UnixTimeToDateTime(int64_t javaTimeStamp) {
    // Milliseconds are cut off: 1999 becomes 1 second.
    return DateTime(std::chrono::seconds(javaTimeStamp / 1000));
}

std::mt19937& GameUtils::rand() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}
