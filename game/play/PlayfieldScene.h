#pragma once
// The playfield's scene objects, built in one call for a playfield controller and a screen size:
//
//   auto scene = Nuvo::Keyrun::PlayfieldScene::Build(screenRoot, field, {1080, 1920});
//   gameplay.SetPlayfield(&field); gameplay.Initialize();   // pools fill with scene tiles
//
// Under `parent` it makes (names in quotes):
//   "Playfield"           root of everything below
//     "NoteCamera"        the note camera (unless one is given), looking at layers 11 and 12
//       "TouchEffect"     the long-tile touch glow template (more are made when fingers need them)
//     "lineRoot"          tiles on the field, in playfield units (scaled so they become camera units)
//       "bgPlayfield"     light background with faint column lines and a collider on layer 12
//       "start"           the start tile (NoteStart)
//     "poolRoot"          inactive parent of idle tiles and the tile templates
//
// and wires the controller: the screen size, the note camera, a scene tile factory making NoteSimple,
// NoteMulti and NoteBonus objects (colliders on layer 11), the start tile, the touch-glow pool,
// physics judging and the red tile of a wrong press (shown for 2 s).
//
// Units: a column is 272 playfield units wide; the camera shows the four columns across the screen's
// width; d playfield units are d * InGameUIController::WorldScale() world (camera) units. A given camera gets its
// orthographic size, world position (the field's bottom-left at the view's bottom-left) and the two
// layers added to its culling mask. A touch maps to the world through the camera's view, as a fraction
// of the given screen size, so the camera's screen must have the same shape (the window's).
//
// The controller must outlive nothing here: destroy the root (or the parent) before the controller,
// or clear the controller's factory first. Main thread only.
#include "game/play/InGameUIController.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

class NoteStart;
class NoteTouchEffect;

namespace Nuvo::Keyrun {

struct PlayfieldScene {
    static constexpr int TILE_LAYER = 11;
    static constexpr int BACKGROUND_LAYER = 12;
    // Seconds the red tile of a wrong press stays.
    static constexpr float NOTE_DIE_SECONDS = 2;

    // Largest share of the screen's height a HUD band may take.
    static constexpr float MAX_HUD_BAND = 0.5f;

    // hudBand: the share of the screen's height at its top kept for the HUD; the camera draws the field
    // below it only (its viewport), and touches there are not the field's.
    static PlayfieldScene Build(engine::GameObject& parent, InGameUIController& field,
                                engine::Vec2 screenPixels, engine::Camera* camera = nullptr, float hudBand = 0);

    engine::Camera* camera = nullptr;
    engine::GameObject* root = nullptr;
    engine::GameObject* lineRoot = nullptr;
    engine::GameObject* poolRoot = nullptr;
    engine::GameObject* background = nullptr;
    NoteStart* startTile = nullptr;
    NoteTouchEffect* touchEffect = nullptr;
};

}  // namespace Nuvo::Keyrun
