// A shipped song played on the real run engine and playfield by a scripted player: the start tile,
// presses in time, a long tile held to its top, the stars up to the third with its speed ramp, a missed
// tile and its sequence, a revive on that tile, more presses and a wrong press. Listen mode plays a
// whole song by itself. Tile notes go through the piano into the null audio device. Both runs play on
// the plain tiles (judged by their touch boxes) and on the scene's tiles (judged through physics), and
// with every finger-down judged by the frame that reads it or as it arrives between frames (as the real
// frame loop does): the run comes out the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/play/BasicTile.h"
#include "game/play/Counter.h"
#include "game/play/InGameUIController.h"
#include "game/play/KeyrunGamePlay.h"
#include "game/play/LevelDataModel.h"
#include "game/play/MidiPlayer.h"
#include "game/play/NoteSimple.h"
#include "game/play/NoteStart.h"
#include "game/play/PlayfieldScene.h"
#include "game/play/PlayfieldRun.h"
#include "game/play/RunSceneView.h"
#include "game/play/SaveBinarySongDataSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Resources.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/NullAudioDevice.h"
#include "tests/support/ScriptedPlayer.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Keyrun::BasicTile;
using Nuvo::Keyrun::InGameUIController;
using Nuvo::Keyrun::KeyrunGamePlay;
using Nuvo::Keyrun::KeyrunGamePlayRun;
using Nuvo::Keyrun::LevelDataModel;
using Nuvo::Keyrun::PlayfieldScene;
using Nuvo::Keyrun::PlayfieldTile;
using Nuvo::Keyrun::SaveBinarySongDataSystem;
using Nuvo::Keyrun::SongTileData;
using Nuvo::Keyrun::TileData;
using Nuvo::Keyrun::TileType;
using State = KeyrunGamePlay::GameState;

// A 16:9 phone and a taller one (the playfield scale is then above 1).
struct Screen {
    const char* name;
    engine::Vec2 pixels;
};
void PrintTo(const Screen& screen, std::ostream* os) { *os << screen.name; }
const Screen SCREENS[] = {{"Screen16x9", {1080, 1920}}, {"Screen9x20", {1080, 2400}}};

std::vector<int> NoteIds(const TileData& tile) {
    std::vector<int> ids;
    for (const auto& n : tile.notes) ids.push_back(n.nodeID);
    return ids;
}

int Score() { return Counter::GetQuantity(Counter::KeyScore); }

// The run's look as calls: star rows with the consumed count at the time, background triggers.
struct RecordingView : Nuvo::Keyrun::RunSceneView {
    struct Row {
        Nuvo::Keyrun::RecordRow row;
        int marks;
        int consumed;
    };
    const KeyrunGamePlay* game = nullptr;
    std::vector<Row> rows;
    std::vector<std::string> triggers;
    int shownScore = -1;
    void ShowRecordRow(Nuvo::Keyrun::RecordRow row, int marks, float) override {
        rows.push_back({row, marks, game ? game->numTileConsumed : -1});
    }
    void SetBackgroundTrigger(const std::string& trigger) override { triggers.push_back(trigger); }
    void ShowScore(int total) override { shownScore = total; }
};

enum class Tiles { Basic, Scene };
void PrintTo(Tiles tiles, std::ostream* os) { *os << (tiles == Tiles::Basic ? "BasicTiles" : "SceneTiles"); }
enum class Judging { InFrame, OnArrival };

