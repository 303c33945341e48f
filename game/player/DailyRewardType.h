#pragma once
// How a day of the seven-day reward shows: already taken, offered now, or still ahead.

namespace Nuvo::Keyrun {

enum class DailyRewardType { Claimed = 0, Claimable = 1, Unclaimable = 2 };

}  // namespace Nuvo::Keyrun
