#pragma once
// Per-song retry counts, interstitial pacing and the daily reward allowances, kept in the engine's
// preferences store. Date-times are stored as text in the device's current culture; a stored text that no
// longer reads (the device's language changed) counts as the smallest date-time.
//
// The daily counters restart on the first read of a new local day: the getter stores 0 and the current
// local date-time in its time key, so the time keys record the day's reset, not the last reward.
#include <string>

#include "platform/engine/DateTime.h"

class GameRecord {
public:
    static constexpr const char* SONG_RETRY_COUNT = "SongRetryCount";

    // -1 for a song never started; AddRetryCount stores the read value + 1.
    static int GetRetryCount(int id);
    static void AddRetryCount(int id);

    static engine::DateTime LastInterstitialTime();
    static void SetLastInterstitialTime(const engine::DateTime& value);
    static int LossCountSinceLastInterstitial();
    static void SetLossCountSinceLastInterstitial(int value);

    static engine::DateTime LastLivesRewardedTime();
    static void SetLastLivesRewardedTime(const engine::DateTime& value);
    static int LivesRewardedToday();
    static void SetLivesRewardedToday(int value);

    static engine::DateTime LastLevelBoostsTime();
    static void SetLastLevelBoostsTime(const engine::DateTime& value);
    static int LevelRewardBoostsToday();
    static void SetLevelRewardBoostsToday(int value);
};
