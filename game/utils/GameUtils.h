#pragma once
// Millisecond time stamps as date-times, and the game's shared random generator.
#include <chrono>
#include <cstdint>
#include <random>

class GameUtils {
public:
    using DateTime = std::chrono::sys_seconds;

    // Milliseconds since 1970-01-01 as a date-time at whole seconds (milliseconds / 1000, truncated).
    static DateTime UnixTimeToDateTime(int64_t javaTimeStamp);

    static std::mt19937& rand();
};
