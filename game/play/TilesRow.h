#pragma once
// A row of four grid tiles (ids row id * 10 + 0..3) with its height and its main tiles: those set with
// Normal or LongNote data. Not used by the playfield.
#include <array>
#include <optional>
#include <vector>

#include "game/play/Tile.h"

namespace Nuvo::Keyrun {

class TilesRow {
public:
    static constexpr int COLUMNS = 4;

    explicit TilesRow(int rowId = 0, float rowHeight = 480);

    int RowId() const { return rowId_; }
    float RowHeight() const { return rowHeight_; }
    Tile& At(int column) { return tiles_[static_cast<std::size_t>(column)]; }
    const std::vector<Tile*>& MainTiles() const { return mainTiles_; }

    // Every tile empty and interactable, no main tiles.
    void Reset();
    // Data for one column (out of range: nothing).
    void SetData(int column, std::optional<TileData> data);
    void SetInteractable(bool interactable);
    void FlashMainTiles();
    void RecoverMainTiles();

private:
    int rowId_;
    float rowHeight_;
    std::array<Tile, COLUMNS> tiles_{};
    std::vector<Tile*> mainTiles_;
};

}  // namespace Nuvo::Keyrun
