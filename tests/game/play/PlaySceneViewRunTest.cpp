// The HUD driven by the run engine: what a run's reset, scores, stars and crowns and listen mode
// show on it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "game/play/InfoTile.h"
#include "game/play/KeyrunGamePlay.h"
#include "game/play/ParticleLayer.h"
#include "game/play/PlaySceneView.h"
#include "game/play/RecordView.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using Nuvo::Keyrun::KeyrunGamePlay;
using Nuvo::Keyrun::LevelDataModel;
using Nuvo::Keyrun::PlacedTile;
using Nuvo::Keyrun::PlaySceneView;
using Nuvo::Keyrun::RecordRow;
using Nuvo::Keyrun::RunParticles;
using Nuvo::Keyrun::SongDataModel;
using Nuvo::Keyrun::TileData;
using Nuvo::Keyrun::TileType;

// A playfield that places nothing visible.
class QuietPlayfield : public Nuvo::Keyrun::RunPlayfield {
public:
    void Setup(KeyrunGamePlay*) override {}
    // Forgets the last tile, so GetLastNoteGenerate returns an empty optional until CreateNewNote
    // is called again, as it would on a field with no tiles yet.
    void ResetForNewGame() override { last.reset(); }
    // Records the tile instead of spawning one. Only the newest is kept, since the interface asks
    // for nothing but the last generated tile, and its y is stored with FIX_START_HEIGHT added,
    // not as it was passed in.
    void CreateNewNote(const TileData& data, float, float y, float, int, int column, int height, bool,
                       Nuvo::Keyrun::BonusType) override {
        PlacedTile t;
        t.type = data.type;
        t.startTime = data.startTime;
        t.duration = data.duration;
        t.column = column;
        t.y = y + FIX_START_HEIGHT;
        t.height = height;
        last = t;
    }
    std::optional<PlacedTile> GetLastNoteGenerate() const override { return last; }
    void OnProcessInputControl() override {}
    void ProcessUpdate(float) override {}
    void SetGameStarted(bool) override {}
    void SetStartLoading(bool) override {}
    void ContinueStartTileOn(NoteSimple*) override {}
    void ForgetStartTileContinue() override {}
    std::optional<PlacedTile> last;
};

// Joins a real KeyrunGamePlay to a real PlaySceneView, with only the playfield replaced, so a test
// plays by calling the game and reads the outcome from the view. Both pointers are non-owning: the
// components sit on engine objects, while the playfield is a member of the fixture and outlives
// the test body.
class PlaySceneViewRunTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Set before the view and the game are created, so both come up with the network already
        // reported as unreachable.
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        view = &PlaySceneView::Create(MakeCanvas());
        game = &engine::GameObject::Create("KeyrunGamePlay").AddComponent<KeyrunGamePlay>();
        // The playfield, the view and the seed are all handed over before Initialize. The fixed
        // seed keeps random choices the same from one run to the next.
        game->SetPlayfield(&field);
        game->SetSceneView(view);
        game->SetRandomSeed(3);
        game->Initialize();
        // Three one-second taps: stars at 1, 2 and 3 consumed tiles, crowns at 4, 6 and 9.
        auto song = std::make_shared<SongDataModel>();
        song->name = "Gymnopédie";
        song->storeID = "12";
        // At 60 beats a minute a quarter note lasts one second, and 96 ticks make a quarter, so
        // the 96-tick tiles below last 1 s. That agrees with their duration of 1 and their start
        // times of 0, 1 and 2.
        song->tickPerTile = 96;
        song->speedModifier = 1;
        song->maxBPM = 6000;
        auto level = std::make_shared<LevelDataModel>();
        level->songData = song;
        level->BPM = 60;
        level->tickPerQuarterNote = 96;
        level->denominator = 2;
        game->SetLevelData(level);
        for (int i = 0; i < 3; ++i) {
            TileData t;
            t.type = t.subType = TileType::Normal;
            t.startTime = float(i);
            t.duration = 1;
            t.durationInTicks = 96;
            game->listTilesData.push_back(t);
        }
    }
    // The score goes first, so its star test runs before TileFinished has counted this press. A
    // threshold of one consumed tile is therefore met on the second press, not the first.
    void Press() {
        game->IncreaseAndShowScore(1);
        game->TileFinished();
    }
    // Presses until the star count reaches `stars`, letting every speed ramp end first.
    void PressTo(int stars) {
        // The count runs on from stars into crowns: 3 is the last star, 4 the first crown and 6
        // the third. It is read again before each press, so a target already reached causes no
        // press.
        while (game->currentNumStar < stars) {
            RunUntil([&] { return !game->isIncreasingSpeed; }, 4000, 0.05);
            Press();
        }
    }
    // Reads the active flag and not the alpha, so a row that is still fading out counts as shown.
    bool RowShown(RecordRow row) const { return view->Row(row)->GetGameObject().ActiveSelf(); }
    bool Shown(RunParticles p) const { return view->Particles(p)->GetGameObject().ActiveSelf(); }
    std::string Mood() const { return view->bgAnimator->GetCurrentStateInfo().name; }

    QuietPlayfield field;
    PlaySceneView* view = nullptr;
    KeyrunGamePlay* game = nullptr;
};

