// A shipped song played on the playfield's scene tiles in a real window by a scripted player, with a
// screenshot at each step: the start tile, presses, a long tile held, the third star's speed ramp, a
// missed tile, the revive on it and a wrong press. Pictures go to $KEYRUN_SCREENSHOT_DIR
// (build/screenshots by default).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/play/InGameUIController.h"
#include "game/play/KeyrunGamePlay.h"
#include "game/play/LevelDataModel.h"
#include "game/play/NoteMulti.h"
#include "game/play/NoteStart.h"
#include "game/play/PlayfieldRun.h"
#include "game/play/PlayfieldScene.h"
#include "game/play/SaveBinarySongDataSystem.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "tests/support/ScriptedPlayer.h"
#include "tests/support/WorldFixture.h"
#include "tests/xvfb/RealWindow.h"

namespace {

using Nuvo::Keyrun::InGameUIController;
using Nuvo::Keyrun::KeyrunGamePlay;
using Nuvo::Keyrun::PlayfieldScene;
using Nuvo::Keyrun::PlayfieldTile;
using State = KeyrunGamePlay::GameState;

// A run that only keeps the state and the score, for showing tiles placed by hand.
struct StillRun : Nuvo::Keyrun::PlayfieldRun {
    State state = State::Playing;
    State CurrentGameState() const override { return state; }
    void StartGame() override { state = State::Playing; }
    void ChangeStatusToGameOver() override { state = State::GameOver; }
    void GenerateNextTile() override {}
    void SetContinueOnNote(PlayfieldTile*) override {}
    void ProcessGameOverEvent() override {}
    bool IsListenThisSong() const override { return false; }
    void SetListenThisSong() override {}
    float SpeedRatio() const override { return 1; }
    void IncreaseAndShowScore(int) override {}
    void TileFinished() override {}
    void ProcessBonusTile(Nuvo::Keyrun::BonusType) override {}
};

class RunScreenshotTest : public testsupport::RealWindowTest {
protected:
    void SetUp() override { OpenWindow("keyrun run screenshots"); }
    void TearDown() override {
        if (game) engine::GameObject::Destroy(game->GetGameObject());
        if (parent) engine::GameObject::Destroy(*parent);
        RunFrames(1);
        player.reset();
        field.reset();
        RealWindowTest::TearDown();
    }