class ScriptedRunTest : public testsupport::WorldFixture,
                        public ::testing::WithParamInterface<std::tuple<Tiles, Screen, Judging>> {
protected:
    Tiles Kind() const { return std::get<0>(GetParam()); }
    engine::Vec2 ScreenPixels() const { return std::get<1>(GetParam()).pixels; }
    bool OnArrival() const { return std::get<2>(GetParam()) == Judging::OnArrival; }

    void SetUp() override {
        WorldFixture::SetUp();
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        engine::Resources::SetSearchPaths({engine::Paths::AssetsPath(), engine::Paths::GeneratedAssetsPath()});
        ASSERT_TRUE(engine::Resources::Exists("Piano/60")) << "the build renders the piano samples";
        MidiPlayer::Instance()->Initialize();
        ASSERT_TRUE(RunUntil([] { return MidiPlayer::Instance()->IsInitialized(); }, 600));
    }

    void TearDown() override {
        Unload();
        WorldFixture::TearDown();
    }

    // Takes down what Load made.
    void Unload() {
        if (game) engine::GameObject::Destroy(game->GetGameObject());
        if (sceneParent) engine::GameObject::Destroy(*sceneParent);
        RunFrames(1);
        game = nullptr;
        sceneParent = nullptr;
        engine::Camera::SetScreenSize(std::nullopt);
        player.reset();
        field.reset();
        run.reset();
        cues.clear();
        played.clear();
        redTiles.clear();
        view = RecordingView();
    }

    // The song's tiles on a fresh run engine and playfield, prepared for a run (state Initialized);
    // a speed modifier above 0 replaces the song's (its run then starts at that speed ratio).
    void Load(const char* storeID, float speedModifier = 0) {
        song = SaveBinarySongDataSystem::LoadTileDataFromResource(storeID);
        ASSERT_NE(song, nullptr) << "the build bakes songs/" << storeID;
        ASSERT_FALSE(song->titledata.empty());
        if (speedModifier > 0) song->songDataModel->speedModifier = speedModifier;
        auto level = std::make_shared<LevelDataModel>();
        level->songData = song->songDataModel;

        field = std::make_unique<InGameUIController>();
        field->SetScreenSize(ScreenPixels());
        field->playPianoNote = [this](int n) {
            cues.push_back(n);
            MidiPlayer::Instance()->PlayPianoNote(n, -1);
        };
        auto& object = engine::GameObject::Create("KeyrunGamePlay");
        game = &object.AddComponent<KeyrunGamePlay>();
        // Two markers one row apart, as the scene places them.
        auto& top = engine::GameObject::Create("mark0", &object);
        auto& bottom = engine::GameObject::Create("mark1", &object);
        top.SetLocalPosition({0, 484 * InGameUIController::WorldScale(), 0});
        game->tileMarkArray = {&top, &bottom};
        run = std::make_unique<KeyrunGamePlayRun>(game);
        field->SetRun(run.get());

        if (Kind() == Tiles::Scene) {
            engine::Camera::SetScreenSize(ScreenPixels());
            sceneParent = &engine::GameObject::Create("Screen");
            scene = PlayfieldScene::Build(*sceneParent, *field, ScreenPixels());
            field->playTileNotes = [this](const TileData& data, float ratio) { PlayTile(data, ratio); };
        } else {
            field->SetTileFactory([this](bool longNote, bool bonus) {
                auto tile = std::make_unique<BasicTile>(run.get(), longNote, bonus);
                tile->playNotes = [this](const TileData& data, float ratio) { PlayTile(data, ratio); };
                return tile;
            });
        }
        auto drawRedTile = field->onNoteDie;
        field->onNoteDie = [this, drawRedTile](float x, float y, int height) {
            redTiles.push_back({x, y, height});
            if (drawRedTile) drawRedTile(x, y, height);
        };
        game->SetPlayfield(field.get());
        view.game = game;
        game->SetSceneView(&view);
        game->SetRandomSeed(11);
        game->Initialize();
        game->SetLevelData(level);
        game->SetTilesData(song);
        ASSERT_EQ(game->listTilesData.size(), song->titledata.size());
        game->PrepareNewGame();
        field->SetGameStarted(true);  // the play screen does this once the run is ready
        player = std::make_unique<testsupport::ScriptedPlayer>(*field, ScreenPixels(), game);
        player->SetJudgeOnArrival(OnArrival());
        if (Kind() == Tiles::Scene) {
            ASSERT_TRUE(field->PhysicsJudging());
            for (auto* t : field->ActiveTiles()) ASSERT_NE(t->AsNoteSimple(), nullptr);
        }
    }

    void PlayTile(const TileData& data, float ratio) {
        played.push_back(data);
        MidiPlayer::Instance()->PlayPianoNotes(data.notes, ratio, true, data.soundDelay);
    }

    // Peak of the next `frames` output frames of the mix.
    float RenderPeak(int frames) {
        auto block = engine::Audio::NullDevice()->Render(frames);
        float peak = 0;
        for (float s : block) peak = std::max(peak, std::fabs(s));
        return peak;
    }

    struct RedTile {
        float x, y;
        int height;
    };

    std::shared_ptr<SongTileData> song;
    std::unique_ptr<InGameUIController> field;
    std::unique_ptr<KeyrunGamePlayRun> run;
    KeyrunGamePlay* game = nullptr;
    std::unique_ptr<testsupport::ScriptedPlayer> player;
    std::vector<int> cues;
    std::vector<TileData> played;
    std::vector<RedTile> redTiles;
    RecordingView view;
    engine::GameObject* sceneParent = nullptr;
    PlayfieldScene scene;
};

