// The playfield driven by the run engine: placement, the start press, judged taps and a miss.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/play/InGameUIController.h"
#include "game/play/KeyrunGamePlay.h"
#include "game/play/PlayfieldTile.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "tests/game/play/EightTileRun.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Keyrun::InGameUIController;
using Nuvo::Keyrun::KeyrunGamePlay;
using State = KeyrunGamePlay::GameState;

// Joins the real run engine to the playfield: touches go in through engine input, the engine
// judges the run, and the piano notes asked for are recorded.
class InGameUIControllerRunTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        field = std::make_unique<InGameUIController>();
        field->SetScreenSize({1080, 1920});
        field->playPianoNote = [this](int n) { notes.push_back(n); };
        auto& object = engine::GameObject::Create("KeyrunGamePlay");
        game = &object.AddComponent<KeyrunGamePlay>();
        game->SetPlayfield(field.get());
        // A fixed seed makes the engine's random choices repeat, so a failure can be reproduced.
        game->SetRandomSeed(3);
        game->Initialize();
        playtests::PrepareEightTileRun(*game);
        field->SetGameStarted(true);  // the play screen does this when the run is ready
        RunFrames(40);                // past the start tile's loading look
    }
    // The engine was given a raw pointer to the field, so it is destroyed first and a frame runs
    // before the field is freed. A test that has destroyed the engine itself sets game to null to
    // skip that step.
    void TearDown() override {
        if (game) engine::GameObject::Destroy(game->GetGameObject());
        RunFrames(1);
        field.reset();
        WorldFixture::TearDown();
    }

    engine::Vec2 Screen(float x, float y) const { return playtests::ScreenPoint(*field, x, y); }
    // Down and up get a frame each, so the run sees the press before the release.
    void Tap(engine::Vec2 at, int finger) {
        engine::Input::InjectTouchBegin(finger, at);
        RunFrames(1);
        engine::Input::InjectTouchEnd(finger, at);
        RunFrames(1);
    }

    std::unique_ptr<InGameUIController> field;
    KeyrunGamePlay* game = nullptr;
    std::vector<int> notes;
};

TEST_F(InGameUIControllerRunTest, EngineRunPressedThroughTouchesThenMissed) {
    ASSERT_EQ(field->GetCountNoteActive(), KeyrunGamePlay::TILES_AT_START);
    EXPECT_FLOAT_EQ(field->ActiveTiles()[0]->Y(), 480) << "the first tile sits on the start tile";

    // Columns are 272 wide and the start tile is 480 high, so this is its middle. Column 2, for
    // example, gives x = 2 * 272 + 136 = 680.
    Tap(Screen(static_cast<float>(field->StartColumn() * 272 + 136), 240), 1);
    ASSERT_EQ(game->CurrentGameState(), State::Playing);
    EXPECT_EQ(notes, std::vector<int>{60});

    for (int i = 0; i < 3; ++i) {
        const Nuvo::Keyrun::PlayfieldTile* t = nullptr;
        // Takes the first unfinished tile in active order, the next one the run accepts. It is
        // looked up again for each tap, since the field scrolls between taps and the tap point has
        // to follow.
        for (const auto* a : field->ActiveTiles())
            if (!t && !a->GetFinish()) t = a;
        ASSERT_NE(t, nullptr);
        Tap(Screen(t->X() + 136, t->Y() + 240), 2 + i);
        EXPECT_TRUE(t->GetFinish()) << i;
    }
    EXPECT_EQ(game->numTileConsumed, 3);
    EXPECT_GT(field->CameraY(), 0) << "the camera follows the run's speed";

    // Nobody presses the next tile: the run ends with the missed-tile sequence.
    int ended = 0;
    game->OnGameOver = [&] { ++ended; };
    // The limit of 600 frames keeps a run that does not end from hanging the test; the state check
    // below then fails.
    RunUntil([&] { return game->CurrentGameState() == State::GameOver; }, 600);
    EXPECT_EQ(game->CurrentGameState(), State::GameOver);
    EXPECT_EQ(notes.back(), InGameUIController::PIANO_NOTE_GAME_OVER);
    EXPECT_EQ(field->GetCountNoteActive(), KeyrunGamePlay::TILES_AT_START) << "one new tile per recycled one";
    EXPECT_EQ(ended, 0) << "the sequence plays out first";
    RunUntil([&] { return ended > 0; }, 200);
    EXPECT_EQ(ended, 1);
}

TEST_F(InGameUIControllerRunTest, SequenceOutlivingTheEngineDoesNothing) {
    Tap(Screen(static_cast<float>(field->StartColumn() * 272 + 136), 240), 1);
    ASSERT_EQ(game->CurrentGameState(), State::Playing);
    // Nothing is pressed after the start tile, so the run ends on a missed tile, which starts the
    // sequence.
    RunUntil([&] { return field->GameOverSequenceRunning(); }, 600);
    ASSERT_TRUE(field->GameOverSequenceRunning());
    // The sequence is still pending here and would report to the engine at its end. The 120 frames
    // below let it run out with the engine gone.
    engine::GameObject::Destroy(game->GetGameObject());
    // Keeps TearDown from destroying the engine a second time.
    game = nullptr;
    RunFrames(120);
    EXPECT_FALSE(field->GameOverSequenceRunning());
}

}  // namespace
