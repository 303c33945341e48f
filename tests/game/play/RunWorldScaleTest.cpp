// The run engine's speeds on the real play screen at the app's own scene scale: every shipped song runs
// in the engine's range (0.75 to 3.4 world units a second), songs below the ramp speed (2.0) start at
// their speed, faster ones ease in from 2.0 with a speed ratio that never drops below 0.4. For the
// slowest and the fastest shipped song, the speed, the speed ratio, the field's movement and a tile's
// note timing are checked 0.25 s, 0.5 s and 1 s after the start and after a revive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/play/MidiPlayer.h"
#include "game/play/NoteSimple.h"
#include "platform/engine/BoxCollider2D.h"
#include "platform/engine/Time.h"
#include "tests/game/play/PlayScreenFixture.h"
#include "tests/support/ScriptedPlayer.h"

namespace {

using namespace playscreen;
using Nuvo::Keyrun::InGameUIController;
using Nuvo::Keyrun::TileData;
using testsupport::ScriptedPlayer;

constexpr float RAMP_START = 2.0f;
constexpr float RAMP_STEP_SECONDS = 0.1f;
const double CHECKS[] = {0.25, 0.5, 1.0};

class RunWorldScaleTest : public PlayScreenFixture {
protected:
    void SetUp() override {
        PlayScreenFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Nuvo::Keyrun::GameManager::Instance()->LoadStoreDataFromLocal();
        MidiPlayer::Instance()->Initialize();
        ASSERT_TRUE(RunUntil([] { return MidiPlayer::Instance()->IsInitialized(); }, 600));
    }

    static std::vector<SongDataModelRef> Catalogue() {
        return Nuvo::Keyrun::GameManager::Instance()->StoreData()->listAllSongs;
    }
    static SongDataModelRef CatalogueSong(const std::string& storeID) {
        for (auto& song : Catalogue())
            if (song->storeID == storeID) return song;
        return nullptr;
    }
    InGameUIController& Field() const { return *Screen()->playfield; }
};

// The speed the run should have `t` seconds into a ramp from `from` to `to` over `duration` (constant
// when there is no ramp), and how far off one ramp step may leave it.
struct Expected {
    bool ramp = false;
    float from = 0, to = 0, duration = 0;
    float At(double t) const {
        if (!ramp) return to;
        return std::min(to, from + (to - from) * static_cast<float>(t) / duration);
    }
    float Tolerance() const { return ramp ? 1.5f * (to - from) / duration * RAMP_STEP_SECONDS : 1e-4f; }
};

TEST_F(RunWorldScaleTest, EveryShippedSongRunsInTheEnginesRangeAndEasesInOnlyAboveTheRampSpeed) {
    std::string slowest, fastest;
    float slowestSpeed = 1e9f, fastestSpeed = 0;
    for (const auto& song : Catalogue()) {
        SCOPED_TRACE(song->storeID);
        Nuvo::Keyrun::ProfileHelper::Instance()->SetCurrentLife(START_LIVES);
        ASSERT_TRUE(OpenAndWaitReady(song));
        auto* game = Game();
        const float base = game->baseRunSpeed;
        EXPECT_GE(base, 0.75f);
        EXPECT_LE(base, 3.4f);
        const float start = base * game->SpeedFactor(0, 1);
        if (start < RAMP_START) {
            EXPECT_FALSE(game->isIncreasingSpeed) << "below 2.0: no ramp";
            EXPECT_FLOAT_EQ(game->currentRunSpeed, start);
        } else {
            EXPECT_TRUE(game->isIncreasingSpeed);
            EXPECT_FLOAT_EQ(game->currentRunSpeed, RAMP_START);
            EXPECT_GE(RAMP_START / base * game->speedModifier, 0.4f) << "the ramp's first speed ratio";
        }
        EXPECT_FLOAT_EQ(game->speedRatio, game->speedModifier);

        // The configuration's diamond speed is in the same unit: at 2.0 only runs at 2.0 or more drop
        // diamonds past the song's first pass.
        auto& configs = *Nuvo::Keyrun::GameManager::Instance()->configs;
        configs.speedToDropDiamond = RAMP_START;
        configs.scoreToDropDiamond = 0;
        configs.diamondChance = 1;
        configs.maxDiamondPerGame = 1000;
        game->StartGame();
        for (int i = 0; i < game->GetTotalTitles() + 6; ++i) game->GenerateNextTile();
        EXPECT_EQ(game->diamondDropped > 0, game->currentRunSpeed >= RAMP_START) << game->currentRunSpeed;
        if (song->storeID == "gymnopedie") EXPECT_EQ(game->diamondDropped, 0) << "the slowest song is below 2.0";
        if (song->storeID == "nachtmusik") EXPECT_GT(game->diamondDropped, 0) << "the fastest song is above 2.0";

        if (base < slowestSpeed) slowestSpeed = base, slowest = song->storeID;
        if (base > fastestSpeed) fastestSpeed = base, fastest = song->storeID;
        Leave();
    }
    // The two songs the next test plays.
    EXPECT_EQ(slowest, "gymnopedie");
    EXPECT_EQ(fastest, "nachtmusik");
}

class RunWorldScaleSongTest : public RunWorldScaleTest, public ::testing::WithParamInterface<const char*> {
protected:
    // A tile of the song with a note after its first (or the first tile with one added 0.227 s in).
    TileData ProbeTile() const {
        const auto& tiles = Game()->listTilesData;
        for (const auto& t : tiles)
            if (t.notes.size() > 1 && t.notes.back().timeAppear - t.notes.front().timeAppear > 0.05f) return t;
        TileData t = tiles.front();
        auto later = t.notes.front();
        later.timeAppear += 0.227f;
        t.notes.push_back(later);
        return t;
    }

