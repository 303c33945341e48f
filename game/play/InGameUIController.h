#pragma once
// The playfield of the play screen: the tile pools and the tiles on the field, the note camera's
// scroll, touch judging, miss detection, recycling and the two game-over sequences.
//
//   InGameUIController field;            // or field.SetRun(&fakeRun) before Setup in tests
//   field.SetScreenSize({1080, 1920});
//   gameplay.SetPlayfield(&field); gameplay.Initialize();   // calls field.Setup(&gameplay)
//
// Units: playfield units, a column 272 wide, the start tile at height 0. The camera keeps its height
// in camera world units, the run engine's speed unit: d playfield units are d * WorldScale() world
// units, WorldScale() = scale * WORLD_UNITS_PER_FIELD_UNIT with scale = 0.5625 / (width / height). The
// screen shows the four columns across its width, so one pixel is 1088 / width playfield units, and
// the field bottom is the camera height / WorldScale(). With a note camera, touches map through it as
// it draws now (so a resized window maps with its new size); at rest it frames the field as
// PlayfieldScene puts it: its view's bottom on the field's bottom, centred on the four columns.
//
// Touches under a UI blocker (a popup's shield) are not judged. The game-over sequences (and their
// camera move and blink) run on the controller's own scheduler of timed tasks: they end with a new run,
// with StopRun (the run engine calls it when it is disabled, so a hidden play screen runs none of them)
// and with the controller. Main thread only.
//
// Scene tiles (PlayfieldScene wires them): a scene tile factory makes the tile objects, the start tile
// object (NoteStart) shows the start tile's state, and with physics judging a touch is cast at its
// world point (through the note camera) against layer 11 (tiles), then layer 12 (background), and
// judged by the lower-cased name of the object hit ("simple_", "multi_", "bonus", "start"). On both
// paths, when several tile boxes hold the touch, the one CanTouchNote allows is judged, then the
// nearest to the point.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/play/PlayfieldRun.h"
#include "game/play/PlayfieldTile.h"
#include "game/play/RunPlayfield.h"
#include "game/play/TouchCover.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Scheduler.h"

class NoteStart;
class NoteTouchEffect;
class NoteTouchEffectManagement;

namespace Nuvo::Keyrun {

class InGameUIController : public RunPlayfield {
public:
    static constexpr int PIANO_NOTE_GAME_OVER = 36;
    static constexpr int MIDDLE_C_NOTE_ID = 60;
    static constexpr float SCREEN_RATIO_DEFAULT = 0.5625f;
    static constexpr int MAX_CACHE_DEFAULT = 12;
    static constexpr int WRONG_PRESS_ROWS = 6;
    static constexpr int START_TILE_HEIGHT = 480;
    static constexpr float FIELD_WIDTH = 4.0f * TILE_WIDTH;
    static constexpr int TILE_LAYER = 11;
    static constexpr int BACKGROUND_LAYER = 12;
    static constexpr float TOUCH_RAY_LENGTH = 100;
    // World units per playfield unit on the 9:16 reference screen: a 484 row is 0.75 world units, so the
    // run engine's default base speed (0.75) is one row a second, its ramps start at 2.0 (2.7 rows a
    // second) and the shipped songs run at 0.9 to 3.3.
    static constexpr float WORLD_UNITS_PER_FIELD_UNIT = 0.75f / 484;
    // World units per playfield unit on this screen.
    static float WorldScale() { return scale * WORLD_UNITS_PER_FIELD_UNIT; }

    using TileFactory = std::function<std::unique_ptr<PlayfieldTile>(bool longNote, bool bonus)>;
    // Tiles owned by the scene: made by `make`, destroyed by `destroy` (bonus tiles at a new run).
    using SceneTileFactory = std::function<PlayfieldTile*(bool longNote, bool bonus)>;

    InGameUIController();
    ~InGameUIController() override;
    InGameUIController(const InGameUIController&) = delete;
    InGameUIController& operator=(const InGameUIController&) = delete;

