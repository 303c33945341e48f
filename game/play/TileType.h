#pragma once
// Kinds of tile; stored as their integer values.
#include <string_view>

namespace Nuvo::Keyrun {

enum class TileType : int {
    Empty = 0,
    Normal = 1,
    Tapped = 2,
    Bonus = 3,
    Heart = 4,
    Error = 5,
    LongNoteHead = 6,
    LongNote = 7,
    LongNoteTapped = 8,
    Dual = 9,
    Big = 10,
    NumTileTypes = 11,
};

// The kind's name ("Normal", "LongNote", ...); "Unknown" for a value outside the list.
std::string_view TileTypeName(TileType type);

}  // namespace Nuvo::Keyrun