// The HUD is dirtied first with a score, lit crowns, snow and a crown mood. Otherwise the checks
// for a cleared HUD would also pass on a view that had just been created.
TEST_F(PlaySceneViewRunTest, NewRunShowsTheSongAndAClearHud) {
    view->ShowScore(99);
    view->ShowRecordRow(RecordRow::Crowns, 2, 0);
    view->SetParticles(RunParticles::Snow, true, -1, true);
    view->SetBackgroundTrigger("ThirdCrown");
    // Gives the backdrop time to leave Normal, so that finding Normal later shows a real return.
    RunFrames(60);

    game->PrepareNewGame();
    RunFrames(60);
    EXPECT_EQ(view->lbScoreDisplay->Text(), "0");
    EXPECT_FALSE(RowShown(RecordRow::Crowns));
    EXPECT_EQ(view->Row(RecordRow::Crowns)->LitCount(), 0);
    EXPECT_FALSE(Shown(RunParticles::Snow));
    EXPECT_EQ(Mood(), "Normal");
    EXPECT_EQ(view->infoTile->lbSongTitle->Text(), "Gymnopédie");
    EXPECT_EQ(view->infoTile->lbHighScore->Text(), "0") << "no best score yet";
    EXPECT_TRUE(view->tilesContainer->ActiveSelf()) << "waiting for the first touch";
    // The start comes after the other checks, which shows that PrepareNewGame alone does the
    // clearing and that the waiting tiles go away only with StartGame.
    game->StartGame();
    EXPECT_FALSE(view->tilesContainer->ActiveSelf());
}

TEST_F(PlaySceneViewRunTest, StarsAndCrownsLightTheRowsWarmTheBackdropAndEndInEndless) {
    game->PrepareNewGame();
    game->StartGame();
    Press();
    EXPECT_EQ(view->lbScoreDisplay->Text(), "1");
    EXPECT_FALSE(RowShown(RecordRow::Stars)) << "a press counts towards the next score's star test";
    Press();
    EXPECT_EQ(view->lbScoreDisplay->Text(), "2");
    EXPECT_TRUE(RowShown(RecordRow::Stars));
    EXPECT_EQ(view->Row(RecordRow::Stars)->LitCount(), 1);
    EXPECT_TRUE(Shown(RunParticles::StarDust));
    // The limit grows by ten a star here: 10 with one star lit, 30 with three.
    EXPECT_EQ(view->Particles(RunParticles::StarDust)->Emitter().Settings().maxParticles, 10);
    RunFrames(50, 0.02);
    EXPECT_EQ(Mood(), "FirstStar");
    RunFrames(50, 0.02);  // 2 s after the star: the row has faded out
    EXPECT_FALSE(RowShown(RecordRow::Stars));

    PressTo(3);
    EXPECT_EQ(view->Row(RecordRow::Stars)->LitCount(), 3);
    EXPECT_EQ(view->Particles(RunParticles::StarDust)->Emitter().Settings().maxParticles, 30);
    PressTo(4);
    EXPECT_TRUE(RowShown(RecordRow::Crowns));
    EXPECT_EQ(view->Row(RecordRow::Crowns)->LitCount(), 1);
    EXPECT_TRUE(view->Particles(RunParticles::Snow)->Emitter().IsPlaying());
    PressTo(6);
    EXPECT_EQ(view->Row(RecordRow::Crowns)->LitCount(), 3);
    EXPECT_TRUE(view->endlessLabel->ActiveSelf());
    // 100 frames of 0.02 s make 2 s, enough to outlast both the label's 1.25 s and the crown row's
    // fade.
    RunFrames(100, 0.02);
    EXPECT_EQ(Mood(), "ThirdCrown");
    EXPECT_FALSE(view->endlessLabel->ActiveSelf()) << "hidden again 1.25 s later";
    EXPECT_FALSE(RowShown(RecordRow::Crowns));
}

TEST_F(PlaySceneViewRunTest, ListenModeShowsItsLookAndTheStopButtonEndsTheRun) {
    int overs = 0;
    game->OnGameOver = [&overs] { ++overs; };
    // The view only reports the tap through this callback; ending the run is up to whoever sets
    // it, here the game.
    view->onStopAutoPlay = [this] { game->StopAutoPlay(); };
    game->PrepareNewGame();
    // Set after PrepareNewGame and before StartGame, so the run is already a listening one when it
    // starts.
    game->isListenThisSong = true;
    game->StartGame();
    EXPECT_TRUE(Shown(RunParticles::Bubble));
    EXPECT_TRUE(Shown(RunParticles::Snow));
    EXPECT_TRUE(view->btnStopAutoPlay->GetGameObject().ActiveSelf());
    // Particles and the button switch on at once, but the mood is reached over several frames.
    RunFrames(60);
    EXPECT_EQ(Mood(), "SecondCrown");
    Tap(CentreOf(*ui::Widget::Of(view->btnStopAutoPlay->GetGameObject())));
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(game->currentState, KeyrunGamePlay::GameState::GameOver);
}

}  // namespace