// A revive on a missed long tile: the start tile is drawn in the row under it, over no tile still on
// the field, with its bottom at the field bottom; its press starts the long tile's hold.
TEST_P(ScriptedRunTest, ReviveOnLongTileDrawsStartTileOverNoTile) {
    ASSERT_NO_FATAL_FAILURE(Load("jingle_bells"));
    int ended = 0;
    game->OnGameOver = [&] { ++ended; };
    ASSERT_TRUE(player->WaitStartPressable(120));
    ASSERT_TRUE(player->TapStart());
    PlayfieldTile* longTile = player->NextLongTile();
    ASSERT_NE(longTile, nullptr);
    while (player->NextTile() != longTile) ASSERT_NE(player->PressNextAt(300), nullptr);
    ASSERT_TRUE(player->WaitForState(State::GameOver, 600));
    ASSERT_EQ(player->NextTile(), longTile) << "the long tile is missed";
    ASSERT_TRUE(player->WaitUntil([&] { return ended > 0; }, 200));

    game->ContinueGame(false);
    ASSERT_TRUE(field->StartTileShown());
    const float w = InGameUIController::TILE_WIDTH;
    const float sx = static_cast<float>(field->StartColumn()) * w;
    const float sy = field->StartTileY();
    const float sh = InGameUIController::START_TILE_HEIGHT;
    EXPECT_FLOAT_EQ(sx, longTile->X()) << "the start tile is in the long tile's column";
    EXPECT_NEAR(field->GetBottomPosition(), sy, 1) << "the start tile's bottom sits at the field bottom";
    if (Kind() == Tiles::Scene) {
        // The drawn start tile is where the playfield judges it.
        ASSERT_NE(scene.startTile, nullptr);
        const auto pos = scene.startTile->GetGameObject().LocalPosition();
        EXPECT_FLOAT_EQ(pos.x, sx);
        EXPECT_FLOAT_EQ(pos.y, sy);
        EXPECT_TRUE(scene.startTile->GetGameObject().ActiveInHierarchy());
    }
    for (auto* t : field->ActiveTiles()) {
        const bool overlaps = t->X() < sx + w && sx < t->X() + w && t->Y() < sy + sh && sy < t->Y() + t->Height();
        EXPECT_FALSE(overlaps) << t->Name() << " at (" << t->X() << ", " << t->Y() << ") height " << t->Height()
                               << " under the start tile at (" << sx << ", " << sy << ")";
    }

    ASSERT_TRUE(player->WaitForState(State::Continue, 60));
    const std::size_t soundsBefore = played.size();
    ASSERT_TRUE(player->TapStart());
    EXPECT_EQ(game->CurrentGameState(), State::Playing);
    EXPECT_TRUE(longTile->GetFinish()) << "the start tile's press presses the long tile";
    ASSERT_EQ(played.size(), soundsBefore + 1);
    EXPECT_EQ(NoteIds(played.back()), NoteIds(longTile->Data()));
}

