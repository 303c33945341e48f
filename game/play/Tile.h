#pragma once
// An older grid view of one tile (a picture by sprite name, kept for tools; the playfield does not use
// it): shows its TileType, takes taps and holds while interactable, flashes as an error and recovers.
//
// Sprite by type value: 0 "tile_white", 1 "tile_black", 2 "finishedTile", 3 "bonus_tile_music",
// 4 "bonus_tile_life", 5 "tile_miss", 6 "long_head", 7 "black", 8 "long_tilelight". A long tile uses
// "black" and shows its head and touch pictures.
#include <optional>
#include <string>

#include "game/play/TileData.h"
#include "game/play/TileType.h"

namespace Nuvo::Keyrun {

class Tile {
public:
    // Touch picture height of a fresh long tile.
    static constexpr float TOUCH_START_HEIGHT = 120;

    // The sprite name of a type value; empty outside the table.
    static std::string SpriteNameFor(TileType type);

    int id = 0;
    bool interactable = true;
    // Height of the tile (its row).
    float height = 480;

    // Shows the record's type (none: an empty white tile).
    void SetData(std::optional<TileData> data);
    const std::optional<TileData>& Data() const { return data_; }
    TileType Type() const { return type_; }
    void SetType(TileType type);

    // A tap or the start of a hold on an interactable tile with data: Normal becomes Tapped, a Bonus or
    // Heart tile hides.
    void Tap();
    void Hold() { Tap(); }
    void Flash() { SetType(TileType::Error); }
    // Back to the data's type.
    void Recover();
    // Grows the touch picture by `height` from its height when the hold began; false (unchanged) once
    // it would pass the tile's top.
    bool ShowHoldEffect(float height, bool begin);

    const std::string& SpriteName() const { return spriteName_; }
    bool Visible() const { return visible_; }
    bool HeadShown() const { return headShown_; }
    bool TouchShown() const { return touchShown_; }
    float TouchHeight() const { return touchHeight_; }

private:
    std::optional<TileData> data_;
    TileType type_ = TileType::Empty;
    std::string spriteName_ = "tile_white";
    bool visible_ = true;
    bool headShown_ = false;
    bool touchShown_ = false;
    float touchHeight_ = TOUCH_START_HEIGHT;
    float holdBase_ = TOUCH_START_HEIGHT;
};

}  // namespace Nuvo::Keyrun
