#pragma once
// The playfield of the play screen: the tile pools and the tiles on the field, the note camera's
// scroll, touch judging, miss detection, recycling and the two game-over sequences.
//
//   InGameUIController field;            // or field.SetRun(&fakeRun) before Setup in tests
//   field.SetScreenSize({1080, 1920});
//   gameplay.SetPlayfield(&field); gameplay.Initialize();   // calls field.Setup(&gameplay)
//
// Units: playfield units, a column 272 wide, the start tile at height 0. The camera keeps its height
// in camera units: d playfield units are d * scale, scale = 0.5625 / (width / height). The screen
// shows the four columns across its width, so one pixel is 1088 / width playfield units, and the
// field bottom is the camera height / scale.
//
// Touches under a UI blocker (a popup's shield) are not judged. Game-over sequences run on the
// default scheduler of timed tasks and end with the controller. Main thread only.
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

    using TileFactory = std::function<std::unique_ptr<PlayfieldTile>(bool longNote, bool bonus)>;

    InGameUIController();
    ~InGameUIController() override;
    InGameUIController(const InGameUIController&) = delete;
    InGameUIController& operator=(const InGameUIController&) = delete;

    // Makes the tile objects; unset makes BasicTile. Set before Setup.
    void SetTileFactory(TileFactory factory) { makeTile_ = std::move(factory); }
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
    void ProcessUpdate(float speed) override;
    void SetGameStarted(bool started) override { gameStarted = started; }
    void SetStartLoading(bool loading) override;
    void ContinueStartTileOn(NoteSimple* note) override;
    void ForgetStartTileContinue() override { continueOn_ = nullptr; }

    // The run's binding without the engine (tests, tools).
    void SetupWithRun(PlayfieldRun* run);
    // Judges a frame's touches (OnProcessInputControl passes the engine's).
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
    float GetBottomPosition() const { return cameraY_ / scale; }
    int GetCountNoteActive() const { return static_cast<int>(listNoteActive.size()); }
    PlayfieldTile* GetLastNoteCanTouch() const;
    const std::vector<PlayfieldTile*>& ActiveTiles() const { return listNoteActive; }
    const std::vector<PlayfieldTile*>& BonusTiles() const { return listBonusTiles; }
    // Every tile object made so far (pools, field, bonus tiles).
    std::size_t TileObjectCount() const { return objects_.size() + bonusObjects_.size(); }
    std::size_t PoolSize(bool longNote) const { return (longNote ? poolNoteMulti : poolNoteSimple).size(); }
    float CameraY() const { return cameraY_; }
    float LastCameraDelta() const { return cacheDeltaMove; }
    int StartColumn() const { return startColumn_; }
    float StartTileY() const { return startY_; }
    bool StartTileShown() const { return startShown_; }
    bool StartTilePressable() const { return startPressable_; }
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
    bool StartTileHit(engine::Vec2 p) const;
    void GenerateNoteDie(const TouchCover& touch);
    void MoveCameraTo(float target, float seconds);
    engine::Routine RoutineGameOverByMissing(PlayfieldTile* tile);
    engine::Routine RoutineGameOverByPressWrong(TouchCover touch);
    engine::Routine EffectDieByMissing(PlayfieldTile* tile);
    engine::Routine MoveCamera(float from, float to, float seconds);
    void PlayNote(int note);
    void SetCameraY(float y);

    PlayfieldRun* run_ = nullptr;
    std::unique_ptr<KeyrunGamePlayRun> engineRun_;
    TileFactory makeTile_;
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
    ui::TaskHandle sequence_;
    ui::TaskHandle blink_;
    ui::TaskHandle camera_;
    std::vector<ui::TaskHandle> dieTiles_;
};

}  // namespace Nuvo::Keyrun
