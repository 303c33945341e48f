#pragma once
// The daily-reward claim record: the preference "DailyReward" holds the day text the popup was opened
// with when the player last claimed, "<local date and time>_<0-based day index>". The home screen builds
// the text and decides which day to offer; these helpers only compose, split, read and store it.
//
//   const std::string text = DailyRewardRecord::Compose(nowText, 0);       // "12/27/2026 5:42:22 PM_0"
//   std::optional<int> day = DailyRewardRecord::DayIndexOf(DailyRewardRecord::Read());
#include <optional>
#include <string>

namespace Nuvo::Keyrun::DailyRewardRecord {

// Days in one round of the reward.
inline constexpr int DAY_COUNT = 7;

// date + "_" + the index in decimal.
std::string Compose(const std::string& date, int dayIndex);
// The text before the first "_" (the whole text when it has none).
std::string DateOf(const std::string& text);
// The second "_"-separated piece as a day index; nothing when the text has no "_", the piece is not a
// plain decimal number, or it does not fit an int.
std::optional<int> DayIndexOf(const std::string& text);

// The stored record, empty when there is none.
std::string Read();
// Stores the record and writes the preferences to disk; false (logged) when the write failed, and the
// record is then as it was before.
bool Store(const std::string& text);

}  // namespace Nuvo::Keyrun::DailyRewardRecord
