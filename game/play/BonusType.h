#pragma once
// Kind of a bonus tile placed beside a tile; only diamonds are placed.

namespace Nuvo::Keyrun {

enum class BonusType : int { Diamond = 0, Life = 1 };

}  // namespace Nuvo::Keyrun
