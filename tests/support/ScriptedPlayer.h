#pragma once
// A scripted player for playfield tests: finds where to touch (the start tile, the next tile to press,
// a wrong column of the next row), presses, holds and releases fingers through the engine's touch
// injection, and runs frames of the test loop until something happens on the field.
//
//   testsupport::ScriptedPlayer player(field, {1080, 1920}, game);
//   ASSERT_TRUE(player.WaitStartPressable());
//   ASSERT_TRUE(player.TapStart());                      // the run starts
//   auto* tile = player.NextTile();
//   ASSERT_TRUE(player.WaitTileAt(*tile, 300));          // its bottom 300 units above the field bottom
//   ASSERT_TRUE(player.Tap(*tile));
//   ASSERT_TRUE(player.HoldToTop(*longTile));            // down, held until the fill reaches the top, up
//   ASSERT_TRUE(player.TapWrongColumn());                // a wrong press in the next row
//
// It reads the field only through InGameUIController's public view and the PlayfieldTile interface,
// so it drives the plain tiles and the scene's tiles alike. Points are screen pixels (origin at the
// bottom-left, y up); heights are playfield units above the field bottom. Frames run on the test
// loop's manual clock at 60 per second. Fingers are handed out from 1 up and come back when lifted.
#include <functional>
#include <optional>
#include <set>

#include "game/play/InGameUIController.h"
#include "game/play/KeyrunGamePlay.h"
#include "game/play/PlayfieldTile.h"
#include "platform/engine/Math.h"

namespace testsupport {

class ScriptedPlayer {
public:
    using State = Nuvo::Keyrun::KeyrunGamePlay::GameState;
    using Tile = Nuvo::Keyrun::PlayfieldTile;

    // Frames a wait gives up after (two minutes of play).
    static constexpr int DEFAULT_MAX_FRAMES = 60 * 120;
    // Pixels kept clear of the screen's edges when choosing a point.
    static constexpr float EDGE_MARGIN = 4;
    // Playfield units kept inside a tile's drawn body when choosing where to press it.
    static constexpr float BODY_MARGIN = 20;

    ScriptedPlayer(Nuvo::Keyrun::InGameUIController& field, engine::Vec2 screenPixels,
                   Nuvo::Keyrun::KeyrunGamePlay* game = nullptr);

    void SetGame(Nuvo::Keyrun::KeyrunGamePlay* game) { game_ = game; }
    // Each finger-down is read at once, as the real frame loop reads input between frames
    // (Input::PollBetweenFrames), instead of by the next frame.
    void SetJudgeOnArrival(bool on) { judgeOnArrival_ = on; }
    Nuvo::Keyrun::InGameUIController& Field() const { return field_; }
    engine::Vec2 ScreenPixels() const { return screen_; }

    // --- Geometry ---
    engine::Vec2 FieldToScreen(engine::Vec2 fieldPoint) const;
    engine::Vec2 ScreenToField(engine::Vec2 screenPoint) const { return field_.ScreenToField(screenPoint); }
    // On the field's part of the screen (below the play screen's HUD band).
    bool OnScreen(engine::Vec2 screenPoint) const;
    // Playfield units from the field bottom to the tile's bottom (negative once it passed it).
    float HeightAboveBottom(const Tile& tile) const;
    // Playfield units the screen shows from bottom to top.
    float VisibleHeight() const;

    // The first tile on the field that is still to be pressed (bonus tiles aside); none when none is.
    Tile* NextTile() const;
    // The i-th tile still to be pressed (0 is NextTile).
    Tile* PendingTile(int index) const;
    // The first tile still to be pressed that is a long tile.
    Tile* NextLongTile() const;
    // Tiles on the field still to be pressed.
    int PendingCount() const;

    // A point on the start tile (where it is now: its own place, or the tile a revive put it on).
    std::optional<engine::Vec2> StartPoint() const;
    // Where a player presses the tile: on its drawn body (the lower part of a long tile), off the start
    // tile, on screen, near the middle of what is shown; other tiles' touch boxes may reach there too.
    // None when no part of it is on screen now.
    std::optional<engine::Vec2> TouchPoint(const Tile& tile) const;
    // The screen point at a fraction of the tile's drawn body (0, 0 its bottom-left, 1, 1 its top-right).
    engine::Vec2 BodyPoint(const Tile& tile, engine::Vec2 fraction) const;
    // A point in the next tile's row, in another column, on no tile: a wrong press.
    std::optional<engine::Vec2> WrongColumnPoint() const;

    // Told of every finger event the player injects (recording a touch log).
    std::function<void(int finger, engine::TouchPhase phase, engine::Vec2 screenPoint)> onInject;

    // --- Fingers (each call only queues the event; it is judged in the next frame, or at once when
    // judged on arrival) ---
    int Down(engine::Vec2 screenPoint);
    void Move(int finger, engine::Vec2 screenPoint);
    void Up(int finger, engine::Vec2 screenPoint);
    // Down, one frame, up, one frame.
    void TapAt(engine::Vec2 screenPoint);

    // --- Frames ---
    void Frames(int frames);
    void Seconds(double seconds);
    bool WaitUntil(const std::function<bool()>& done, int maxFrames = DEFAULT_MAX_FRAMES);
    // Until the tile's bottom is at or below `height` playfield units above the field bottom.
    bool WaitTileAt(const Tile& tile, float height, int maxFrames = DEFAULT_MAX_FRAMES);
    // Needs the run engine (constructor or SetGame).
    bool WaitForState(State state, int maxFrames = DEFAULT_MAX_FRAMES);
    // Until the run engine's state is anything but `state`.
    bool WaitStateChange(State from, int maxFrames = DEFAULT_MAX_FRAMES);
    bool WaitStartPressable(int maxFrames = DEFAULT_MAX_FRAMES);
    State CurrentState() const;

    // --- Presses ---
    // Taps the start tile; false when it is not shown or not on screen.
    bool TapStart();
    // Taps the tile at its touch point; false when it has none on screen.
    bool Tap(const Tile& tile);
    // Waits until the next tile's bottom is at `height`, then taps it; answers the tile (none on failure).
    Tile* PressNextAt(float height = 300, int maxFrames = DEFAULT_MAX_FRAMES);
    // Presses the tile and keeps the finger down until its fill reaches its top, then lifts it.
    bool HoldToTop(const Tile& tile, int maxFrames = DEFAULT_MAX_FRAMES);
    // Presses the tile and lifts the finger after `frames` frames.
    bool HoldFor(const Tile& tile, int frames);
    // Taps a wrong column of the next row; false when no such point is on screen.
    bool TapWrongColumn();
    // Presses every pending tile in time until `done` holds or `maxTiles` were pressed; long tiles are
    // held to their top. Answers the number of tiles pressed; stops early when a press fails.
    int PlayUntil(const std::function<bool()>& done, int maxTiles, float height = 300);

private:
    Tile* FirstHit(engine::Vec2 fieldPoint) const;
    bool StartTileAt(engine::Vec2 fieldPoint) const;
    int TakeFinger();

    Nuvo::Keyrun::InGameUIController& field_;
    engine::Vec2 screen_;
    Nuvo::Keyrun::KeyrunGamePlay* game_;
    std::set<int> fingersDown_;
    bool judgeOnArrival_ = false;
};

}  // namespace testsupport