    // Makes the tile objects; unset makes BasicTile. Set before Setup.
    void SetTileFactory(TileFactory factory) { makeTile_ = std::move(factory); }
    void SetSceneTileFactory(SceneTileFactory make, std::function<void(PlayfieldTile*)> destroy) {
        makeSceneTile_ = std::move(make);
        destroySceneTile_ = std::move(destroy);
    }
    // The start tile object; its state follows the playfield's start tile from now on.
    void SetStartTile(NoteStart* start);
    NoteStart* StartTileObject() const { return startTile_; }
    // Judge touches by casting against the colliders of layers 11 and 12 (needs the note camera).
    void SetPhysicsJudging(bool on) { physicsJudging_ = on; }
    bool PhysicsJudging() const { return physicsJudging_ && noteCamera_.Get(); }
    // The long-tile touch glow template; makes the glow pool with the note camera.
    void SetTouchEffect(NoteTouchEffect* effectTemplate);
    NoteTouchEffectManagement* TouchEffects() const { return noteTouchEffect_.get(); }
    engine::Camera* NoteCamera() const { return noteCamera_.Get(); }
    // A tile's notes at the run's speed ratio (default: the piano, when it exists).
    std::function<void(const TileData& data, float speedRatio)> playTileNotes;
    // The run the playfield reports to; Setup binds an adapter of the run engine unless one is set.
    void SetRun(PlayfieldRun* run) { run_ = run; }
    // Screen size in pixels; recomputes scale.
    void SetScreenSize(engine::Vec2 pixels);
    // The note camera: its object follows the scroll (its local y = the start y + the camera height).
    void SetNoteCamera(engine::Camera* camera);
    // Piano hook: note id at master volume (default: the piano, when it exists).
    std::function<void(int note)> playPianoNote;
    // Red tile of a wrong press (x, y, height), removed after 2 s; for drawing.
    std::function<void(float x, float y, int height)> onNoteDie;

    // RunPlayfield.
    void Setup(KeyrunGamePlay* gameplay) override;
    void ResetForNewGame() override;
    void CreateNewNote(const TileData& data, float x, float y, float z, int tileIndex, int column, int height,
                       bool withBonusTile, BonusType bonusType) override;
    std::optional<PlacedTile> GetLastNoteGenerate() const override;
    void OnProcessInputControl() override;
    bool JudgeTouchDownNow(const engine::Touch& touch, float cameraAdvance) override;
    void ProcessUpdate(float speed) override;
    void SetGameStarted(bool started) override { gameStarted = started; }
    void SetStartLoading(bool loading) override;
    void ContinueStartTileOn(NoteSimple* note) override;
    void ForgetStartTileContinue() override { continueOn_ = nullptr; }
    void StopRun() override;

    // The run's binding without the engine (tests, tools).
    void SetupWithRun(PlayfieldRun* run);
    // Judges a frame's touches (OnProcessInputControl passes the engine's). A touch-down taken early
    // (JudgeTouchDownNow, between frames) was judged already.
    void ProcessTouches(const std::vector<engine::Touch>& touches);
    void ProcessControlTouch(TouchCover& touch);
    bool CanTouchNote(const PlayfieldTile* note) const;
    bool CheckGameOver(const TouchCover& touch) const;
    void GameOverByPressWrong(const TouchCover& touch);
    void OnHoldTouch(const TouchCover& touch);
    void ResetTouch(const TouchCover& touch);
    void PlayAutoGame();
    // Announces OnMeDieOnline on the message bus and ends the run.
    void OnlineGameOver();
    // Revive onto a tile of the field (the start tile presses it with its own press).
    void ContinueStartTileOnTile(PlayfieldTile* tile);

    engine::Vec2 ScreenToField(engine::Vec2 screen) const;
    // Where the field is on the screen (pixels, y up): the note camera's part of it, else the whole
    // screen. A finger going down outside it is not the field's.
    engine::Rect FieldRectOnScreen() const;
    engine::Vec2 GetRootPositionHit(const TouchCover& touch) const { return ScreenToField(touch.position); }
    // The long tile a finger holds.
    void CacheTouchForNote(const TouchCover& touch, PlayfieldTile* note);
    // Forgets the finger's long tile when it is that tile.
    void ClearCacheTouchForNote(const TouchCover& touch, const PlayfieldTile* note);
    PlayfieldRun* Run() const { return run_; }
    KeyrunGamePlay* Gameplay() const { return gameplay_.Get(); }
    // Listen mode or auto play: tiles are pressed by the field itself.
    bool AutoPressing() const { return AutoPress(); }
    void PlayPianoNote(int note) { PlayNote(note); }
    float GetBottomPosition() const { return cameraY_ / WorldScale(); }
    int GetCountNoteActive() const { return static_cast<int>(listNoteActive.size()); }
    PlayfieldTile* GetLastNoteCanTouch() const;
    const std::vector<PlayfieldTile*>& ActiveTiles() const { return listNoteActive; }
    const std::vector<PlayfieldTile*>& BonusTiles() const { return listBonusTiles; }
    // Every tile object made so far (pools, field, bonus tiles).
    std::size_t TileObjectCount() const {
        return objects_.size() + bonusObjects_.size() + sceneObjects_.size() + sceneBonus_.size();
    }
    std::size_t PoolSize(bool longNote) const { return (longNote ? poolNoteMulti : poolNoteSimple).size(); }
    float CameraY() const { return cameraY_; }
    float LastCameraDelta() const { return cacheDeltaMove; }
    int StartColumn() const { return startColumn_; }
    float StartTileY() const { return startY_; }
    bool StartTileShown() const;
    bool StartTilePressable() const;
    bool GameOverSequenceRunning() const { return sequence_.IsRunning(); }

