/*
 * Drives real KeyrunGamePlay runs through tile placement, stars, speed ramps, pauses and revives,
 * stepping the engine loop by hand. The fixture joins the component to a fake playfield that
 * records placed tiles and hands the last one back, so the game positions new tiles from the
 * fake's own records. Tests usually load a song, prepare a run, start it, then mix presses with
 * frames. Presses move the score and the consumed count at once, while ramps and delays need
 * frames, so the mix of the two decides which state a check sees.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "game/foundation/MessageBus.h"
#include "game/play/Counter.h"
#include "game/play/GameConsts.h"
#include "game/play/KeyrunGamePlay.h"
#include "game/player/GameManager.h"
#include "game/player/ProfileHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Resources.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Keyrun::BonusType;
using Nuvo::Keyrun::GameConfigModel;
using Nuvo::Keyrun::GameManager;
using Nuvo::Keyrun::KeyrunGamePlay;
using Nuvo::Keyrun::LevelDataModel;
using Nuvo::Keyrun::PlacedTile;
using Nuvo::Keyrun::RunPlayfield;
using Nuvo::Keyrun::SongDataModel;
using Nuvo::Keyrun::TileData;
using Nuvo::Keyrun::TileType;
using State = KeyrunGamePlay::GameState;

// A playfield that keeps the placed tiles as records.
class FakePlayfield : public RunPlayfield {
public:
    // One CreateNewNote call. The tile part is what the game reads back later, while heightArg
    // keeps the height exactly as passed. For a tap the two differ: 484 is passed and the tile
    // itself is 480 high.
    struct Placed {
        PlacedTile tile;
        int tileIndex = 0;
        int heightArg = 0;
        int score = 0;
        bool diamond = false;
    };

    // The count shows whether a second Initialize sets the field up again.
    void Setup(KeyrunGamePlay* g) override {
        gameplay = g;
        ++setups;
    }
    // Emptying the records also makes GetLastNoteGenerate return nothing, so the first tile of a
    // new run cannot be stacked on a tile of the previous one.
    void ResetForNewGame() override {
        placed.clear();
        gameStarted = false;
        ++resets;
    }
    void CreateNewNote(const TileData& data, float, float y, float, int tileIndex, int column, int height,
                       bool withBonusTile, BonusType) override {
        Placed p;
        p.tile.type = data.type;
        p.tile.subType = data.subType;
        p.tile.startTime = data.startTime;
        p.tile.duration = data.duration;
        p.tile.column = column;
        // The game passes y without the start height but builds later rows on the value it reads
        // back, so the offset is added here, once. Without it the row after this one would be off
        // by that amount.
        p.tile.y = y + FIX_START_HEIGHT;
        // A tap tile object keeps its own height.
        p.tile.height = data.type == TileType::LongNote ? height : 480;
        p.tileIndex = tileIndex;
        p.heightArg = height;
        p.score = data.score;
        p.diamond = withBonusTile;
        placed.push_back(p);
    }
    // An empty optional tells the game that the field holds no tile to build on, as at the start
    // of a run or with an empty song.
    std::optional<PlacedTile> GetLastNoteGenerate() const override {
        if (placed.empty()) return std::nullopt;
        return placed.back().tile;
    }
    void OnProcessInputControl() override { ++inputFrames; }
    // One call per scrolled frame, so comparing the count before and after RunFrames tells whether
    // the run was moving.
    void ProcessUpdate(float speed) override {
        ++scrollFrames;
        lastSpeed = speed;
    }
    void SetGameStarted(bool started) override { gameStarted = started; }
    void SetStartLoading(bool l) override {
        loading = l;
        loadingChanges.push_back(l);
    }
    // Keeps the bare address without owning or reading the note, which lets a test pass a pointer
    // that is not a real note.
    void ContinueStartTileOn(NoteSimple* note) override { startContinue = note; }
    void ForgetStartTileContinue() override { startContinue = nullptr; }

    KeyrunGamePlay* gameplay = nullptr;
    std::vector<Placed> placed;
    int setups = 0, resets = 0, inputFrames = 0, scrollFrames = 0;
    float lastSpeed = 0;
    bool gameStarted = false, loading = false;
    std::vector<bool> loadingChanges;
    NoteSimple* startContinue = nullptr;
};

// Scene widgets as a list of what was shown.
class RecordingView : public Nuvo::Keyrun::RunSceneView {
public:
    void SetBackgroundTrigger(const std::string& trigger) override { triggers.push_back(trigger); }
    // Each row becomes text such as "stars 2" or "crowns 1", so one vector comparison checks kind,
    // lit count and order together.
    void ShowRecordRow(Nuvo::Keyrun::RecordRow row, int lit, float) override {
        rows.push_back((row == Nuvo::Keyrun::RecordRow::Stars ? "stars " : "crowns ") + std::to_string(lit));
    }
    void FadeOutRecordRows(float) override { ++fadeOuts; }
    void SetEndlessLabelVisible(bool visible) override { endless = visible; }
    void ShowScore(int total) override { score = total; }
    void SetSongInfo(const std::string& title, int best) override {
        info = title + " " + std::to_string(best);
    }

    std::vector<std::string> triggers, rows;
    // The score starts at -1 so that a shown 0 can be told from a score that was not shown at all.
    int fadeOuts = 0, score = -1;
    bool endless = false;
    std::string info;
};

// A tap lasts half a second and 96 ticks, which is one tile at the 96 ticks per tile that Load
// sets. Passing Dual as the subtype makes one half of a pair; the type itself stays Normal.
TileData Tap(float start, TileType sub = TileType::Normal) {
    TileData t;
    t.type = TileType::Normal;
    t.subType = sub;
    t.startTime = start;
    t.duration = 0.5f;
    t.durationInTicks = 96;
    return t;
}

// Starts are 0, 0.5, 1.0 and so on, and each tap lasts 0.5 s, so the tiles touch and no silence
// adds height between them.
std::vector<TileData> Taps(int n) {
    std::vector<TileData> tiles;
    for (int i = 0; i < n; ++i) tiles.push_back(Tap(0.5f * static_cast<float>(i)));
    return tiles;
}

class KeyrunGamePlayTest : public testsupport::WorldFixture {
protected:
    // The playfield is set before Initialize because Initialize calls its Setup. The network is
    // reported as unreachable so that the loading hint takes its short form, and the fixed seed
    // makes the random columns repeatable.
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        auto& object = engine::GameObject::Create("KeyrunGamePlay");
        game = &object.AddComponent<KeyrunGamePlay>();
        game->SetPlayfield(&field);
        game->SetRandomSeed(7);
        game->Initialize();
    }

    // BPM 60 with 96 ticks per quarter and per tile in 4/4: one tile per second, base speed 1.
    void Load(std::vector<TileData> tiles, float bpm = 60, float maxBpm = 600,
              std::vector<float> speedTable = {}) {
        // Each call builds a new song and level, so a speed table that the game stored into an
        // earlier song does not leak into the next load.
        auto song = std::make_shared<SongDataModel>();
        song->name = "Song";
        song->storeID = "7";
        song->tickPerTile = 96;
        song->speedModifier = 1;
        // The default of 600 against BPM 60 caps the speed at ten times the base, far above the
        // 1.8 of the sixth star, so the cap stays out of the way unless a test lowers it.
        song->maxBPM = maxBpm;
        song->speedPerStar = std::move(speedTable);
        auto level = std::make_shared<LevelDataModel>();
        level->songData = song;
        level->BPM = bpm;
        level->tickPerQuarterNote = 96;
        // The denominator is a power of two: 2 stands for 2^2 = 4, so a beat is a quarter note.
        level->denominator = 2;
        game->SetLevelData(level);
        // The tiles take effect when the test calls ResetGame or PrepareNewGame, which is why
        // every load is followed by one of them.
        game->listTilesData = std::move(tiles);
    }

    // A tap press as the tile reports it: score first, then the consumed count.
    void Press() {
        // The score step looks for a star using the count from before this press. A threshold of 9
        // is therefore met on the tenth press, when nine tiles are already consumed.
        game->IncreaseAndShowScore(1);
        game->TileFinished();
    }

    // The data store's configuration, made on first use.
    GameConfigModel& Configs() {
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
        auto* manager = GameManager::Instance();
        // An existing model is kept, so settings made through an earlier call in the same test
        // survive. The returned reference is the object the game itself reads.
        if (!manager->configs) manager->configs = std::make_shared<GameConfigModel>();
        return *manager->configs;
    }

    // A ramp advances with engine time and only while the run is playing, so call this after
    // StartGame. The limit keeps a ramp that does not end from hanging the test.
    void FinishRamp() {
        RunUntil([&] { return !game->isIncreasingSpeed; }, 2000, 0.05);
    }

    // The game holds a plain pointer to this field, which lives as long as the fixture and so
    // outlasts the test body.
    FakePlayfield field;
    KeyrunGamePlay* game = nullptr;
};

// ---- Counter ----

TEST_F(KeyrunGamePlayTest, CounterCountsAndClears) {
    EXPECT_EQ(Counter::Count("Score", 3), 3);
    EXPECT_EQ(Counter::Count("Score", 2), 5);
    EXPECT_EQ(Counter::GetQuantity("Score"), 5);
    EXPECT_EQ(Counter::GetQuantity("Heart"), 0);
    Counter::AddNote("4", 2);
    // The one added note counts as bad. Clear has to empty this tally and the note list as well as
    // the named quantities.
    EXPECT_EQ(Counter::Bad(), 1);
    Counter::Clear();
    EXPECT_EQ(Counter::GetQuantity("Score"), 0);
    EXPECT_EQ(Counter::Bad(), 0);
    EXPECT_TRUE(Counter::Notes().empty());
}

// ---- Thresholds ----

TEST_F(KeyrunGamePlayTest, StarThresholdsAndEndlessSpanForNTiles) {
    struct Case {
        int n;
        std::array<int, 7> records;
        int span;
    };
    // With t = n / 3 rounded down, the thresholds are t, 2t, n, 4t, 2n, 3n and 10000n. For n = 11,
    // t is 3, giving 3, 6, 11, 12, 22, 33 and 110000. The span is n rounded to the nearest
    // multiple of 3: 10 gives 9, 11 gives 12 and 2 gives 3.
    const Case cases[] = {
        {10, {3, 6, 10, 12, 20, 30, 100000}, 9},
        {11, {3, 6, 11, 12, 22, 33, 110000}, 12},
        {2, {0, 0, 2, 0, 4, 6, 20000}, 3},
        {9, {3, 6, 9, 12, 18, 27, 90000}, 9},
        {90, {30, 60, 90, 120, 180, 270, 900000}, 90},
        {0, {0, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        Load(Taps(c.n));
        game->ResetGame();
        EXPECT_EQ(game->starRecords, c.records);
        EXPECT_EQ(game->dataCountUsedInSpeedCalculating, c.span);
        EXPECT_EQ(game->GetNumTileTillNextStar(2), c.records[2]);
    }
    // Valid indexes are 0 to 6, the seven thresholds; one step outside on either side gives -1.
    EXPECT_EQ(game->GetNumTileTillNextStar(-1), -1);
    EXPECT_EQ(game->GetNumTileTillNextStar(7), -1);
}

TEST_F(KeyrunGamePlayTest, TwoTileSongNeverReachesAStar) {
    // Two tiles give thresholds 0, 0, 2, 0, so the first band, [0, 0), holds no count. Later stars
    // wait for the first one, and 20 presses therefore score without a star.
    Load(Taps(2));
    game->PrepareNewGame();
    game->StartGame();
    for (int i = 0; i < 20; ++i) Press();
    EXPECT_EQ(game->currentNumStar, 0);
    EXPECT_EQ(Counter::GetQuantity("Star"), 0);
    EXPECT_EQ(Counter::GetQuantity("Score"), 20);
}

TEST_F(KeyrunGamePlayTest, EachStarAndCrownShowsItsRowAndTrigger) {
    RecordingView view;
    game->SetSceneView(&view);
    Load(Taps(9));
    game->PrepareNewGame();
    EXPECT_EQ(view.triggers, std::vector<std::string>{"Reset"});
    EXPECT_EQ(view.score, 0);
    EXPECT_EQ(view.info, "Song 0");
    game->StartGame();
    // Nine tiles put the stars at 3, 6, 9, 12, 18 and 27. Each ramp is finished before the next
    // press because a band that passes during a ramp is lost.
    for (int i = 0; i < 27; ++i) {
        Press();
        if (game->isIncreasingSpeed) FinishRamp();
    }
    Press();  // sixth at 27 consumed
    EXPECT_EQ(view.score, 28);
    EXPECT_EQ(view.triggers, (std::vector<std::string>{"Reset", "FirstStar", "SecondStar", "ThirdStar",
                                                       "FirstCrown", "SecondCrown", "ThirdCrown"}));
    EXPECT_EQ(view.rows, (std::vector<std::string>{"stars 1", "stars 2", "stars 3", "crowns 1", "crowns 2",
                                                   "crowns 3"}));
    EXPECT_TRUE(view.endless);
    // The ramps above ran many frames, so earlier rows may have faded already. Only the difference
    // from here on belongs to the last crown.
    const int fades = view.fadeOuts;
    RunFrames(80);  // 1.25 s later the rows fade and the endless label hides
    EXPECT_EQ(view.fadeOuts, fades + 1);
    EXPECT_FALSE(view.endless);
    // The view is a local and is destroyed before the fixture tears the game down, so the game
    // must let go of its pointer first.
    game->SetSceneView(nullptr);
}

// ---- Speeds ----

TEST_F(KeyrunGamePlayTest, ScrollSpeedFollowsTheTempo) {
    struct Case {
        float bpm;
        int tpq;
        int denominator;
        float markerGap;
        float base;
    };
    // tiles per second = BPM / 60 * tpq * 4 / 2^denominator / 96.
    const Case cases[] = {
        {60, 96, 2, 1.0f, 1.0f}, {90, 96, 2, 1.0f, 1.5f}, {60, 192, 2, 1.0f, 2.0f},
        {60, 96, 3, 1.0f, 0.5f}, {60, 96, 2, 1.5f, 1.5f},
    };
    // The distance between the two marks gives the length of a tile in world units. The bottom
    // mark sits at 2, not 0, so that a result taken from one position alone would show up.
    auto& top = engine::GameObject::Create("mark0");
    auto& bottom = engine::GameObject::Create("mark1");
    game->tileMarkArray = {&top, &bottom};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bpm);
        top.SetPosition({0, 2.0f + c.markerGap, 0});
        bottom.SetPosition({0, 2.0f, 0});
        // The song maximum is twice the tempo, which is why the maximum speed below is expected at
        // twice the base.
        Load(Taps(30), c.bpm, c.bpm * 2);
        game->currentLevelData->tickPerQuarterNote = c.tpq;
        game->currentLevelData->denominator = c.denominator;
        // Load has already handed over a level with denominator 2, so the game's own value is
        // changed along with the level's.
        game->denominator = c.denominator;
        game->ResetGame();
        EXPECT_FLOAT_EQ(game->tileLengthInUnit, c.markerGap);
        EXPECT_FLOAT_EQ(game->baseRunSpeed, c.base);
        EXPECT_FLOAT_EQ(game->currentRunSpeed, c.base);
        EXPECT_FLOAT_EQ(game->maxRunSpeed, 2 * c.base);
        // World speed divided by the tile length gives tiles per second, and each tile is 484
        // local units. For the gap of 1.5 that is 1.5 / 1.5 * 484 = 484.
        EXPECT_FLOAT_EQ(game->baseLocalRunSpeed, c.base / c.markerGap * 484);
    }
}

TEST_F(KeyrunGamePlayTest, StartAboveTwoRampsFromTwoOnlyWhilePlaying) {
    Load(Taps(30), 150);  // 2.5 tiles per second
    game->PrepareNewGame();
    EXPECT_FLOAT_EQ(game->currentRunSpeed, 2.0f);
    EXPECT_TRUE(game->isIncreasingSpeed);
    RunFrames(60);  // waiting for the first touch: the ramp stands still
    EXPECT_FLOAT_EQ(game->currentRunSpeed, 2.0f);
    // StartGame lets the ramp move. Two seconds later the speed must be strictly between its two
    // ends, which rules out a jump straight to 2.5.
    game->StartGame();
    RunFrames(120);
    EXPECT_GT(game->currentRunSpeed, 2.1f);
    EXPECT_LT(game->currentRunSpeed, 2.5f);
    FinishRamp();
    // The last step of a ramp may overshoot its target, so the upper side gets more room than the
    // lower one.
    EXPECT_NEAR(game->currentRunSpeed, 2.5f, 0.02f);
    EXPECT_GE(game->currentRunSpeed, 2.5f - 1e-4f);

    Load(Taps(30), 90);  // 1.5: no ramp
    game->PrepareNewGame();
    EXPECT_FALSE(game->isIncreasingSpeed);
    EXPECT_FLOAT_EQ(game->currentRunSpeed, 1.5f);
}

TEST_F(KeyrunGamePlayTest, StarsAndCrownsRaiseTheSpeedFromTheThirdStar) {
    Load(Taps(90));
    game->PrepareNewGame();
    game->StartGame();
    std::vector<int> reachedAt;
    std::vector<float> speedAfter;
    // The last of the 331 presses starts with 330 tiles consumed, which is the second speed-up of
    // the endless part.
    for (int i = 0; i < 331; ++i) {
        int before = game->currentNumStar;
        float speedBefore = game->currentRunSpeed;
        game->IncreaseAndShowScore(1);
        // Read between the score step and TileFinished, the count is still the one the star was
        // judged by, so the thresholds appear exactly.
        if (game->currentNumStar != before) reachedAt.push_back(game->numTileConsumed);
        game->TileFinished();
        if (game->isIncreasingSpeed) {
            FinishRamp();
            speedAfter.push_back(game->currentRunSpeed);
        } else if (game->currentNumStar != before) {
            // Stars 1 and 2 start no ramp, so the unchanged speed is recorded to keep one entry
            // for each star.
            speedAfter.push_back(speedBefore);
        }
    }
    EXPECT_EQ(reachedAt, (std::vector<int>{30, 60, 90, 120, 180, 270}));
    EXPECT_EQ(Counter::GetQuantity("Star"), 6);
    // Stars 1 and 2 keep x1.0; then 1.1, 1.25, 1.5, 1.8; then x1.05 at 300 and 330.
    const std::vector<float> expected = {1.0f, 1.0f, 1.1f,         1.25f,
                                         1.5f, 1.8f, 1.8f * 1.05f, 1.8f * 1.05f * 1.05f};
    // The loop indexes both vectors, so a wrong size has to stop the test here.
    ASSERT_EQ(speedAfter.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // The ramp's last step is not clamped: at most one step (of 30 per ramp) above.
        EXPECT_GE(speedAfter[i], expected[i] - 1e-4f);
        EXPECT_LT(speedAfter[i], expected[i] + 0.02f);
    }
}

TEST_F(KeyrunGamePlayTest, SpeedIsCappedAtTheSongMaximum) {
    Load(Taps(90), 60, 72);  // cap 1.2
    game->PrepareNewGame();
    game->StartGame();
    for (int i = 0; i < 400; ++i) {
        // The fourth star asks for 1.25 and is held at 1.2. From then on the run is at its
        // maximum, which ends the star count however many presses follow.
        Press();
        if (game->isIncreasingSpeed) FinishRamp();
    }
    EXPECT_LE(game->currentRunSpeed, 1.2f + 0.02f);
    EXPECT_GE(game->currentRunSpeed, 1.2f - 1e-4f);
    // At the cap no further star is counted: the crowns past 1.25 never come.
    EXPECT_EQ(game->currentNumStar, 4);
}

TEST_F(KeyrunGamePlayTest, SongAtItsMaximumFromTheStartCountsNoStars) {
    // Tempo and maximum are both 60, so the speed equals its cap before the first press.
    Load(Taps(9), 60, 60);
    game->PrepareNewGame();
    game->StartGame();
    for (int i = 0; i < 40; ++i) Press();
    EXPECT_EQ(game->currentNumStar, 0);

    Load(Taps(9), 60, 0);  // no maximum: no star either
    game->PrepareNewGame();
    game->StartGame();
    for (int i = 0; i < 40; ++i) Press();
    EXPECT_FLOAT_EQ(game->maxRunSpeed, 0);
    EXPECT_EQ(game->currentNumStar, 0);
}

TEST_F(KeyrunGamePlayTest, BandPassedDuringARampLosesEveryLaterStar) {
    Load(Taps(9));
    game->PrepareNewGame();
    game->StartGame();
    // The tenth press sees nine tiles consumed and starts the ramp to 1.1. No frame runs between
    // presses, so the ramp is still going during all of the next twelve.
    for (int i = 0; i < 10; ++i) Press();  // third star at 9
    EXPECT_EQ(game->currentNumStar, 3);
    EXPECT_TRUE(game->isIncreasingSpeed);
    for (int i = 0; i < 12; ++i) Press();  // 22 consumed: past [12, 18) while the ramp runs
    FinishRamp();
    // These take the count to 122, past the thresholds 18 and 27 too. Stars are taken in order, so
    // the missed fourth one blocks the fifth and sixth.
    for (int i = 0; i < 100; ++i) Press();
    EXPECT_EQ(game->currentNumStar, 3);
}

TEST_F(KeyrunGamePlayTest, InvalidRampArgumentsWarnAndKeepTheSpeed) {
    Load(Taps(9));
    game->PrepareNewGame();
    game->StartGame();
    const float speed = game->currentRunSpeed;
    // The last two arguments are the duration and the time between steps. A ramp of 0.05 s is
    // shorter than one step of 0.1 s, and in the next call a step time of 0 could not advance at
    // all.
    game->IncreaseGameSpeed(speed, speed * 2, 0.05f, 0.1f);
    game->IncreaseGameSpeed(speed, speed * 2, 1, 0);
    EXPECT_EQ(LogLines().Count("Invalid arguments when trying to increase game speed. Duration: "), 2u);
    EXPECT_FALSE(game->isIncreasingSpeed);
    EXPECT_FLOAT_EQ(game->currentRunSpeed, speed);
}

TEST_F(KeyrunGamePlayTest, SpeedTableFallsBackAndShortTablesAreGuarded) {
    // No song table and no configuration: the built-in table, not stored into the song.
    Load(Taps(9));
    // This part has to run before the first call of Configs, which would create a configuration
    // and end the built-in fallback.
    game->ResetGame();
    EXPECT_EQ(game->speedTableNotes, (std::vector<float>{1, 1.1f, 1.25f, 1.5f, 1.8f, 0.05f}));
    EXPECT_TRUE(game->currentLevelData->songData->speedPerStar.empty());

    // The configuration's table is used and stored into the song.
    Configs().defaultSpeedTable = {1, 1.2f, 1.4f, 1.6f, 1.8f, 0.1f};
    Load(Taps(9));
    game->ResetGame();
    EXPECT_FLOAT_EQ(game->speedTableNotes[1], 1.2f);
    EXPECT_EQ(game->currentLevelData->songData->speedPerStar, game->speedTableNotes);

    // A two-entry table: stars 4 to 6 and the endless speed-ups raise nothing, and nothing breaks.
    Load(Taps(9), 60, 600, {1.0f, 1.5f});
    game->PrepareNewGame();
    // The third star uses the second entry and raises the speed to 1.5. Later stars have no entry,
    // so they are still counted but leave the speed alone.
    game->StartGame();
    for (int i = 0; i < 60; ++i) {
        Press();
        if (game->isIncreasingSpeed) FinishRamp();
    }
    EXPECT_EQ(game->currentNumStar, 6);
    EXPECT_NEAR(game->currentRunSpeed, 1.5f, 0.02f);
}

TEST_F(KeyrunGamePlayTest, EmptySongTableFallsBackToTheConfiguration) {
    Configs().defaultSpeedTable.clear();
    Load(Taps(9), 60, 600, {});
    // With neither a song table nor a configured one, asking for entry 0 must give a usable factor
    // and not read past the end of an empty vector.
    game->speedTableNotes.clear();
    EXPECT_FLOAT_EQ(game->SpeedFactor(0, 1.0f), 1.0f);
    game->ResetGame();
    EXPECT_FLOAT_EQ(game->currentRunSpeed, 1.0f);
}

// ---- Tile stream ----

TEST_F(KeyrunGamePlayTest, StreamPlacesTilesInFourColumnsWithoutRepeatingOne) {
    Load(Taps(20));
    game->PrepareNewGame();
    ASSERT_EQ(field.placed.size(), 12u);
    EXPECT_EQ(field.placed[0].tile.column, 0);
    EXPECT_FLOAT_EQ(field.placed[0].tile.y, 480);
    // PrepareNewGame has placed 12 tiles, so 40 more make 52. That is enough to go through the
    // 20-tile song twice and start it a third time.
    for (int i = 0; i < 40; ++i) game->GenerateNextTile();
    std::set<int> seen;
    for (std::size_t i = 1; i < field.placed.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& prev = field.placed[i - 1].tile;
        const auto& cur = field.placed[i].tile;
        EXPECT_NE(cur.column, prev.column);
        EXPECT_GE(cur.column, 0);
        EXPECT_LT(cur.column, 4);
        seen.insert(cur.column);
        // The index keeps counting over repeats of the song: the first tile of the second pass is
        // 20, not 0.
        EXPECT_EQ(field.placed[i].tileIndex, static_cast<int>(i));
        EXPECT_EQ(field.placed[i].heightArg, 484);
        // Tiles 0.5 s apart and 0.5 s long touch; the repeat starts 1500 higher.
        const float rest = (i % 20 == 0) ? 1500.0f : 0.0f;
        EXPECT_FLOAT_EQ(cur.y, prev.y + 480 + rest);
    }
    EXPECT_EQ(seen.size(), 4u);

    // The same seed gives the same stream.
    std::vector<int> columns;
    for (const auto& p : field.placed) columns.push_back(p.tile.column);
    // The seed is set again before PrepareNewGame because that call already draws columns for its
    // 12 tiles.
    game->SetRandomSeed(7);
    game->PrepareNewGame();
    for (int i = 0; i < 40; ++i) game->GenerateNextTile();
    std::vector<int> again;
    for (const auto& p : field.placed) again.push_back(p.tile.column);
    EXPECT_EQ(again, columns);
}

TEST_F(KeyrunGamePlayTest, TimeGapBetweenTilesIsDrawnFromTheLocalSpeed) {
    // 1 tile per second at 484 units per tile: a 1 s silence is 484 units.
    Load({Tap(0), Tap(1.5f), Tap(2.02f)});
    // The first tile ends at 0.5 s and the second starts at 1.5 s, leaving 1 s of silence. The
    // second ends at 2.0 s, and the third follows 0.02 s later.
    game->PrepareNewGame();
    ASSERT_GE(field.placed.size(), 3u);
    EXPECT_FLOAT_EQ(field.placed[1].tile.y, 480 + 480 + 1.0f * 484);
    // 0.02 s is within the slack: no gap.
    EXPECT_FLOAT_EQ(field.placed[2].tile.y, field.placed[1].tile.y + 480);
}

TEST_F(KeyrunGamePlayTest, DualPairsShareARowTwoColumnsApart) {
    // If the first tile is in column 0, the six columns are 0, 1, 3, 0, 2, 3. No random draw is
    // involved, since each tile follows or belongs to a Dual.
    std::vector<TileData> tiles = {Tap(0),
                                   Tap(0.5f, TileType::Dual),
                                   Tap(0.5f, TileType::Dual),
                                   Tap(1.0f, TileType::Dual),
                                   Tap(1.0f, TileType::Dual),
                                   Tap(1.5f)};
    Load(tiles);
    game->PrepareNewGame();
    const auto& p = field.placed;
    // The first half follows a plain tile one column to the right.
    EXPECT_EQ(p[1].tile.column, (p[0].tile.column + 1) % 4);
    EXPECT_EQ(p[2].tile.column, (p[1].tile.column + 2) % 4);
    EXPECT_FLOAT_EQ(p[2].tile.y, p[1].tile.y);
    // A Dual after a pair starts a new row one column to the right.
    EXPECT_EQ(p[3].tile.column, (p[2].tile.column + 1) % 4);
    EXPECT_FLOAT_EQ(p[3].tile.y, p[2].tile.y + 480);
    EXPECT_EQ(p[4].tile.column, (p[3].tile.column + 2) % 4);
    EXPECT_FLOAT_EQ(p[4].tile.y, p[3].tile.y);
    // A plain tile after a Dual goes one column to the right too.
    EXPECT_EQ(p[5].tile.column, (p[4].tile.column + 1) % 4);
}

TEST_F(KeyrunGamePlayTest, LongTileScoreAndHeightRoundHalfToEven) {
    struct Case {
        int ticks;
        int score;
        int height;
    };
    // The score is ticks / 96 rounded to the nearest whole number, with halves going to the even
    // one: 2.5 gives 2, 1.5 gives 2 and 3.5 gives 4. The height keeps the fraction, so 240 ticks
    // give 2.5 * 484 = 1210.
    const Case cases[] = {{240, 2, 1210}, {144, 2, 726}, {192, 2, 968}, {336, 4, 1694}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticks);
        TileData t = Tap(0);
        t.type = TileType::LongNote;
        t.durationInTicks = c.ticks;
        Load({t});
        game->PrepareNewGame();
        EXPECT_EQ(field.placed[0].score, c.score);
        EXPECT_EQ(field.placed[0].heightArg, c.height);
        // The song has a single tile, so the second placed tile is already its repeat and stands
        // the extra 1500 above the end of the first.
        EXPECT_EQ(field.placed[1].tile.y, field.placed[0].tile.y + c.height + 1500);
    }
}

TEST_F(KeyrunGamePlayTest, EmptyTileListPlacesNothing) {
    // With no tiles there is nothing to repeat either, so filling the field must stop at once. The
    // run can still be started.
    Load({});
    game->PrepareNewGame();
    EXPECT_TRUE(field.placed.empty());
    EXPECT_EQ(game->currentState, State::Initialized);
    game->StartGame();
    EXPECT_EQ(game->currentState, State::Playing);
}

TEST_F(KeyrunGamePlayTest, DiamondsDropOnlyPastTheFirstPassWhilePlaying) {
    auto& configs = Configs();
    configs.maxDiamondPerGame = 3;
    // A chance of 1 takes luck out of the draw, which leaves the state, the score, the Dual rule
    // and the limit of 3 per game to decide.
    configs.diamondChance = 1;
    configs.speedToDropDiamond = 0;
    configs.scoreToDropDiamond = 2;
    std::vector<TileData> tiles = Taps(6);
    tiles[3].subType = TileType::Dual;
    tiles[4].subType = TileType::Dual;
    Load(tiles);
    game->PrepareNewGame();
    for (int i = 0; i < 30; ++i) game->GenerateNextTile();  // not playing yet
    EXPECT_EQ(game->diamondDropped, 0);

    game->StartGame();
    // The score is set directly and not through presses, so no star or ramp comes into play. It
    // just reaches the required 2.
    Counter::Count("Score", 2);
    for (int i = 0; i < 30; ++i) game->GenerateNextTile();
    EXPECT_EQ(game->diamondDropped, 3);
    int withDiamond = 0;
    for (const auto& p : field.placed) {
        if (!p.diamond) continue;
        ++withDiamond;
        EXPECT_GT(p.tileIndex, 6);
        EXPECT_NE(p.tile.subType, TileType::Dual);
    }
    EXPECT_EQ(withDiamond, 3);

    // Below the score or in listen mode: none.
    game->PrepareNewGame();
    game->StartGame();
    for (int i = 0; i < 30; ++i) game->GenerateNextTile();
    EXPECT_EQ(game->diamondDropped, 0);
    game->PrepareNewGame();
    // PrepareNewGame clears this flag, so it has to be set after that call and before StartGame.
    game->isListenThisSong = true;
    game->StartGame();
    // Presses score nothing in listen mode, so the counter is raised by hand. That leaves the mode
    // itself as the reason why no diamond drops.
    Counter::Count("Score", 5);
    for (int i = 0; i < 30; ++i) game->GenerateNextTile();
    EXPECT_EQ(game->diamondDropped, 0);
}

TEST_F(KeyrunGamePlayTest, PickedBonusTilesPayTheProfile) {
    const std::string assets = engine::Paths::MakeTempFolder("keyrun-run-assets");
    engine::Resources::SetSearchPaths({assets});
    // Called for its side effect: it puts the environment and the configuration in place before
    // the bus, the game manager and the profile are brought up.
    Configs();
    Nuvo::Utils::MessageBus::MessageBus::Instance()->Initialize();
    GameManager::Instance()->LoadGameConfigDataFromLocal();
    auto* profile = Nuvo::Keyrun::ProfileHelper::Instance();
    profile->Initialize(nullptr);
    bool loaded = false;
    profile->InitializeUserData([&](bool ok) { loaded = ok; });
    ASSERT_TRUE(loaded);
    // The starting balances come from the profile setup, so the checks compare differences and not
    // fixed amounts.
    const int diamonds = profile->CurrentDiamond();
    const int lives = profile->CurrentLife();
    game->ProcessBonusTile(BonusType::Diamond);
    game->ProcessBonusTile(BonusType::Diamond);
    game->ProcessBonusTile(BonusType::Life);
    EXPECT_EQ(profile->CurrentDiamond(), diamonds + 2);
    EXPECT_EQ(profile->CurrentLife(), lives + 1);
    std::error_code ec;
    // The error code overload does not throw, so a folder that cannot be removed does not fail the
    // test.
    std::filesystem::remove_all(assets, ec);
}

// ---- Run states ----

TEST_F(KeyrunGamePlayTest, RunGoesFromStartToGameOverAndScrollsOnlyWhilePlaying) {
    Load(Taps(20));
    EXPECT_EQ(game->currentState, State::Invalid);
    EXPECT_EQ(field.setups, 1);
    // SetUp has already initialized the game; a repeated call must not set up the playfield a
    // second time.
    game->Initialize();
    EXPECT_EQ(field.setups, 1);

    game->PrepareNewGame();
    EXPECT_EQ(game->currentState, State::Initialized);
    EXPECT_TRUE(field.loading);
    // 40 frames are about 0.67 s, enough for the short hint used when the network is unreachable.
    RunFrames(40);
    EXPECT_FALSE(field.loading);
    RunFrames(5);
    EXPECT_EQ(field.scrollFrames, 0);
    // Input is processed before the run starts, because the first touch is what starts it.
    EXPECT_GT(field.inputFrames, 0);

    game->StartGame();
    EXPECT_EQ(game->currentState, State::Playing);
    EXPECT_TRUE(field.gameStarted);
    RunFrames(3);
    EXPECT_EQ(field.scrollFrames, 3);
    EXPECT_FLOAT_EQ(field.lastSpeed, game->currentRunSpeed);

    int overs = 0;
    game->OnGameOver = [&] { ++overs; };
    game->ChangeStatusToGameOver();
    RunFrames(3);
    EXPECT_EQ(field.scrollFrames, 3);
    // Across both steps of the game over, the change of status and the processing of the event,
    // the callback fires once.
    game->ProcessGameOverEvent();
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(game->currentState, State::GameOver);
}

TEST_F(KeyrunGamePlayTest, LoadingHintLastsASecondWhenTheNetworkIsReachable) {
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    Load(Taps(20));
    game->PrepareNewGame();
    RunFrames(45);  // 0.75 s
    EXPECT_TRUE(field.loading);
    // 65 frames in all are about 1.08 s, just past the full second.
    RunFrames(20);
    EXPECT_FALSE(field.loading);
}

TEST_F(KeyrunGamePlayTest, ReviveWaitsInContinueAndRestartsFromTwo) {
    Load(Taps(30), 60 * 3.4f, 60 * 10);  // base speed 3.4, started by a ramp from 2
    game->PrepareNewGame();
    game->StartGame();
    FinishRamp();
    EXPECT_GE(game->currentRunSpeed, 3.4f - 1e-4f);
    game->ChangeStatusToGameOver();
    game->ProcessGameOverEvent();

    int token = 0;
    // The address of an int stands in for a note. It is compared and handed on but must not be
    // dereferenced.
    auto* note = reinterpret_cast<NoteSimple*>(&token);
    game->continueOnNote = note;
    game->ContinueGame(false);
    EXPECT_EQ(game->GetContinueCount(), 1);
    EXPECT_EQ(field.startContinue, note);
    EXPECT_FLOAT_EQ(game->currentRunSpeed, 2.0f);
    // The state changes after a delay and not in the call itself. 35 frames, about 0.58 s, are
    // enough for it to pass.
    EXPECT_EQ(game->currentState, State::GameOver);
    RunFrames(35);
    EXPECT_EQ(game->currentState, State::Continue);
    const int scrolled = field.scrollFrames;
    RunFrames(10);
    EXPECT_EQ(field.scrollFrames, scrolled);  // stands until the touch

    game->StartGame();
    EXPECT_EQ(game->currentState, State::Playing);
    RunFrames(240);  // 4 s of the 5 s climb
    // The climb covers 1.4 in 5 s, so after 4 s the speed should be near 2 + 1.4 * 0.8 = 3.12. The
    // bounds leave room for its steps.
    EXPECT_LT(game->currentRunSpeed, 3.4f);
    EXPECT_GT(game->currentRunSpeed, 2.6f);
    RunFrames(150);
    EXPECT_GE(game->currentRunSpeed, 3.4f - 1e-4f);

    // The next run's start tile does not continue on the revived tile.
    game->PrepareNewGame();
    EXPECT_EQ(field.startContinue, nullptr);
    EXPECT_EQ(game->continueOnNote, nullptr);
    EXPECT_EQ(game->GetContinueCount(), 0);
}

TEST_F(KeyrunGamePlayTest, StartWithinTheContinueDelayStillFallsBackToContinue) {
    Load(Taps(30));
    game->PrepareNewGame();
    game->StartGame();
    game->ChangeStatusToGameOver();
    game->ContinueGame(false);
    RunFrames(10);
    // StartGame leaves the pending delay running. Ten frames before it and thirty after it
    // together outlast the delay, which then moves the playing run back to Continue.
    game->StartGame();
    EXPECT_EQ(game->currentState, State::Playing);
    RunFrames(30);
    EXPECT_EQ(game->currentState, State::Continue);
}

TEST_F(KeyrunGamePlayTest, NewRunDropsAPendingContinue) {
    Load(Taps(30));
    game->PrepareNewGame();
    game->StartGame();
    game->ChangeStatusToGameOver();
    game->ContinueGame(false);
    game->PrepareNewGame();
    // A full second is longer than the continue delay, so a delay left over from the old run would
    // have changed the state by now.
    RunFrames(60);
    EXPECT_EQ(game->currentState, State::Initialized);
}

TEST_F(KeyrunGamePlayTest, AppPauseAndResumeReturnToThePausedStateAndAMovingRunWaitsInContinue) {
    Load(Taps(30));
    game->OnApplicationPause(true);  // before any run: nothing
    EXPECT_EQ(game->currentState, State::Invalid);
    game->OnApplicationPause(false);
    RunFrames(40);
    EXPECT_EQ(game->currentState, State::Invalid);

    // Paused on the loading hint, resumed: the run waits on its start tile again, at once.
    game->PrepareNewGame();
    game->OnApplicationPause(true);
    EXPECT_EQ(game->currentState, State::Paused);
    game->OnApplicationPause(false);
    EXPECT_EQ(game->currentState, State::Initialized);
    // Long enough for a continue delay to end. The state staying put shows that a resume from the
    // loading hint starts no such delay.
    RunFrames(35);
    EXPECT_EQ(game->currentState, State::Initialized);
    game->StartGame();
    EXPECT_EQ(game->currentState, State::Playing);

    // Paused in a revive's continue delay: that delay runs again after the resume.
    game->ChangeStatusToGameOver();
    game->ContinueGame(false);
    game->OnApplicationPause(true);
    // Longer than the whole delay, yet the state holds, because the delay does not count down
    // while the app is paused.
    RunFrames(40);
    EXPECT_EQ(game->currentState, State::Paused);
    game->OnApplicationPause(false);
    RunFrames(20);
    EXPECT_EQ(game->currentState, State::Paused) << "the delay starts again at the resume";
    // 20 frames were too few and 35 are enough, so the full delay is counted from the resume,
    // without the time spent before the pause.
    RunFrames(15);
    EXPECT_EQ(game->currentState, State::Continue);
    game->StartGame();

    // Paused by the app while playing: scrolling and the ramp stop.
    game->IncreaseGameSpeed(game->currentRunSpeed, game->currentRunSpeed * 2, 3, 0.1f);
    // Taken after the ramp is started and before the pause, so that any scrolling during the pause
    // shows as a difference.
    const int scrolled = field.scrollFrames;
    // Here the pause comes through the engine and reaches the game at once, without a direct call
    // of OnApplicationPause.
    engine::Engine::SetPaused(true);
    EXPECT_EQ(game->currentState, State::Paused);
    const float speed = game->currentRunSpeed;
    RunFrames(60);
    EXPECT_EQ(field.scrollFrames, scrolled);
    EXPECT_FLOAT_EQ(game->currentRunSpeed, speed);
    engine::Engine::SetPaused(false);
    // A run that was moving does not move on by itself after a resume: once the delay is over it
    // waits in Continue for a touch.
    RunFrames(40);
    EXPECT_EQ(game->currentState, State::Continue);
}

TEST_F(KeyrunGamePlayTest, ListenModeScoresNothingAndOffersNoRevive) {
    // With a video on offer CanContinue is true before the start, so its later false can be put
    // down to listen mode.
    KeyrunGamePlay::rewardedVideoAvailable = [] { return true; };
    Load(Taps(30), 150);
    game->PrepareNewGame();
    EXPECT_TRUE(game->CanContinue());
    EXPECT_TRUE(game->IsGameAutoPlay()) << "true in every state but AutoPlay";
    game->isListenThisSong = true;
    game->StartGame();
    EXPECT_EQ(game->currentState, State::AutoPlay);
    // PrepareNewGame had set the speed to 2 with a ramp to 2.5, as for a normal run. Starting in
    // listen mode skips that ramp.
    EXPECT_FLOAT_EQ(game->currentRunSpeed, 2.5f);  // full start speed at once
    EXPECT_FALSE(game->CanContinue());
    EXPECT_FALSE(game->IsGameAutoPlay());
    for (int i = 0; i < 20; ++i) Press();
    EXPECT_EQ(Counter::GetQuantity("Score"), 0);
    EXPECT_EQ(game->currentNumStar, 0);
    RunFrames(2);
    EXPECT_EQ(field.scrollFrames, 2);

    int overs = 0;
    game->OnGameOver = [&] { ++overs; };
    // Stopping fires the game over callback by itself; no separate ProcessGameOverEvent call is
    // needed.
    game->StopAutoPlay();
    EXPECT_EQ(game->currentState, State::GameOver);
    EXPECT_EQ(overs, 1);
    EXPECT_TRUE(LogLines().Contains("Interact_With_Menu choice=stop auto play reward=none value=0"));

    // The next run is not in listen mode.
    game->PrepareNewGame();
    EXPECT_FALSE(game->isListenThisSong);
}

TEST_F(KeyrunGamePlayTest, NoReviveWithoutARewardedVideo) {
    Load(Taps(30));
    game->PrepareNewGame();
    EXPECT_FALSE(game->CanContinue());
    Configs().startingPriceToContinue = 3;
    EXPECT_EQ(game->GetPriceForContinuePlaying(), 3);
    // The price depends on the revives already used in this run: 3 for the first and, once
    // ContinueGame has counted one, 9 for the next.
    game->ContinueGame(false);
    EXPECT_EQ(game->GetPriceForContinuePlaying(), 9);
}

}  // namespace