    // Presses the start tile (after a revive: the tile it sits on) and checks the run 0.25 s, 0.5 s and
    // 1 s later, tapping each next tile as it comes; answers the game time of the start press.
    void CheckEaseIn(ScriptedPlayer& player, const Expected& expected, const char* phase) {
        SCOPED_TRACE(phase);
        auto* game = Game();
        const auto at = player.StartPoint();
        ASSERT_TRUE(at.has_value());
        const int finger = player.Down(*at);
        player.Frames(1);
        ASSERT_EQ(game->CurrentGameState(), RunState::Playing);
        const double t0 = engine::Time::TimeSeconds();
        const float bottom0 = Field().GetBottomPosition();
        player.Up(finger, *at);

        const TileData probe = ProbeTile();
        int tapFinger = 0;
        engine::Vec2 tapAt{};
        for (double check : CHECKS) {
            SCOPED_TRACE(check);
            // Tap each next tile once it is 300 units above the field bottom; frames until `check`.
            while (engine::Time::TimeSeconds() - t0 < check - 1e-6) {
                if (tapFinger) {
                    player.Up(tapFinger, tapAt);
                    tapFinger = 0;
                } else if (auto* tile = player.NextTile(); tile && player.HeightAboveBottom(*tile) <= 300) {
                    if (auto p = player.TouchPoint(*tile)) {
                        tapAt = *p;
                        tapFinger = player.Down(tapAt);
                    }
                }
                player.Frames(1);
                ASSERT_EQ(game->CurrentGameState(), RunState::Playing);
            }
            const double t = engine::Time::TimeSeconds() - t0;
            const float speed = game->currentRunSpeed;
            EXPECT_NEAR(speed, expected.At(t), expected.Tolerance());
            const float ratio = speed / game->baseRunSpeed * game->speedModifier;
            EXPECT_NEAR(game->speedRatio, ratio, 1e-4f);
            EXPECT_GE(game->speedRatio, 0.4f);
            // Touch boxes of the tap tiles on the field are as wide as the lowest speed ratio of this run
            // makes them (322 times the ratio below 1.2): the full 322 without a ramp.
            const float lowestRatio =
                std::min(1.0f, (expected.ramp ? expected.from : expected.to) / game->baseRunSpeed) * game->speedModifier;
            for (auto* tile : Field().ActiveTiles()) {
                auto* note = tile->AsNoteSimple();
                if (!note || !note->box || tile->IsLongNote() || tile->GetFinish()) continue;
                EXPECT_GE(note->box->Size().x, std::min(lowestRatio, 1.2f) * 322 - 0.01f);
            }
            // The field moves at least at the slower of the run's start and its base speed.
            const float slowest = std::min(expected.ramp ? expected.from : expected.to, game->baseRunSpeed);
            EXPECT_GE(Field().GetBottomPosition() - bottom0,
                      0.95f * slowest * static_cast<float>(t) / InGameUIController::WorldScale());

            // A press now sounds each of the tile's notes its offset / the speed ratio after the press:
            // the notes stretch exactly as much as the field is slowed.
            std::vector<std::pair<int, double>> starts;
            MidiPlayer::Instance()->onNoteStart = [&starts](int id, double when) { starts.emplace_back(id, when); };
            Field().playTileNotes(probe, game->GetSpeedRatio());
            MidiPlayer::Instance()->onNoteStart = nullptr;
            ASSERT_EQ(starts.size(), probe.notes.size());
            const double now = engine::Time::TimeSeconds();
            for (std::size_t i = 0; i < starts.size(); ++i) {
                const double offset = probe.notes[i].timeAppear - probe.notes.front().timeAppear + probe.soundDelay;
                EXPECT_NEAR(starts[i].second - now, offset / ratio, 1e-3) << "note " << i;
                EXPECT_LE(starts[i].second - now, offset / 0.4 + 1e-3) << "note " << i;
            }
        }
        if (tapFinger) player.Up(tapFinger, tapAt);
    }
};

TEST_P(RunWorldScaleSongTest, SpeedRatioAndNoteTimingAfterTheStartAndAfterARevive) {
    VideosReady();
    auto song = CatalogueSong(GetParam());
    ASSERT_NE(song, nullptr);
    ASSERT_TRUE(OpenAndWaitReady(song));
    auto* game = Game();
    const float base = game->baseRunSpeed;
    ScriptedPlayer player(Field(), {1080, 1920}, game);
    ASSERT_TRUE(player.WaitStartPressable());

    Expected start;
    start.ramp = base >= RAMP_START;
    start.from = RAMP_START;
    start.to = base;
    start.duration = 3;
    ASSERT_NO_FATAL_FAILURE(CheckEaseIn(player, start, "start"));

    // Presses on until the start ramp is done, then the next tile is missed.
    player.PlayUntil([&] { return !game->isIncreasingSpeed; }, 100);
    ASSERT_FALSE(game->isIncreasingSpeed);
    EXPECT_NEAR(game->currentRunSpeed, base, start.Tolerance());
    const float speedAtMiss = game->currentRunSpeed;
    ASSERT_TRUE(player.WaitUntil([this] { return PopupOpen(); }, 60 * 20));
    TapUi(Popup()->continueButton.Get());
    ASSERT_TRUE(player.WaitUntil([this] { return !PopupOpen(); }, 60 * 5));
    ASSERT_TRUE(player.WaitForState(RunState::Continue, 120));
    ASSERT_EQ(game->GetContinueCount(), 1);

    // A run above the revive speed climbs back from 2.0 over 5 s; a slower one keeps its speed.
    Expected revive;
    revive.ramp = speedAtMiss > RAMP_START;
    revive.from = RAMP_START;
    revive.to = revive.ramp ? std::min(game->targetSpeed, game->maxRunSpeed) : speedAtMiss;
    revive.duration = 5;
    ASSERT_NO_FATAL_FAILURE(CheckEaseIn(player, revive, "revive"));
}

INSTANTIATE_TEST_SUITE_P(SlowestAndFastest, RunWorldScaleSongTest, ::testing::Values("gymnopedie", "nachtmusik"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
