/*
 * Builds the debug text of a song record. ToString writes the name and timing lines, then appends
 * GetTileDataBreakdown, whose lines each begin with a newline so they join on directly. The
 * breakdown takes its labels from TileTypeName, which maps a kind's number to its name.
 */
#include "game/play/SongTileData.h"

#include <array>

namespace Nuvo::Keyrun {

std::string_view TileTypeName(TileType type) {
    // Indexed by the enum's number, so a change in the order of TileType must be made here too; 8
    // gives "LongNoteTapped".
    static constexpr std::array<std::string_view, 12> names = {
        "Empty",        "Normal",   "Tapped",         "Bonus", "Heart", "Error",
        "LongNoteHead", "LongNote", "LongNoteTapped", "Dual",  "Big",   "NumTileTypes"};
    int index = static_cast<int>(type);
    if (index < 0 || index >= static_cast<int>(names.size())) return "Unknown";
    return names[static_cast<size_t>(index)];
}

std::string SongTileData::GetTileDataBreakdown() const {
    // The extra slot lets a tile marked NumTileTypes be counted under its own name; only numbers
    // outside the array go to unknown.
    std::array<size_t, static_cast<size_t>(TileType::NumTileTypes) + 1> counts{};
    size_t unknown = 0;
    auto add = [&](TileType t) {
        int i = static_cast<int>(t);
        if (i < 0 || i >= static_cast<int>(counts.size()))
            ++unknown;
        else
            ++counts[static_cast<size_t>(i)];
    };
    for (const auto& tile : titledata) {
        add(tile.type);
        // A Normal tile with subType Dual adds one to both kinds, so the counts can sum to more
        // than the number of tiles.
        if (tile.subType != TileType::Normal) add(tile.subType);
    }
    std::string out;
    for (size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] == 0) continue;
        out += "\n";
        out += TileTypeName(static_cast<TileType>(i));
        out += "=" + std::to_string(counts[i]);
    }
    if (unknown > 0) out += "\nUnknown=" + std::to_string(unknown);
    return out;
}

std::string SongTileData::ToString() const {
    std::string out = "name: " + (songDataModel ? songDataModel->name : std::string());
    out += "\ntickPerQuarterNote: " + std::to_string(tickPerQuarterNote);
    out += "\nBPM: " + std::to_string(BPM);
    out += "\ndenominator: " + std::to_string(denominator);
    out += "\ntickPerTile: " + std::to_string(songDataModel ? songDataModel->tickPerTile : 0);
    out += "\ntiles: " + std::to_string(titledata.size());
    out += GetTileDataBreakdown();
    return out;
}

}  // namespace Nuvo::Keyrun
