#pragma once
// What the run engine needs of the playfield: tile placement, the last placed tile, the per-frame
// touch reading and scrolling, and the start tile's loading look and revive placement. The playfield
// component implements it; tests use a fake.
//
// Coordinates are playfield units: a column is 272 wide, the start tile sits at height 0, and a tile
// asked for at spawn height y is placed at y + 1140.
#include <optional>

#include "game/play/BonusType.h"
#include "game/play/TileData.h"
#include "game/play/TileType.h"
#include "platform/engine/Input.h"

class NoteSimple;

namespace Nuvo::Keyrun {

class KeyrunGamePlay;

// The last tile on the field, as the stream generator reads it.
struct PlacedTile {
    TileType type = TileType::Normal;
    TileType subType = TileType::Normal;
    float startTime = 0;
    float duration = 0;
    int column = 0;
    // Bottom of the tile (spawn height + 1140).
    float y = 0;
    // Height of the tile object: 480 for a tap tile, the given height for a long tile.
    int height = 0;
};

class RunPlayfield {
public:
    static constexpr float FIX_START_HEIGHT = 1140;
    static constexpr int TILE_WIDTH = 272;

    virtual ~RunPlayfield() = default;

    // Once per run engine: binds it, fills the pools, places the start tile.
    virtual void Setup(KeyrunGamePlay* gameplay) = 0;
    // Clears the field for a new run.
    virtual void ResetForNewGame() = 0;
    // Puts the next tile on the field.
    virtual void CreateNewNote(const TileData& data, float x, float y, float z, int tileIndex, int column,
                               int height, bool withBonusTile, BonusType bonusType) = 0;
    // The last tile placed on the field; none when the field is empty.
    virtual std::optional<PlacedTile> GetLastNoteGenerate() const = 0;
    // Per frame: read and judge the touches.
    virtual void OnProcessInputControl() = 0;
    // Between frames: judges a finger going down at once, the field moved on by cameraAdvance (camera
    // units: where it stands at the touch's own time). True when it was judged here; the next frame then
    // shows the touch as Began and taken early, and does not judge it again.
    virtual bool JudgeTouchDownNow(const engine::Touch& /*touch*/, float /*cameraAdvance*/) { return false; }
    // Per frame while a run moves: scroll, detect a missed tile, recycle finished tiles.
    virtual void ProcessUpdate(float speed) = 0;
    // Touches are judged only while started.
    virtual void SetGameStarted(bool started) = 0;

    // The start tile's loading look; while loading it cannot be pressed.
    virtual void SetStartLoading(bool loading) = 0;
    // Revive: the start tile moves onto the tile the run continues on, takes its collider, shows and
    // resets itself with the loading look cleared; pressing it then also presses that tile.
    virtual void ContinueStartTileOn(NoteSimple* note) = 0;
    // The start tile forgets the tile it continued on (a new run).
    virtual void ForgetStartTileContinue() = 0;
    // The run is left unfinished (its screen was hidden): timed sequences stop, held tiles are released
    // and touches are no longer judged.
    virtual void StopRun() {}
};

}  // namespace Nuvo::Keyrun
