#pragma once
// Which achievements a list shows: RepeatDaily the daily ones (tag "daily"), every other kind the untagged.
namespace Nuvo::Keyrun {

enum class AchievementType { RepeatDaily = 0, RepeatWeekly = 1, RepeatMonthly = 2, RepeatCustom = 3, Once = 4 };

}  // namespace Nuvo::Keyrun
