/*
 * Holds the display state of one tile. SetData, Tap and Recover choose a type and hand it to
 * SetType, which derives the sprite name and the shown parts from it.
 */
#include "game/play/Tile.h"

#include <array>

namespace Nuvo::Keyrun {

std::string Tile::SpriteNameFor(TileType type) {
    static const std::array<const char*, 9> names = {"tile_white",      "tile_black", "finishedTile",
                                                     "bonus_tile_music", "bonus_tile_life", "tile_miss",
                                                     "long_head",        "black",      "long_tilelight"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(i)] : std::string();
}

void Tile::SetType(TileType type) {
    type_ = type;
    spriteName_ = SpriteNameFor(type);
    visible_ = true;
    const bool longNote = type == TileType::LongNote;
    headShown_ = longNote;
    touchShown_ = longNote;
    // Both heights restart together, so a reused long tile does not grow from its previous hold.
    if (longNote) touchHeight_ = holdBase_ = TOUCH_START_HEIGHT;
}

void Tile::SetData(std::optional<TileData> data) {
    data_ = std::move(data);
    SetType(data_ ? data_->type : TileType::Empty);
}

void Tile::Tap() {
    if (!interactable || !data_) return;
    if (type_ == TileType::Normal) {
        SetType(TileType::Tapped);
    } else if (type_ == TileType::Bonus || type_ == TileType::Heart) {
        // The type stays as it is; the next SetType, for example through Recover, shows the tile
        // again.
        visible_ = false;
    }
}

void Tile::Recover() {
    SetType(data_ ? data_->type : TileType::Empty);
}

bool Tile::ShowHoldEffect(float grow, bool begin) {
    // Growth counts from the start of the hold, not from the last call: from 120 in a 480 tile,
    // 200 gives 320, 360 gives 480, and 361 is refused.
    if (begin) holdBase_ = touchHeight_;
    const float next = holdBase_ + grow;
    if (next > height) return false;
    touchHeight_ = next;
    touchShown_ = true;
    return true;
}

}  // namespace Nuvo::Keyrun