    static inline float scale = 1;
    bool gameStarted = false;
    bool canTouch = true;
    float screenRatioCurrent = SCREEN_RATIO_DEFAULT;

private:
    PlayfieldTile* Pop(bool longNote, const std::string& name);
    void PushToPool(PlayfieldTile* tile);
    PlayfieldTile* Make(bool longNote, bool bonus, const std::string& name);
    bool AutoPress() const;
    void PressStartTile(TouchCover* touch);
    void ShowStartTile(bool shown, bool pressable);
    void JudgeByPhysics(TouchCover& touch);
    void JudgeHit(PlayfieldTile* hit, TouchCover& touch, engine::Vec2 p);
    // Of the tiles whose boxes hold the point: one CanTouchNote allows, then the nearest (none when empty).
    PlayfieldTile* PickHit(const std::vector<PlayfieldTile*>& hits, engine::Vec2 p) const;
    bool StartTileHit(engine::Vec2 p) const;
    void GenerateNoteDie(const TouchCover& touch);
    // Ends the hold of every held long tile (the run ended): the rest of each is not paid.
    void ReleaseHeldTiles();
    void MoveCameraTo(float target, float seconds);
    engine::Routine RoutineGameOverByMissing(PlayfieldTile* tile);
    engine::Routine RoutineGameOverByPressWrong(TouchCover touch);
    engine::Routine EffectDieByMissing(PlayfieldTile* tile);
    engine::Routine MoveCamera(float from, float to, float seconds);
    void PlayNote(int note);
    void SetCameraY(float y);
    // Returns finished tiles to their pools, one new tile each.
    void Recycle(const std::vector<PlayfieldTile*>& tiles);

    PlayfieldRun* run_ = nullptr;
    std::unique_ptr<KeyrunGamePlayRun> engineRun_;
    TileFactory makeTile_;
    SceneTileFactory makeSceneTile_;
    std::function<void(PlayfieldTile*)> destroySceneTile_;
    std::vector<PlayfieldTile*> sceneObjects_, sceneBonus_;
    NoteStart* startTile_ = nullptr;
    bool physicsJudging_ = false;
    std::unique_ptr<NoteTouchEffectManagement> noteTouchEffect_;
    engine::Ref<KeyrunGamePlay> gameplay_;
    engine::Vec2 screen_{1080, 1920};
    std::vector<std::unique_ptr<PlayfieldTile>> objects_;
    std::vector<std::unique_ptr<PlayfieldTile>> bonusObjects_;
    std::vector<PlayfieldTile*> poolNoteSimple, poolNoteMulti;
    std::vector<PlayfieldTile*> listNoteActive;
    std::vector<PlayfieldTile*> listBonusTiles;
    std::map<int, TouchCover> dicTouchCover;
    std::map<int, PlayfieldTile*> dicTouch;
    float cameraY_ = 0;
    engine::Ref<engine::Camera> noteCamera_;
    engine::Vec3 cameraOrigin_;
    float cacheDeltaMove = 0;
    int startColumn_ = 0;
    float startY_ = 0;
    bool startShown_ = true;
    bool startPressable_ = true;
    PlayfieldTile* continueOn_ = nullptr;
    bool isSetup_ = false;
    std::unique_ptr<ui::Scheduler> tasks_;
    ui::TaskHandle sequence_;
    ui::TaskHandle blink_;
    ui::TaskHandle camera_;
};

}  // namespace Nuvo::Keyrun