TEST_P(ScriptedRunTest, StartPressesHoldStarMissReviveAndWrongPress) {
    ASSERT_NO_FATAL_FAILURE(Load("jingle_bells"));
    const int n = static_cast<int>(song->titledata.size());
    ASSERT_EQ(game->CurrentGameState(), State::Initialized);
    ASSERT_EQ(field->GetCountNoteActive(), KeyrunGamePlay::TILES_AT_START);
    int ended = 0;
    game->OnGameOver = [&] { ++ended; };

    // The start tile: middle C, and the run plays.
    ASSERT_TRUE(player->WaitStartPressable(120));
    ASSERT_TRUE(player->TapStart());
    ASSERT_EQ(game->CurrentGameState(), State::Playing);
    EXPECT_EQ(cues, std::vector<int>{InGameUIController::MIDDLE_C_NOTE_ID});
    EXPECT_FALSE(field->StartTileShown());
    EXPECT_GT(RenderPeak(4800), 0.01f) << "middle C sounds";
    EXPECT_EQ(Score(), 0);

    // Presses in time up to the first long tile: each scores 1 and sounds its own notes.
    const PlayfieldTile* longTile = player->NextLongTile();
    ASSERT_NE(longTile, nullptr) << "the song has a long tile among its first twelve";
    int pressed = 0;
    while (player->NextTile() != longTile) {
        const int before = Score();
        const std::size_t soundsBefore = played.size();
        PlayfieldTile* tile = player->PressNextAt(300);
        ASSERT_NE(tile, nullptr) << "press " << pressed;
        ASSERT_TRUE(tile->GetFinish());
        ++pressed;
        EXPECT_EQ(Score(), before + 1);
        EXPECT_EQ(game->numTileConsumed, pressed);
        ASSERT_EQ(played.size(), soundsBefore + 1);
        EXPECT_EQ(NoteIds(played.back()), NoteIds(song->titledata[static_cast<std::size_t>(pressed - 1)]));
        EXPECT_GT(RenderPeak(1600), 0.01f) << "the tile's notes sound, press " << pressed;
        ASSERT_EQ(game->CurrentGameState(), State::Playing);
    }
    ASSERT_GT(pressed, 0);
    EXPECT_GT(field->CameraY(), 0);

    // The long tile: 1 at the press, the rest once the fill reaches its top.
    const int longScore = longTile->Data().score;
    ASSERT_GE(longScore, 2);
    EXPECT_EQ(longScore, static_cast<int>(std::lround(longTile->Data().durationInTicks / 480.0)));
    ASSERT_TRUE(player->WaitTileAt(*longTile, 300));
    const auto at = player->TouchPoint(*longTile);
    ASSERT_TRUE(at.has_value());
    const int before = Score();
    const int finger = player->Down(*at);
    player->Frames(1);
    EXPECT_TRUE(longTile->GetFinish());
    EXPECT_FALSE(longTile->IsMoveCompleted());
    EXPECT_EQ(Score(), before + 1);
    EXPECT_EQ(NoteIds(played.back()), NoteIds(longTile->Data()));
    player->Frames(10);
    EXPECT_EQ(Score(), before + 1) << "nothing more until the fill reaches the top";
    ASSERT_TRUE(player->WaitUntil([&] { return longTile->IsMoveCompleted(); }, 600));
    EXPECT_EQ(Score(), before + 1 + (longScore - 1));
    player->Up(finger, *at);
    player->Frames(1);
    ++pressed;

    // A run faster than the ramp's start speed (2.0) eases in; presses go on until it is done.
    pressed += player->PlayUntil([&] { return !game->isIncreasingSpeed; }, n);
    ASSERT_LT(game->numTileConsumed, n / 3) << "the start ramp ends before the first star";

    // Stars at N/3, 2(N/3) and N consumed tiles; the third ramps the speed to the table's 1.1.
    const float base = game->baseRunSpeed;
    ASSERT_GT(base, 0);
    EXPECT_NEAR(game->currentRunSpeed, base, base * 0.01f) << "the start ramp reached the base speed";
    EXPECT_GT(game->maxRunSpeed, base * 1.1f);
    pressed += player->PlayUntil([&] { return game->currentNumStar >= 3; }, 2 * n);
    ASSERT_EQ(game->currentNumStar, 3);
    ASSERT_EQ(view.rows.size(), 3u);
    const int thresholds[] = {n / 3, 2 * (n / 3), n};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view.rows[i].row, Nuvo::Keyrun::RecordRow::Stars) << i;
        EXPECT_EQ(view.rows[i].marks, i + 1);
        EXPECT_EQ(view.rows[i].consumed, thresholds[i]) << "star " << i + 1;
    }
    EXPECT_EQ(view.triggers.back(), KeyrunGamePlay::TRIGGER_THIRD_STAR);
    EXPECT_EQ(view.shownScore, Score());
    EXPECT_EQ(Counter::GetQuantity(Counter::KeyStar), 3);
    EXPECT_TRUE(game->isIncreasingSpeed);
    EXPECT_FLOAT_EQ(game->targetSpeed, base * 1.1f);
    const float step = (base * 1.1f - base) / 3 * 0.1f;
    // More presses while the ramp runs; it ends on the table's speed (within its last step).
    pressed += player->PlayUntil([&] { return !game->isIncreasingSpeed; }, n);
    ASSERT_FALSE(game->isIncreasingSpeed);
    EXPECT_GE(game->currentRunSpeed, base * 1.1f - 1e-3f);
    EXPECT_LT(game->currentRunSpeed, base * 1.1f + step + 1e-3f);
    EXPECT_GT(game->speedRatio, 1.09f);
    ASSERT_EQ(game->CurrentGameState(), State::Playing);
    const int consumedBeforeMiss = game->numTileConsumed;
    const int scoreBeforeMiss = Score();

    // Nobody presses the next tile: the miss ends the run with its sequence.
    PlayfieldTile* missed = player->NextTile();
    ASSERT_NE(missed, nullptr);
    const std::size_t cuesBefore = cues.size();
    ASSERT_TRUE(player->WaitForState(State::GameOver, 600));
    EXPECT_EQ(player->NextTile(), missed) << "the first unpressed tile is the one missed";
    EXPECT_GT(player->HeightAboveBottom(*missed), -1000.0f);
    EXPECT_LT(player->HeightAboveBottom(*missed), -480.0f) << "it passed its line below the bottom";
    ASSERT_EQ(cues.size(), cuesBefore + 1);
    EXPECT_EQ(cues.back(), InGameUIController::PIANO_NOTE_GAME_OVER);
    EXPECT_GT(RenderPeak(1600), 0.01f) << "the game-over note sounds";
    EXPECT_EQ(ended, 0) << "the sequence plays out first";
    const float cameraAtMiss = field->CameraY();
    ASSERT_TRUE(player->WaitUntil([&] { return ended > 0; }, 200));
    EXPECT_EQ(ended, 1);
    EXPECT_LT(field->CameraY(), cameraAtMiss) << "the camera moved back";
    EXPECT_NEAR(player->HeightAboveBottom(*missed), 0, 1) << "the missed tile's bottom sits at the field bottom";
    EXPECT_EQ(game->CurrentGameState(), State::GameOver);
    EXPECT_EQ(game->numTileConsumed, consumedBeforeMiss);
    EXPECT_EQ(Score(), scoreBeforeMiss);
    player->Frames(60);
    EXPECT_EQ(ended, 1);

    // Revive: the start tile sits on the missed tile; its press plays that tile and scores it. A run
    // faster than the revive speed climbs back from it; a slower one keeps its speed.
    const float speedAtMiss = game->currentRunSpeed;
    const bool reviveRamp = speedAtMiss > game->speedAfterContinue;
    game->ContinueGame(false);
    EXPECT_EQ(game->GetContinueCount(), 1);
    if (Kind() == Tiles::Scene) {
        EXPECT_EQ(game->continueOnNote, missed->AsNoteSimple());
    }
    EXPECT_TRUE(field->StartTileShown());
    EXPECT_EQ(field->StartColumn(), static_cast<int>(std::lround(missed->X() / 272)));
    EXPECT_FLOAT_EQ(field->StartTileY(), missed->Y() - InGameUIController::START_TILE_HEIGHT)
        << "the start tile takes the row under the missed tile";
    EXPECT_EQ(game->CurrentGameState(), State::GameOver);
    ASSERT_TRUE(player->WaitForState(State::Continue, 60));
    EXPECT_EQ(game->isIncreasingSpeed, reviveRamp) << "the revive ramp climbs back from the revive speed";
    const float cameraAtContinue = field->CameraY();
    player->Frames(30);
    EXPECT_FLOAT_EQ(field->CameraY(), cameraAtContinue) << "nothing scrolls before the touch";
    const std::size_t soundsBefore = played.size();
    ASSERT_TRUE(player->TapStart());
    EXPECT_EQ(game->CurrentGameState(), State::Playing);
    EXPECT_TRUE(missed->GetFinish());
    ASSERT_EQ(played.size(), soundsBefore + 1);
    EXPECT_EQ(NoteIds(played.back()), NoteIds(missed->Data()));
    EXPECT_EQ(cues.size(), cuesBefore + 1) << "no middle C after a revive";
    EXPECT_EQ(Score(), scoreBeforeMiss + 1);
    EXPECT_EQ(game->numTileConsumed, consumedBeforeMiss + 1);
    if (reviveRamp)
        EXPECT_LT(game->currentRunSpeed, base) << "the run restarts slower";
    else
        EXPECT_FLOAT_EQ(game->currentRunSpeed, speedAtMiss) << "below the revive speed: no ramp";

    // More presses.
    for (int i = 0; i < 4; ++i) {
        const int s = Score();
        PlayfieldTile* tile = player->PressNextAt(300);
        ASSERT_NE(tile, nullptr) << "press after the revive " << i;
        EXPECT_GT(Score(), s);
    }
    ASSERT_EQ(game->CurrentGameState(), State::Playing);

    // A wrong column of the next row: a red tile there and the run ends.
    PlayfieldTile* next = player->NextTile();
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(player->WaitTileAt(*next, 300));
    const auto wrong = player->WrongColumnPoint();
    ASSERT_TRUE(wrong.has_value());
    const int scoreAtWrong = Score();
    ASSERT_TRUE(player->TapWrongColumn());
    EXPECT_EQ(game->CurrentGameState(), State::GameOver);
    ASSERT_EQ(redTiles.size(), 1u);
    const engine::Vec2 p = field->ScreenToField(*wrong);
    EXPECT_FLOAT_EQ(redTiles[0].x, 272.0f * std::trunc(p.x / 272));
    EXPECT_NE(redTiles[0].x, next->X());
    EXPECT_FLOAT_EQ(redTiles[0].y, next->Y());
    EXPECT_EQ(redTiles[0].height, next->Height());
    EXPECT_EQ(cues.back(), InGameUIController::PIANO_NOTE_GAME_OVER);
    EXPECT_FALSE(next->GetFinish());
    ASSERT_TRUE(player->WaitUntil([&] { return ended > 1; }, 200));
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(game->CurrentGameState(), State::GameOver);
    EXPECT_EQ(Score(), scoreAtWrong);
    EXPECT_NEAR(player->HeightAboveBottom(*next), 0, 1) << "the camera brings the next tile back";
    EXPECT_GT(pressed, n);
}

