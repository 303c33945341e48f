// The grid tile view: sprite names by type, taps, error flashes and recovery, the hold picture.
#include <gtest/gtest.h>

#include "game/play/TilesRow.h"

namespace {

using Nuvo::Keyrun::Tile;
using Nuvo::Keyrun::TileData;
using Nuvo::Keyrun::TilesRow;
using Nuvo::Keyrun::TileType;

// Sets the type alone; the other fields keep whatever TileData starts with.
TileData Of(TileType type) {
    TileData d;
    d.type = type;
    return d;
}

TEST(TilesRowTest, SpriteNamesByTypeValue) {
    EXPECT_EQ(Tile::SpriteNameFor(TileType::Empty), "tile_white");
    EXPECT_EQ(Tile::SpriteNameFor(TileType::Tapped), "finishedTile");
    EXPECT_EQ(Tile::SpriteNameFor(TileType::Heart), "bonus_tile_life");
    EXPECT_EQ(Tile::SpriteNameFor(TileType::LongNote), "black");
    EXPECT_EQ(Tile::SpriteNameFor(TileType::LongNoteTapped), "long_tilelight");
    EXPECT_EQ(Tile::SpriteNameFor(TileType::Dual), "");
}

TEST(TilesRowTest, MainTilesFlashAndRecoverTapsChangeOnlyInteractableTiles) {
    TilesRow row(3, 480);
    // Row 3, column 2 gives 32: the row number stands in the tens, the column in the units.
    EXPECT_EQ(row.At(2).id, 32);
    row.SetData(0, Of(TileType::Normal));
    row.SetData(1, Of(TileType::Bonus));
    row.SetData(2, Of(TileType::LongNote));
    // Column 7 must be ignored: were this Normal tile stored, MainTiles would hold three entries,
    // not two.
    row.SetData(7, Of(TileType::Normal));
    ASSERT_EQ(row.MainTiles().size(), 2u) << "Normal and LongNote only";
    EXPECT_TRUE(row.At(2).HeadShown());

    row.SetInteractable(false);
    row.At(0).Tap();
    EXPECT_EQ(row.At(0).Type(), TileType::Normal);
    row.SetInteractable(true);
    // Now the tap counts: the sprite is the one SpriteNameFor gives for Tapped.
    row.At(0).Tap();
    EXPECT_EQ(row.At(0).SpriteName(), "finishedTile");
    row.At(1).Tap();
    EXPECT_FALSE(row.At(1).Visible());
    row.At(3).Tap();
    EXPECT_EQ(row.At(3).Type(), TileType::Empty) << "no data: nothing to tap";

    // Tile 0 is already tapped here, yet it flashes too and recovers to Normal, not to Tapped:
    // main tiles are picked and restored by the data they were given, not by their current type.
    row.FlashMainTiles();
    EXPECT_EQ(row.At(0).SpriteName(), "tile_miss");
    EXPECT_EQ(row.At(2).Type(), TileType::Error);
    EXPECT_EQ(row.At(1).Type(), TileType::Bonus) << "not a main tile";
    row.RecoverMainTiles();
    EXPECT_EQ(row.At(0).Type(), TileType::Normal);
    EXPECT_EQ(row.At(2).SpriteName(), "black");

    row.Reset();
    EXPECT_TRUE(row.MainTiles().empty());
    EXPECT_EQ(row.At(2).Type(), TileType::Empty);
}

TEST(TilesRowTest, HoldPictureGrowsUntilItWouldPassTheTile) {
    TilesRow row(0, 480);
    Tile& tile = row.At(1);
    row.SetData(1, Of(TileType::LongNote));
    EXPECT_TRUE(tile.ShowHoldEffect(100, true));
    EXPECT_FLOAT_EQ(tile.TouchHeight(), Tile::TOUCH_START_HEIGHT + 100);
    EXPECT_TRUE(tile.ShowHoldEffect(300, false));
    // Heights are measured from TOUCH_START_HEIGHT, so 300 replaces the earlier 100 instead of
    // adding to it. The refused call with 400 leaves the last accepted height in place.
    EXPECT_FLOAT_EQ(tile.TouchHeight(), Tile::TOUCH_START_HEIGHT + 300);
    EXPECT_FALSE(tile.ShowHoldEffect(400, false)) << "past the top";
    EXPECT_FLOAT_EQ(tile.TouchHeight(), Tile::TOUCH_START_HEIGHT + 300);
}

}  // namespace
