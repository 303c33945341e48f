/*
 * Keeps a row's tiles and a second list of pointers to the ones holding Normal or LongNote data,
 * so that flashing and recovering reach just those. The pointers aim into the row's own array and
 * hold while the row stays in place.
 */
#include "game/play/TilesRow.h"

#include <algorithm>

namespace Nuvo::Keyrun {

TilesRow::TilesRow(int rowId, float rowHeight) : rowId_(rowId), rowHeight_(rowHeight) {
    for (int i = 0; i < COLUMNS; ++i) {
        tiles_[static_cast<std::size_t>(i)].id = rowId * 10 + i;
        tiles_[static_cast<std::size_t>(i)].height = rowHeight;
    }
}

void TilesRow::Reset() {
    mainTiles_.clear();
    for (auto& t : tiles_) {
        t.interactable = true;
        t.SetData(std::nullopt);
    }
}

void TilesRow::SetData(int column, std::optional<TileData> data) {
    if (column < 0 || column >= COLUMNS) return;
    Tile& tile = At(column);
    // Dropping the tile first keeps it listed at most once when its column is set again.
    mainTiles_.erase(std::remove(mainTiles_.begin(), mainTiles_.end(), &tile), mainTiles_.end());
    const bool main = data && (data->type == TileType::Normal || data->type == TileType::LongNote);
    tile.SetData(std::move(data));
    if (main) mainTiles_.push_back(&tile);
}

void TilesRow::SetInteractable(bool interactable) {
    for (auto& t : tiles_) t.interactable = interactable;
}

void TilesRow::FlashMainTiles() {
    for (auto* t : mainTiles_) t->Flash();
}

void TilesRow::RecoverMainTiles() {
    for (auto* t : mainTiles_) t->Recover();
}

}  // namespace Nuvo::Keyrun