// Touch boxes reach past a tile into its neighbours' columns and rows, so a press near a tile's edge
// often lies in the box of the finished tile below or of the next one above too. A player pressing
// anywhere on the drawn body of the tile to press, its corners included, always presses it: every tap
// tile over its whole body, every long tile over its lower 700 units (its touch box is 700 units tall
// plus its speed margin, whatever its length), at speed ratios 1, 1.5 and 2.
TEST_P(ScriptedRunTest, EveryPressOnTheDrawnBodyOfTheTileToPressCounts) {
    struct Case {
        const char* storeID;
        float ratio;
    };
    // Für Elise at its own speed; the slowest song also at 1.5 and 2 times its speed.
    const Case cases[] = {{"fur_elise", 1}, {"gymnopedie", 1}, {"gymnopedie", 1.5f}, {"gymnopedie", 2}};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> anywhere(0.02f, 0.98f), edge(0.02f, 0.1f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.storeID) + " at " + std::to_string(c.ratio));
        Unload();
        ASSERT_NO_FATAL_FAILURE(Load(c.storeID, c.ratio));
        ASSERT_FLOAT_EQ(game->speedRatio, c.ratio);
        ASSERT_TRUE(player->WaitStartPressable(120));
        ASSERT_TRUE(player->TapStart());
        // One pass of the song but its last tile: the third star's speed-up stays out.
        const int n = static_cast<int>(song->titledata.size());
        int overlapped = 0;
        for (int i = 0; i < n - 1; ++i) {
            SCOPED_TRACE(i);
            PlayfieldTile* tile = player->NextTile();
            ASSERT_NE(tile, nullptr);
            ASSERT_TRUE(player->WaitTileAt(*tile, 300));
            // In turn: anywhere on the body; the bottom corner next to the finished tile below; the top
            // corner next to the tile above (a random corner when that neighbour is not beside it).
            engine::Vec2 f{anywhere(random), anywhere(random)};
            if (i % 3 != 0) {
                const auto& tiles = field->ActiveTiles();
                const auto self = std::find(tiles.begin(), tiles.end(), tile);
                ASSERT_NE(self, tiles.end());
                const bool top = i % 3 == 2;
                const PlayfieldTile* neighbour = nullptr;
                if (!top && self != tiles.begin()) neighbour = *(self - 1);
                if (top && self + 1 != tiles.end()) neighbour = *(self + 1);
                const int side = neighbour ? static_cast<int>(std::lround((neighbour->X() - tile->X()) / 272)) : 0;
                const bool right = side == 1 || (side != -1 && random() % 2 == 0);
                f = {right ? 1 - edge(random) : edge(random), top ? 1 - edge(random) : edge(random)};
            }
            if (tile->IsLongNote()) f.y *= std::min(1.0f, 700.0f / static_cast<float>(tile->Height()));
            const engine::Vec2 at = player->BodyPoint(*tile, f);
            ASSERT_TRUE(player->OnScreen(at)) << at.x << ", " << at.y << " tile at " << player->HeightAboveBottom(*tile)
                                              << " height " << tile->Height() << " f " << f.x << ", " << f.y;
            const engine::Vec2 p = field->ScreenToField(at);
            for (auto* other : field->ActiveTiles())
                if (other != tile && other->HitTest(p.x, p.y)) {
                    ++overlapped;
                    break;
                }
            const int score = Score();
            player->TapAt(at);
            ASSERT_TRUE(tile->GetFinish()) << "pressed at (" << f.x << ", " << f.y << ") of its body";
            EXPECT_EQ(Score(), score + 1);
            ASSERT_EQ(game->CurrentGameState(), State::Playing);
        }
        EXPECT_GE(overlapped, n / 5) << "many presses lay in a neighbour's box too";
    }
}

