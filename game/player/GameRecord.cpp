/*
 * Keeps retry counts, pacing values and daily allowances as separate preference entries, with
 * date-times passing through text helpers. Each daily counter is paired with a time key, and
 * reading the counter may rewrite both. The counter setters leave the time key alone, so read the
 * counter before setting it on a new day, or the next read clears the new value.
 */
#include "game/player/GameRecord.h"

#include "platform/engine/DateText.h"
#include "platform/engine/Prefs.h"

namespace {

// A missing key takes the same path as a stored minimum date, so callers need no separate check
// for it.
engine::DateTime GetTime(const char* key) {
    std::string text = engine::Prefs::GetString(key, engine::DateText::Format(engine::DateTime::MinValue()));
    return engine::DateText::Parse(text).value_or(engine::DateTime::MinValue());
}

void SetTime(const char* key, const engine::DateTime& value) {
    engine::Prefs::SetString(key, engine::DateText::Format(value));
}

// Only a later calendar date resets: 3 stored at 23:50 reads as 0 at 00:10, while a clock moved
// back keeps the 3. A missing time also resets.
int DailyCounter(const char* counterKey, const char* timeKey) {
    if (engine::DateTime::Today() > GetTime(timeKey).Date()) {
        engine::Prefs::SetInt(counterKey, 0);
        SetTime(timeKey, engine::DateTime::Now());
    }
    return engine::Prefs::GetInt(counterKey, 0);
}

}  // namespace

int GameRecord::GetRetryCount(int id) {
    return engine::Prefs::GetInt(SONG_RETRY_COUNT + std::to_string(id), -1);
}

// The first call turns the default -1 into 0 and the second gives 1, so the value counts repeats
// after the first.
void GameRecord::AddRetryCount(int id) {
    engine::Prefs::SetInt(SONG_RETRY_COUNT + std::to_string(id), GetRetryCount(id) + 1);
}

engine::DateTime GameRecord::LastInterstitialTime() {
    return GetTime("LastInterstitialTime");
}
void GameRecord::SetLastInterstitialTime(const engine::DateTime& value) {
    SetTime("LastInterstitialTime", value);
}
int GameRecord::LossCountSinceLastInterstitial() {
    return engine::Prefs::GetInt("LossCountSinceLastInterstitial", 0);
}
void GameRecord::SetLossCountSinceLastInterstitial(int value) {
    engine::Prefs::SetInt("LossCountSinceLastInterstitial", value);
}

engine::DateTime GameRecord::LastLivesRewardedTime() {
    return GetTime("LastLivesRewardedTime");
}
// Writes the key that dates the daily counter, so storing an earlier day makes the next
// LivesRewardedToday() restart at 0.
void GameRecord::SetLastLivesRewardedTime(const engine::DateTime& value) {
    SetTime("LastLivesRewardedTime", value);
}
int GameRecord::LivesRewardedToday() {
    return DailyCounter("LivesRewardedToday", "LastLivesRewardedTime");
}
void GameRecord::SetLivesRewardedToday(int value) {
    engine::Prefs::SetInt("LivesRewardedToday", value);
}

engine::DateTime GameRecord::LastLevelBoostsTime() {
    return GetTime("LastLevelBoostsTime");
}
void GameRecord::SetLastLevelBoostsTime(const engine::DateTime& value) {
    SetTime("LastLevelBoostsTime", value);
}
int GameRecord::LevelRewardBoostsToday() {
    return DailyCounter("LevelRewardBoostsToday", "LastLevelBoostsTime");
}
void GameRecord::SetLevelRewardBoostsToday(int value) {
    engine::Prefs::SetInt("LevelRewardBoostsToday", value);
}