    engine::Vec2 screen;
    std::unique_ptr<InGameUIController> field;
    engine::GameObject* parent = nullptr;
    PlayfieldScene scene;
    KeyrunGamePlay* game = nullptr;
    std::unique_ptr<testsupport::ScriptedPlayer> player;
};

TEST_F(RunScreenshotTest, ScriptedRunOnSceneTiles) {
    auto song = Nuvo::Keyrun::SaveBinarySongDataSystem::LoadTileDataFromResource("jingle_bells");
    ASSERT_NE(song, nullptr) << "the build bakes the shipped songs";
    screen = testsupport::RealWindow::Pixels();
    ASSERT_GT(screen.x, 0);

    field = std::make_unique<InGameUIController>();
    parent = &engine::GameObject::Create("PlayScreen");
    scene = PlayfieldScene::Build(*parent, *field, screen);
    auto& object = engine::GameObject::Create("KeyrunGamePlay");
    game = &object.AddComponent<KeyrunGamePlay>();
    auto& top = engine::GameObject::Create("mark0", &object);
    auto& bottom = engine::GameObject::Create("mark1", &object);
    top.SetLocalPosition({0, 484 * InGameUIController::WorldScale(), 0});
    game->tileMarkArray = {&top, &bottom};
    game->SetPlayfield(field.get());
    game->SetRandomSeed(11);
    game->Initialize();
    auto level = std::make_shared<Nuvo::Keyrun::LevelDataModel>();
    level->songData = song->songDataModel;
    game->SetLevelData(level);
    game->SetTilesData(song);
    ASSERT_FALSE(game->listTilesData.empty());
    game->PrepareNewGame();
    field->SetGameStarted(true);
    player = std::make_unique<testsupport::ScriptedPlayer>(*field, screen, game);
    int ended = 0;
    game->OnGameOver = [&] { ++ended; };

    // The start tile.
    ASSERT_TRUE(player->WaitStartPressable(120));
    Shot("run_01_start.png");
    ASSERT_TRUE(player->TapStart());
    ASSERT_EQ(game->CurrentGameState(), State::Playing);

    // Presses in time up to the first long tile.
    const PlayfieldTile* longTile = player->NextLongTile();
    ASSERT_NE(longTile, nullptr);
    int pressed = 0;
    while (player->NextTile() != longTile) {
        ASSERT_NE(player->PressNextAt(420), nullptr) << "press " << pressed;
        ++pressed;
        if (pressed == 3) Shot("run_02_tap.png");
    }
    if (pressed < 3) Shot("run_02_tap.png");

    // The long tile held: the fill grows under the finger's glow.
    ASSERT_TRUE(player->WaitTileAt(*longTile, 300));
    const auto at = player->TouchPoint(*longTile);
    ASSERT_TRUE(at.has_value());
    const int finger = player->Down(*at);
    player->Frames(1);
    ASSERT_TRUE(longTile->GetFinish());
    player->WaitUntil([&] { return field->GetBottomPosition() + 700 > longTile->Y() + longTile->Height() * 0.5f; }, 600);
    player->Frames(1);
    Shot("run_03_hold.png");
    ASSERT_TRUE(player->WaitUntil([&] { return longTile->IsMoveCompleted(); }, 600));
    player->Up(finger, *at);
    player->Frames(1);

    // Up to the third star; the picture is taken while its speed ramp runs.
    const int n = static_cast<int>(game->listTilesData.size());
    player->PlayUntil([&] { return game->currentNumStar >= 3; }, 2 * n, 420);
    ASSERT_EQ(game->currentNumStar, 3);
    player->PlayUntil([&] { return game->speedRatio > 1.03f || !game->isIncreasingSpeed; }, n, 420);
    Shot("run_04_star.png");
    player->PlayUntil([&] { return !game->isIncreasingSpeed; }, n, 420);

    // A missed tile: the camera brings it back and it blinks.
    PlayfieldTile* missed = player->NextTile();
    ASSERT_NE(missed, nullptr);
    ASSERT_TRUE(player->WaitForState(State::GameOver, 600));
    ASSERT_TRUE(player->WaitUntil([&] { return ended > 0; }, 200));
    player->Frames(30);
    Shot("run_05_miss.png");

    // The revive: the start tile sits on the missed tile; its press plays it.
    game->ContinueGame(false);
    ASSERT_TRUE(player->WaitForState(State::Continue, 60));
    player->Frames(5);
    Shot("run_06_revive.png");
    ASSERT_TRUE(player->TapStart());
    EXPECT_TRUE(missed->GetFinish());
    for (int i = 0; i < 4; ++i) ASSERT_NE(player->PressNextAt(420), nullptr) << "press after the revive " << i;

    // A wrong press: the red tile flashes in the wrong column.
    PlayfieldTile* next = player->NextTile();
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(player->WaitTileAt(*next, 300));
    ASSERT_TRUE(player->TapWrongColumn());
    EXPECT_EQ(game->CurrentGameState(), State::GameOver);
    player->Frames(4);
    EXPECT_NE(scene.lineRoot->FindChild("noteDie"), nullptr);
    Shot("run_07_wrong_press.png");
    ASSERT_TRUE(player->WaitUntil([&] { return ended > 1; }, 200));
}

// Every tile look at once: a loading start tile, a tap tile, a pressed tap tile, a long tile held,
// a completed long tile with its score label, a diamond tile beside a tile and the red tile.
TEST_F(RunScreenshotTest, TileLooks) {
    screen = testsupport::RealWindow::Pixels();
    field = std::make_unique<InGameUIController>();
    parent = &engine::GameObject::Create("PlayScreen");
    scene = PlayfieldScene::Build(*parent, *field, screen);
    StillRun run;
    field->SetupWithRun(&run);
    field->SetGameStarted(true);
    field->SetStartLoading(true);
    auto place = [&](int row, int column, Nuvo::Keyrun::TileType type, int height, int score, bool diamond) {
        Nuvo::Keyrun::TileData d;
        d.type = type;
        d.score = score;
        field->CreateNewNote(d, 0, -660 + 484.0f * static_cast<float>(row), 0, row, column, height, diamond,
                             Nuvo::Keyrun::BonusType::Diamond);
        return field->ActiveTiles().back();
    };
    using Nuvo::Keyrun::TileType;
    auto* tapped = place(0, 0, TileType::Normal, 480, 1, false);
    auto* held = place(0, 1, TileType::LongNote, 968, 2, false);
    auto* done = place(0, 2, TileType::LongNote, 968, 12, false);
    place(1, 0, TileType::Normal, 480, 1, false);
    place(2, 3, TileType::Normal, 480, 1, true);
    tapped->Press(nullptr);
    held->Press(nullptr);
    held->OnShowUIWhenPress(held->Y() + 300);
    done->Press(nullptr);
    done->IncreaseActiveHeight(2000);
    run.state = State::GameOver;
    field->onNoteDie(3 * 272, tapped->Y(), 480);
    RunFrames(10);
    Shot("tiles_overview.png");
    EXPECT_TRUE(done->IsMoveCompleted());
    if (parent) engine::GameObject::Destroy(*parent);
    parent = nullptr;
    RunFrames(1);
}

}  // namespace