TEST_P(ScriptedRunTest, TilesSitInTheirColumns) {
    ASSERT_NO_FATAL_FAILURE(Load("jingle_bells"));
    const auto& tiles = field->ActiveTiles();
    ASSERT_EQ(tiles.size(), 12u);
    for (std::size_t i = 1; i < tiles.size(); ++i) {
        // A tile never repeats the previous column, and the previous tile's box stays out of its row.
        EXPECT_NE(tiles[i]->X(), tiles[i - 1]->X()) << i;
        EXPECT_FALSE(tiles[i]->HitTest(tiles[i - 1]->X() + 136, tiles[i]->Y() + 100)) << i;
    }
}

TEST_P(ScriptedRunTest, ListenModePlaysTheWholeSongByItself) {
    ASSERT_NO_FATAL_FAILURE(Load("turkish_march"));
    const auto& tiles = song->titledata;
    const int n = static_cast<int>(tiles.size());
    const auto& last = tiles.back();
    const double length = last.startTime + last.duration;
    ASSERT_TRUE(player->WaitStartPressable(120));
    int ended = 0;
    game->OnGameOver = [&] { ++ended; };

    field->PlayAutoGame();
    ASSERT_EQ(game->CurrentGameState(), State::AutoPlay);
    EXPECT_FALSE(game->isIncreasingSpeed) << "listen mode runs at the full speed at once";
    EXPECT_FLOAT_EQ(game->currentRunSpeed, game->targetSpeed);

    // No touch at all: frames until every tile of one pass has been pressed, with the mix rendered.
    const int rate = engine::Audio::SampleRate();
    std::vector<float> secondPeaks;
    float peak = 0;
    int frames = 0;
    const int maxFrames = static_cast<int>((length + 20) * 60);
    // Long tiles fill by themselves: each is full by the time its top passes the field bottom.
    std::set<float> longTilesFilled;
    auto checkLongTiles = [&] {
        for (const auto* t : field->ActiveTiles())
            if (t->IsLongNote() && t->GetFinish() && player->HeightAboveBottom(*t) + t->Height() < 0) {
                EXPECT_TRUE(t->IsMoveCompleted()) << "long tile at " << t->Data().startTime;
                longTilesFilled.insert(t->Data().startTime);
            }
    };
    while (game->numTileConsumed < n && frames < maxFrames) {
        player->Frames(1);
        ++frames;
        checkLongTiles();
        peak = std::max(peak, RenderPeak(rate / 60));
        if (frames % 60 == 0) {
            secondPeaks.push_back(peak);
            peak = 0;
        }
        ASSERT_EQ(game->CurrentGameState(), State::AutoPlay) << "frame " << frames;
    }
    ASSERT_EQ(game->numTileConsumed, n) << "every tile consumed";
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(Score(), 0) << "listen mode scores nothing";
    EXPECT_EQ(game->currentNumStar, 0);
    // Each tile sounded its own notes, in song order.
    ASSERT_GE(played.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(NoteIds(played[static_cast<std::size_t>(i)]), NoteIds(tiles[static_cast<std::size_t>(i)]))
            << "tile " << i;
    // The piano kept sounding: apart from the run-in to the first tile no second is silent.
    ASSERT_GT(secondPeaks.size(), 3u);
    int silent = 0;
    for (std::size_t s = 1; s < secondPeaks.size(); ++s) silent += secondPeaks[s] < 1e-3f;
    EXPECT_EQ(silent, 0);
    // The run took about as long as the song.
    EXPECT_GT(frames / 60.0, length * 0.5);
    EXPECT_LT(frames / 60.0, length + 10);
    // The song goes on from its start; the last long tile fills meanwhile.
    for (int i = 0; i < 120; ++i) {
        player->Frames(1);
        checkLongTiles();
    }
    EXPECT_EQ(game->CurrentGameState(), State::AutoPlay);
    const auto longTiles = std::count_if(tiles.begin(), tiles.end(),
                                         [](const TileData& t) { return t.type == TileType::LongNote; });
    EXPECT_GT(longTiles, 0);
    EXPECT_EQ(static_cast<long>(longTilesFilled.size()), static_cast<long>(longTiles));
    EXPECT_TRUE(cues.empty()) << "no start note and no game-over note";
}

TEST_P(ScriptedRunTest, FingerLandingLateInTheWaitIsJudgedWhereTheFieldThenStands) {
    if (!OnArrival()) GTEST_SKIP() << "only a finger judged as it arrives sees the field between frames";
    ASSERT_NO_FATAL_FAILURE(Load("jingle_bells"));
    ASSERT_TRUE(player->WaitStartPressable(120));
    ASSERT_TRUE(player->TapStart());
    ASSERT_NE(player->PressNextAt(400), nullptr);
    PlayfieldTile* next = player->NextTile();
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(player->WaitTileAt(*next, 500));
    // 15 ms after the frame the field has moved on; the finger lands 40% of that below the bottom of the
    // tile's touch box as the last frame left it, so on the tile where it stands now.
    const double late = 0.015;
    const float moved = game->currentRunSpeed * static_cast<float>(late) / InGameUIController::WorldScale();
    ASSERT_GT(moved, 5.f) << game->currentRunSpeed;
    const float x = next->X() + 136;
    float boxBottom = next->Y() + 240;
    while (next->HitTest(x, boxBottom - 1)) boxBottom -= 1;
    const float y = boxBottom - 0.4f * moved;
    ASSERT_FALSE(next->HitTest(x, y));
    ASSERT_TRUE(next->HitTest(x, y + moved));
    Clock().Advance(late);
    const std::size_t before = played.size();
    player->Down(player->FieldToScreen({x, y}));
    ASSERT_EQ(played.size(), before + 1) << "its notes are asked for at once, before any frame";
    EXPECT_TRUE(next->GetFinish());
    EXPECT_EQ(NoteIds(played.back()), NoteIds(next->Data()));
    player->Frames(2);
    EXPECT_EQ(played.size(), before + 1) << "the frames do not judge it again";
    EXPECT_EQ(game->CurrentGameState(), State::Playing);
}

INSTANTIATE_TEST_SUITE_P(TileKinds, ScriptedRunTest,
                         ::testing::Combine(::testing::Values(Tiles::Basic, Tiles::Scene),
                                            ::testing::ValuesIn(SCREENS),
                                            ::testing::Values(Judging::InFrame, Judging::OnArrival)),
                         [](const ::testing::TestParamInfo<std::tuple<Tiles, Screen, Judging>>& info) {
                             return std::string(std::get<0>(info.param) == Tiles::Basic ? "BasicTiles_"
                                                                                         : "SceneTiles_") +
                                    std::get<1>(info.param).name +
                                    (std::get<2>(info.param) == Judging::OnArrival ? "_OnArrival" : "");
                         });

}  // namespace
