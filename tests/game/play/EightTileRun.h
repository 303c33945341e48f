#pragma once
// The small level the run-engine tests play on a 1080x1920 playfield, and the touch point of a
// playfield spot on that screen.
#include <memory>

#include "game/play/InGameUIController.h"
#include "game/play/KeyrunGamePlay.h"
#include "game/play/LevelDataModel.h"
#include "platform/engine/Math.h"

namespace playtests {

// Gives an initialized run engine one row per second (60 BPM, a row of 484 units) and eight one-row
// normal tiles half a second apart, then prepares the run.
inline void PrepareEightTileRun(Nuvo::Keyrun::KeyrunGamePlay& game) {
    using namespace Nuvo::Keyrun;
    // One row in the camera's units, as the scene's two markers give it.
    game.tileLengthInUnit = 484 * InGameUIController::WorldScale();

    auto song = std::make_shared<SongDataModel>();
    song->name = "Song";
    song->storeID = "7";
    song->tickPerTile = 96;
    song->speedModifier = 1;
    song->maxBPM = 600;
    auto level = std::make_shared<LevelDataModel>();
    level->songData = song;
    level->BPM = 60;  // one row per second
    level->tickPerQuarterNote = 96;
    level->denominator = 2;
    game.SetLevelData(level);
    for (int i = 0; i < 8; ++i) {
        TileData t;
        t.type = TileType::Normal;
        t.startTime = 0.5f * static_cast<float>(i);
        t.duration = 0.5f;
        t.durationInTicks = 96;
        game.listTilesData.push_back(t);
    }
    game.PrepareNewGame();
}

// Screen pixels of a playfield point (1080 px show 1088 units).
inline engine::Vec2 ScreenPoint(const Nuvo::Keyrun::InGameUIController& field, float x, float y) {
    const float perPixel = 1088.0f / 1080.0f;
    return {x / perPixel, (y - field.GetBottomPosition()) / perPixel};
}

}  // namespace playtests
