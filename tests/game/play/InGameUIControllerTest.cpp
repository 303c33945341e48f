/*
 * Tests the playfield's rules against a scripted run instead of the real engine: which touches
 * press a tile, which end the run, how the camera scrolls and how tiles are reused. FakeRun places
 * tiles in known rows and columns and keeps the state, score and counts that the field reads and
 * changes. Touches go straight to the field as screen pixels, so their points have to be worked
 * out from the current scroll. Scrolling takes a frame followed by ProcessUpdate, with speeds
 * converted to world units.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/play/BasicTile.h"
#include "game/play/GameConsts.h"
#include "game/play/InGameUIController.h"
#include "game/play/PlayfieldRun.h"
#include "tests/game/play/RecordingRun.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using engine::TouchPhase;
using engine::Vec2;
using Nuvo::Keyrun::BasicTile;
using Nuvo::Keyrun::BonusType;
using Nuvo::Keyrun::InGameUIController;
using Nuvo::Keyrun::PlayfieldRun;
using Nuvo::Keyrun::PlayfieldTile;
using Nuvo::Keyrun::TileData;
using Nuvo::Keyrun::TileType;
using State = PlayfieldRun::State;

constexpr float ROW = 484;  // the run engine's row height

// A run that places tile i at bottom 480 + i * ROW in column i % 4 (or from `columns`).
class FakeRun : public playtest::RecordingRun {
public:
    InGameUIController* field = nullptr;
    std::vector<int> columns;
    std::vector<TileType> subTypes;
    int nextIndex = 0;

    // Uses up one index per call, so repeated calls build the level upwards. Indexes beyond the
    // end of subTypes keep the default sub type, which lets a test script just the first few
    // tiles.
    void Place(TileType type = TileType::Normal, int height = 480, int tileScore = 1) {
        TileData d;
        d.type = type;
        d.score = tileScore;
        const int i = nextIndex++;
        if (static_cast<std::size_t>(i) < subTypes.size()) d.subType = subTypes[static_cast<std::size_t>(i)];
        const int column =
            static_cast<std::size_t>(i) < columns.size() ? columns[static_cast<std::size_t>(i)] : i % 4;
        // The height passed is 1140 below the bottom the tile ends up with: index 0 goes in at
        // -660 and stands at 480, index 1 goes in at -176 and stands at 964.
        field->CreateNewNote(d, static_cast<float>(column * 272), -660 + ROW * static_cast<float>(i), 0, i,
                             column, height, false, BonusType::Diamond);
    }

protected:
    // Answers the field's request for a new tile, so a recycled tile is replaced by the next index
    // in the script.
    void OnGenerate() override { Place(); }
};

// A 540 x 960 screen: one pixel is 1088 / 540 playfield units.
class InGameUIControllerTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // A static flag, so a value left by another test would carry over into this one.
        Nuvo::Keyrun::GameConsts::isPlayAuto = false;
        field = std::make_unique<InGameUIController>();
        field->SetScreenSize({540, 960});
        field->playPianoNote = [this](int n) { notes.push_back(n); };
        field->onNoteDie = [this](float x, float y, int) { dies.push_back({x, y}); };
        // Place goes through this pointer, so it has to be set before a tile is asked for.
        run.field = field.get();
        field->SetRun(&run);
        field->Setup(nullptr);
        field->ResetForNewGame();
        field->SetGameStarted(true);
    }
    void TearDown() override {
        // The field holds a pointer to run, so it goes first, while run is still alive.
        field.reset();
        UiFixture::TearDown();
    }

    void PlaceTiles(int n) {
        for (int i = 0; i < n; ++i) run.Place();
    }
    // Screen pixels of a playfield point.
    Vec2 Screen(float x, float y) const {
        // One pixel is about 2.015 units: the point (136, 240) with the bottom at 0 lies at pixel
        // (67.5, 119.1). Subtracting the bottom keeps the result right after the field has
        // scrolled.
        const float perPixel = 1088.0f / 540.0f;
        return {x / perPixel, (y - field->GetBottomPosition()) / perPixel};
    }
    // Screen point at the middle of a tile's body.
    Vec2 On(const PlayfieldTile* t) const { return Screen(t->X() + 136, t->Y() + 240); }
    // Hands over a single touch with no frame in between, so the field does not scroll between
    // working out the point and judging it.
    void Touch(Vec2 at, TouchPhase phase = TouchPhase::Began, int finger = 1) {
        engine::Touch t;
        t.fingerId = finger;
        t.phase = phase;
        t.position = at;
        field->ProcessTouches({t});
    }
    // Counts from the lowest tile still active. Once a tile is recycled the same index means the
    // next one up, so a test that scrolls should keep the pointer. An index out of range throws.
    PlayfieldTile* Tile(std::size_t i) const { return field->ActiveTiles().at(i); }
    // The run engine's speed (world units per second) for this many playfield units a second.
    static float Speed(float fieldUnitsPerSecond) { return fieldUnitsPerSecond * InGameUIController::WorldScale(); }
    // Frames of scrolling at this speed (playfield units per second).
    void Scroll(int frames, float fieldUnitsPerSecond) {
        for (int i = 0; i < frames; ++i) {
            // The frame comes first, so ProcessUpdate works with that frame's time. At 600 units
            // per second each round moves the field 10 units.
            RunFrames(1);
            field->ProcessUpdate(Speed(fieldUnitsPerSecond));
        }
    }

    FakeRun run;
    std::unique_ptr<InGameUIController> field;
    std::vector<int> notes;
    std::vector<Vec2> dies;
};

TEST_F(InGameUIControllerTest, StartTilePressStartsTheRunWithMiddleC) {
    PlaceTiles(12);
    const float x = static_cast<float>(field->StartColumn() * 272);
    Touch(Screen(x + 136, 240));
    EXPECT_EQ(run.starts, 1);
    EXPECT_EQ(run.state, State::Playing);
    EXPECT_EQ(notes, std::vector<int>{60});
    EXPECT_FALSE(field->StartTileShown());
    EXPECT_EQ(run.score, 0) << "the start tile itself scores nothing";
}

TEST_F(InGameUIControllerTest, TouchesPressTilesInOrderByPhaseAndFinger) {
    PlaceTiles(12);
    run.state = State::Playing;
    Touch(On(Tile(2)));
    EXPECT_FALSE(Tile(2)->GetFinish()) << "out of order";
    Touch(On(Tile(0)), TouchPhase::Moved);
    EXPECT_FALSE(Tile(0)->GetFinish()) << "only a finger going down presses";
    Touch(On(Tile(0)), TouchPhase::Began, 3);
    EXPECT_TRUE(Tile(0)->GetFinish());
    // Pressing a finished tile again neither scores nor counts as a wrong press: the score below
    // is 2 and the run goes on.
    Touch(On(Tile(0)), TouchPhase::Began, 4);  // a second press on a finished tile
    Touch(On(Tile(1)), TouchPhase::Began, 5);
    EXPECT_TRUE(Tile(1)->GetFinish());
    EXPECT_EQ(run.score, 2);
    EXPECT_EQ(run.consumed, 2);
    EXPECT_EQ(run.state, State::Playing);
}

TEST_F(InGameUIControllerTest, SecondTileOfADualPairMayComeFirst) {
    // Tiles 0 and 1 form the pair. Tile 2 has to wait for both halves, while tile 0 can still be
    // pressed after tile 1.
    run.subTypes = {TileType::Dual, TileType::Dual};
    run.columns = {0, 2, 1, 3};
    PlaceTiles(4);
    run.state = State::Playing;
    EXPECT_TRUE(field->CanTouchNote(Tile(1)));
    EXPECT_FALSE(field->CanTouchNote(Tile(2)));
    Touch(On(Tile(1)));
    EXPECT_TRUE(Tile(1)->GetFinish());
    EXPECT_TRUE(field->CanTouchNote(Tile(0)));
}

TEST_F(InGameUIControllerTest, TouchBoxFollowsSpeedRatio) {
    struct Case {
        float ratio, width, height, raise;
    } cases[] = {{1, 322, 680, 50}, {2, 386.4f, 920, 110}, {0.5f, 161, 560, 20}, {0, 322, 480, 0}};
    for (const auto& c : cases) {
        run.ratio = c.ratio;
        BasicTile tile(&run, false);
        tile.Setup(TileData{}, 0, 0, 0, 0, 0, 480);
        EXPECT_FLOAT_EQ(tile.BoxWidth(), c.width) << c.ratio;
        EXPECT_FLOAT_EQ(tile.BoxHeight(), c.height) << c.ratio;
        EXPECT_FLOAT_EQ(tile.BoxOffsetY(), c.raise) << c.ratio;
    }
}

TEST_F(InGameUIControllerTest, WrongPressRules) {
    PlaceTiles(12);
    run.state = State::Playing;
    const auto* t0 = Tile(0);
    const auto* t6 = Tile(6);
    // Tile 0 stands in column 0 at 480, so the first point, at 200, is below it and the second, at
    // 680, is beside it. Tile 6 stands in column 2 at 3384, so its point is x = 952, y = 3584: a
    // press that far ahead is let off. The 1088 test wraps to column 0 when there is no column to
    // the right.
    struct Case {
        const char* what;
        Vec2 at;
        bool gameOver;
    } cases[] = {
        {"start tile row", Screen(t0->X() + 272 + 136, 200), false},
        {"another column of the first row", Screen(t0->X() + 272 + 136, t0->Y() + 200), true},
        {"row of the seventh tile", Screen(t6->X() + 272 + 136 > 1088 ? 136 : t6->X() + 408, t6->Y() + 200),
         false},
    };
    for (const auto& c : cases) {
        Nuvo::Keyrun::TouchCover cover;
        cover.position = c.at;
        EXPECT_EQ(field->CheckGameOver(cover), c.gameOver) << c.what;
    }
}

TEST_F(InGameUIControllerTest, WrongPressEndsTheRunWithItsSequence) {
    PlaceTiles(12);
    run.state = State::Playing;
    Touch(On(Tile(0)));
    const auto* t1 = Tile(1);
    // Picks a neighbouring column that exists. Tile 1 is at x = 272, so the press lands at 136 in
    // column 0, and the die effect is expected at that column's left edge, 272 * trunc(0.5) = 0.
    const float wrongX = t1->X() >= 272 ? t1->X() - 136 : t1->X() + 408;
    Touch(Screen(wrongX, t1->Y() + 240));
    EXPECT_EQ(run.state, State::GameOver);
    ASSERT_EQ(dies.size(), 1u);
    EXPECT_FLOAT_EQ(dies[0].x, 272 * std::trunc(wrongX / 272));
    EXPECT_FLOAT_EQ(dies[0].y, t1->Y());
    // The press on tile 0 added nothing here, so the single 36 belongs to the wrong press.
    EXPECT_EQ(notes, std::vector<int>{36});
    EXPECT_EQ(run.gameOvers, 0) << "the sequence waits before it ends the run";
    RunUntil([&] { return run.gameOvers > 0; }, 200);
    EXPECT_EQ(run.gameOvers, 1);
    EXPECT_EQ(run.continueOn, Tile(1)) << "the run continues on the first tile not yet pressed";
    EXPECT_NEAR(field->GetBottomPosition(), Tile(1)->Y(), 0.5f);
    Touch(On(Tile(2)));
    EXPECT_FALSE(Tile(2)->GetFinish()) << "nothing is judged after the run ended";
}

TEST_F(InGameUIControllerTest, MissedTileEndsTheRunAndBlinks) {
    PlaceTiles(12);
    run.state = State::Playing;
    Touch(On(Tile(0)));
    PlayfieldTile* missed = Tile(1);  // its pass line: bottom 964 + 480
    RunUntil(
        [&] {
            // Scrolling inside the condition moves the field once per check. At 2000 units per
            // second that is about 33 units a frame, so the pass line at 1444 is crossed after
            // some 44 frames, well within 200.
            field->ProcessUpdate(Speed(2000));
            return run.state == State::GameOver;
        },
        200);
    ASSERT_EQ(run.state, State::GameOver);
    EXPECT_GT(field->GetBottomPosition(), missed->GetTopHeightForPass());
    EXPECT_EQ(Tile(0), missed) << "the pressed tile below it was recycled";
    EXPECT_EQ(notes, std::vector<int>{36});
    RunUntil([&] { return run.gameOvers > 0; }, 200);
    EXPECT_EQ(run.continueOn, missed);
    EXPECT_TRUE(missed->IsClickable());
    RunFrames(30);  // the blink outlasts the sequence by 0.3 s and leaves the tile shown
    EXPECT_TRUE(dynamic_cast<BasicTile*>(missed)->Visible());
    EXPECT_NEAR(field->GetBottomPosition(), missed->Y(), 0.5f) << "the camera comes back to the missed tile";

    // Revive: the start tile sits on the missed tile and its press plays it.
    field->ContinueStartTileOn(nullptr);
    run.state = State::Continue;
    const int scoreBefore = run.score;
    Touch(On(missed));
    EXPECT_EQ(run.state, State::Playing);
    EXPECT_TRUE(missed->GetFinish());
    // Unlike the first start, which scores nothing, the reviving press counts as a press of the
    // tile under the start tile.
    EXPECT_EQ(run.score, scoreBefore + 1);
    EXPECT_EQ(notes, std::vector<int>{36}) << "a revive plays the tile, not middle C";
}

TEST_F(InGameUIControllerTest, CameraFollowsTheSpeedOnlyWhileTheRunMoves) {
    PlaceTiles(12);
    run.state = State::Paused;
    Scroll(10, 600);
    EXPECT_FLOAT_EQ(field->CameraY(), 0);
    run.state = State::Playing;
    Scroll(30, 600);
    // 30 frames of 1/60 s at 600 units per second are 300 units. The camera's own position and its
    // last step, 10 units, are the same distances in world units.
    EXPECT_NEAR(field->GetBottomPosition(), 600 * 30 / 60.0f, 1.0f);
    EXPECT_NEAR(field->CameraY(), Speed(600) * 30 / 60.0f, Speed(1.0f));
    EXPECT_NEAR(field->LastCameraDelta(), Speed(10), Speed(0.1f));
}

TEST_F(InGameUIControllerTest, NoteCameraObjectFollowsTheScroll) {
    auto& object = engine::GameObject::Create("NoteCamera");
    // The offset of 100 shows that the scroll is added to the camera's own height instead of
    // replacing it, and x = 5 that the other axis is left alone.
    object.SetLocalPosition({5, 100, -10});
    auto& camera = object.AddComponent<engine::Camera>();
    field->SetNoteCamera(&camera);
    PlaceTiles(12);
    run.state = State::Playing;
    Scroll(30, 600);
    EXPECT_NEAR(object.LocalPosition().y, 100 + field->CameraY(), 0.01f);
    EXPECT_FLOAT_EQ(object.LocalPosition().x, 5);
    field->ResetForNewGame();
    EXPECT_FLOAT_EQ(object.LocalPosition().y, 100) << "a new run starts at the camera's place";
}

TEST_F(InGameUIControllerTest, LongRunRecyclesPooledTiles) {
    run.listen = true;  // every tile pressed as the bottom passes 200 below it
    PlaceTiles(12);
    run.StartGame();
    // Counted once the first 12 tiles stand, so later growth would mean that recycled tiles are
    // not being reused.
    const std::size_t made = field->TileObjectCount();
    // 1200 frames at 3000 units per second are 60000 units, about 124 rows of 484, which is why
    // more than 100 new tiles are expected.
    Scroll(1200, 3000);
    EXPECT_EQ(run.state, State::AutoPlay);
    EXPECT_GT(run.generated, 100);
    EXPECT_EQ(field->GetCountNoteActive(), 12) << "one new tile per recycled tile";
    EXPECT_EQ(field->TileObjectCount(), made) << "no new objects over a long run";
    // Each tile placed here is worth 1, so the two counts agree unless a tile is paid twice or not
    // at all.
    EXPECT_EQ(run.consumed, run.score);
}

TEST_F(InGameUIControllerTest, LongTilePaysTheRestOnlyWhenFilled) {
    for (bool hold : {true, false}) {
        // The second pass reuses the same run, so the index has to start again at 0 or the new
        // tiles would stand far above the start.
        run.nextIndex = 0;
        run.score = 0;
        field->ResetForNewGame();
        field->SetGameStarted(true);
        run.Place(TileType::LongNote, 1400, 3);
        PlaceTiles(11);
        run.state = State::Playing;
        Touch(On(Tile(0)), TouchPhase::Began, 2);
        EXPECT_EQ(run.score, 1);
        // 150 frames at 600 units per second scroll 1500 units, more than the 1400 of the long
        // tile, so a held finger fills it. The loop also stops if the run ends, since the other
        // tiles go unpressed.
        for (int i = 0; i < 150 && run.state == State::Playing; ++i) {
            RunFrames(1);
            field->ProcessUpdate(Speed(600));
            // The early lift comes after 10 frames, about 100 units in. The press has then paid 1
            // point and the remaining 2 of 3 are lost, yet the tile still counts as finished.
            Touch(On(Tile(0)), hold || i < 10 ? TouchPhase::Stationary : TouchPhase::Ended, 2);
        }
        EXPECT_EQ(run.score, hold ? 3 : 1) << (hold ? "held" : "lifted early");
        EXPECT_TRUE(Tile(0)->GetFinish());
    }
}

TEST_F(InGameUIControllerTest, BonusTilesNeedNoOrderAndAreNeverMissed) {
    TileData d;
    // One call with the bonus flag set makes a normal tile in column 1 and a diamond two columns
    // away, here at x = 816.
    field->CreateNewNote(d, 272, -660, 0, 0, 1, 480, true, BonusType::Diamond);
    PlaceTiles(11);
    ASSERT_EQ(field->BonusTiles().size(), 1u);
    const auto* bonus = field->BonusTiles()[0];
    EXPECT_FLOAT_EQ(bonus->X(), 3 * 272) << "column - 2 is negative, so column + 2";
    run.state = State::Playing;
    Touch(On(bonus));
    EXPECT_EQ(run.diamonds, 1);
    EXPECT_FALSE(Tile(0)->GetFinish()) << "pressed before the first tile";
    EXPECT_EQ(run.state, State::Playing);
}

TEST_F(InGameUIControllerTest, OfTwoBoxesUnderATouchTheNearestTileIsJudgedWhenNeitherIsNext) {
    // Tile 0 in column 1 with a diamond in column 3 beside it; tile 1 one row up in column 2, whose box
    // reaches down and across into the diamond's top-left corner.
    run.columns = {1, 2};
    TileData d;
    field->CreateNewNote(d, 272, -660, 0, 0, 1, 480, true, BonusType::Diamond);
    // The call above already placed tile 0 along with its diamond, so the script goes on from
    // index 1.
    run.nextIndex = 1;
    PlaceTiles(11);
    const auto* bonus = field->BonusTiles().at(0);
    // The point is (826, 940). Tile 1's body spans x 544 to 816 from 964 up, but its box is 25
    // wider on each side and starts 50 lower, at 914, so it covers the point too.
    const engine::Vec2 corner{bonus->X() + 10, bonus->Y() + 460};
    // Makes sure the boxes really overlap here; if they did not, the test would pass without
    // comparing distances.
    ASSERT_TRUE(Tile(1)->HitTest(corner.x, corner.y));
    ASSERT_TRUE(bonus->HitTest(corner.x, corner.y));
    run.state = State::Playing;
    Touch(Screen(corner.x, corner.y));
    EXPECT_EQ(run.diamonds, 1) << "the diamond the finger is on";
    EXPECT_FALSE(Tile(1)->GetFinish());
    EXPECT_EQ(run.state, State::Playing);
}

TEST_F(InGameUIControllerTest, ListenModeChosenAfterPlacingPressesEveryTile) {
    PlaceTiles(12);
    // The tiles were made before listening was chosen, so the mode has to reach tiles already
    // standing as well as new ones.
    field->PlayAutoGame();  // the listen button
    EXPECT_EQ(run.state, State::AutoPlay);
    EXPECT_FALSE(field->StartTileShown());
    // 120 frames at 1500 units per second are 3000 units, a little over six rows, which leaves
    // room above the four presses asked for.
    Scroll(120, 1500);
    EXPECT_EQ(run.state, State::AutoPlay);
    EXPECT_GT(run.consumed, 4);
    const auto* t1 = Tile(1);
    Touch(Screen(t1->X() >= 272 ? 136 : 408, t1->Y() + 240));
    EXPECT_EQ(run.state, State::GameOver) << "a wrong press still ends a listened run";
}

TEST_F(InGameUIControllerTest, TouchOnStartTileOnlyStartsTheRun) {
    run.columns = {field->StartColumn()};
    PlaceTiles(12);
    // The top of the start tile lies inside tile 0's raised touch box (430 to 1110).
    const float x = static_cast<float>(field->StartColumn() * 272);
    // 470 is still on the start tile, which ends at 480, and already above 430, where tile 0's box
    // begins. A touch passed on to both would score 1.
    Touch(Screen(x + 136, 470));
    EXPECT_EQ(run.starts, 1);
    EXPECT_EQ(run.score, 0) << "one touch presses one tile";
}

TEST_F(InGameUIControllerTest, TouchesUnderABlockerAreIgnored) {
    PlaceTiles(12);
    run.state = State::Playing;
    auto& popups = MakeCanvas("Popups", 10);
    auto& shield = Make<ui::Image>(popups, "Shield", {0, 0}, {1080, 1920});
    shield.SetBlocker(true);
    RunFrames(1);
    Touch(On(Tile(0)));
    EXPECT_FALSE(Tile(0)->GetFinish());
    Touch(Screen(Tile(0)->X() >= 272 ? 136 : 408, Tile(0)->Y() + 240));
    EXPECT_EQ(run.state, State::Playing) << "a wrong press under the shield";
    // Takes effect without a frame in between: the next touch is judged at once.
    shield.GetGameObject().SetActive(false);
    Touch(On(Tile(0)));
    EXPECT_TRUE(Tile(0)->GetFinish());
}

TEST_F(InGameUIControllerTest, TouchDownBetweenFramesIsJudgedWhereTheFieldStandsAtItsTime) {
    PlaceTiles(12);
    run.state = State::Playing;
    Scroll(10, 300);
    const float cameraAtFrame = field->CameraY();
    PlayfieldTile* first = Tile(0);
    // 100 units below the tile where the last frame left the field; the field has moved 200 units on
    // by the time the finger lands.
    engine::Touch down;
    down.fingerId = 2;
    down.phase = TouchPhase::Began;
    // The bottom stands at 50 after the scroll and the point is at 380, below the touch box that
    // starts at 430, so judged by the last frame it would miss. With 200 more units of scroll the
    // finger is at 580, 100 units inside the tile.
    down.position = Screen(first->X() + 136, first->Y() - 100);
    // The second argument is the distance scrolled since the last frame, in world units, hence the
    // conversion.
    ASSERT_TRUE(field->JudgeTouchDownNow(down, 200 * InGameUIController::WorldScale()));
    EXPECT_TRUE(first->GetFinish()) << "at the touch's own time the tile lay under the finger";
    EXPECT_EQ(run.score, 1);
    // The extra distance is applied for the judgement alone. If it stayed, the next frame would
    // scroll the same stretch again.
    EXPECT_FLOAT_EQ(field->CameraY(), cameraAtFrame) << "the frames' scroll goes on from where it was";

    // The next frame shows the touch as Began, taken early: it is not judged again.
    down.takenEarly = true;
    field->ProcessTouches({down});
    EXPECT_EQ(run.score, 1);
    EXPECT_EQ(run.state, State::Playing);
    down.phase = TouchPhase::Ended;
    field->ProcessTouches({down});

    // What the frames would not judge is left to them: not started, touches off, under a shield, or
    // anything but a finger going down.
    down.phase = TouchPhase::Began;
    down.takenEarly = false;
    // Tile 1 is the next in order and the finger is on it, so a refusal below can come just from
    // the condition being tested. Each one is put back before the next is tried.
    down.position = On(Tile(1));
    field->SetGameStarted(false);
    EXPECT_FALSE(field->JudgeTouchDownNow(down, 0));
    field->SetGameStarted(true);
    field->canTouch = false;
    EXPECT_FALSE(field->JudgeTouchDownNow(down, 0));
    field->canTouch = true;
    down.phase = TouchPhase::Moved;
    EXPECT_FALSE(field->JudgeTouchDownNow(down, 0));
    down.phase = TouchPhase::Began;
    auto& popups = MakeCanvas("Popups", 10);
    auto& shield = Make<ui::Image>(popups, "Shield", {0, 0}, {1080, 1920});
    shield.SetBlocker(true);
    RunFrames(1);
    EXPECT_FALSE(field->JudgeTouchDownNow(down, 0));
    EXPECT_FALSE(Tile(1)->GetFinish());
    shield.GetGameObject().SetActive(false);
    // The same touch is accepted once the shield is gone, which shows that the refusals above did
    // not use it up.
    EXPECT_TRUE(field->JudgeTouchDownNow(down, 0));
    EXPECT_TRUE(Tile(1)->GetFinish());
}

}  // namespace
