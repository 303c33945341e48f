// What outlives a run or a visit of the play screen, played through the real play screen with touches:
// game-over sequences and runs left behind, a long tile held through a wrong press, the app paused and
// resumed in each run state, answers of an earlier visit's download, an unreadable tempo, a window
// resize, and what the loading panel and the HUD show.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/play/Counter.h"
#include "game/play/LevelLoader.h"
#include "game/play/PlaySceneView.h"
#include "platform/engine/Engine.h"
#include "platform/midi/MidiWriter.h"
#include "tests/game/play/PlayScreenFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/ScriptedPlayer.h"

namespace {

using namespace playscreen;
using testsupport::HttpServer;
using testsupport::Reply;
using testsupport::ScriptedPlayer;

class RunLifetimeTest : public PlayScreenFixture {
protected:
    static constexpr engine::Vec2 SCREEN{1080, 1920};

    ScriptedPlayer Player(engine::Vec2 screen = SCREEN) { return ScriptedPlayer(*Screen()->playfield, screen, Game()); }
    // A shipped song's run, started on its start tile with `pressed` tiles played.
    void StartRun(ScriptedPlayer& player, int pressed) {
        ASSERT_TRUE(player.WaitStartPressable());
        ASSERT_TRUE(player.TapStart());
        ASSERT_EQ(player.CurrentState(), RunState::Playing);
        for (int i = 0; i < pressed; ++i) ASSERT_NE(player.PressNextAt(), nullptr) << i;
    }
    bool ErrorButtonsShown() const { return Shown(Screen()->backButton.Get()) || Shown(Screen()->retryButton.Get()); }
    static int Score() { return Counter::GetQuantity(Counter::KeyScore); }
};

// Leaving within a game-over sequence, or while a run moves, ends that run for good: nothing of it
// opens the result screen or the popup over the next song's visit.
TEST_F(RunLifetimeTest, ARunLeftBehindNeverEndsIntoTheNextVisit) {
    struct Case {
        const char* name;
        bool wrongPress;  // else the run is left while it moves
        bool inSequence;
    };
    const Case cases[] = {{"left in the missed-tile sequence", false, true},
                          {"left in the wrong-press sequence", true, true},
                          {"left while the run moves", false, false}};
    HttpServer server;
    server.Get("/gone.mid", Reply::Status(404, "gone"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenAndWaitReady(Twinkle()));
        auto player = Player();
        StartRun(player, 2);
        if (c.inSequence) {
            if (c.wrongPress) {
                ASSERT_TRUE(player.TapWrongColumn());
            } else {
                ASSERT_TRUE(player.WaitForState(RunState::GameOver, 60 * 20));
            }
            player.Seconds(0.3);
            ASSERT_TRUE(Screen()->playfield->GameOverSequenceRunning());
        }
        const int resultsBefore = Opens("ResultUI");
        Leave();
        EXPECT_FALSE(Screen()->playfield->GameOverSequenceRunning()) << "the sequence stops with the screen";

        // The next visit: a song whose download fails keeps the screen on its error for a while.
        Open(Song("gone", "Gone", 1, server.Url("/gone.mid")));
        ASSERT_TRUE(WaitFor([this] { return Screen()->CurrentState() == UIState::DownloadError; }));
        Wait(6);
        EXPECT_EQ(Opens("ResultUI"), resultsBefore) << "no result of the old run";
        EXPECT_FALSE(PopupOpen());
        EXPECT_EQ(Current(), Scenes::MainGame);
        EXPECT_EQ(Screen()->CurrentState(), UIState::DownloadError);
        Leave();

        // And a shipped song: its run waits on its own start tile.
        ASSERT_TRUE(OpenAndWaitReady(Song("ode_to_joy", "Ode to Joy", 1)));
        Wait(3);
        EXPECT_EQ(Opens("ResultUI"), resultsBefore);
        EXPECT_EQ(Game()->CurrentGameState(), RunState::Initialized);
        EXPECT_EQ(Game()->GetTotalTitles(), 57);
        Leave();
    }
}

// After a wrong press the run is over: a long tile still held neither fills nor pays.
TEST_F(RunLifetimeTest, ALongTileHeldThroughAWrongPressPaysNoMore) {
    ASSERT_TRUE(OpenAndWaitReady(Twinkle()));
    auto player = Player();
    StartRun(player, 0);
    for (int i = 0; i < 40; ++i) {
        auto* next = player.NextTile();
        ASSERT_NE(next, nullptr);
        if (next->IsLongNote() && next->Data().score >= 2) break;
        ASSERT_NE(player.PressNextAt(), nullptr) << i;
    }
    auto* tile = player.NextTile();
    ASSERT_TRUE(tile && tile->IsLongNote() && tile->Data().score >= 2) << "the song has a long tile";
    ASSERT_TRUE(player.WaitTileAt(*tile, 300));
    const auto at = player.TouchPoint(*tile);
    ASSERT_TRUE(at);
    const int finger = player.Down(*at);
    player.Frames(2);
    ASSERT_TRUE(tile->GetFinish());
    const int pressedScore = Score();
    ASSERT_TRUE(player.TapWrongColumn());
    ASSERT_EQ(player.CurrentState(), RunState::GameOver);
    player.Seconds(1.1);  // the finger stays down through the sequence
    EXPECT_FALSE(tile->IsMoveCompleted());
    EXPECT_EQ(Score(), pressedScore);
    player.Up(finger, *at);
    player.Frames(30);
    EXPECT_EQ(Score(), pressedScore);
}

// The app paused and resumed: the run comes back in the state it was paused in; a moving run waits
// for a touch.
TEST_F(RunLifetimeTest, ResumingReturnsTheRunToTheStateItWasPausedIn) {
    struct Case {
        const char* name;
        int pressed;       // -1: paused while the start tile waits
        bool wrongPress;   // paused in the wrong-press sequence
        RunState resumed;  // the state 0.6 s after the resume
    };
    const Case cases[] = {{"waiting on the start tile", -1, false, RunState::Initialized},
                          {"in the game-over sequence", 1, true, RunState::GameOver},
                          {"while the run moves", 1, false, RunState::Continue}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenAndWaitReady(Twinkle()));
        auto player = Player();
        ASSERT_TRUE(player.WaitStartPressable());
        if (c.pressed >= 0) StartRun(player, c.pressed);
        if (c.wrongPress) ASSERT_TRUE(player.TapWrongColumn());
        const int resultsBefore = Opens("ResultUI");

        engine::Engine::SetPaused(true);
        player.Frames(3);
        EXPECT_EQ(player.CurrentState(), RunState::Paused);
        engine::Engine::SetPaused(false);
        player.Seconds(0.6);
        EXPECT_EQ(player.CurrentState(), c.resumed);

        if (c.resumed == RunState::Initialized) {
            EXPECT_TRUE(player.Field().StartTilePressable());
            EXPECT_TRUE(Screen()->listenButton->ActiveSelf()) << "the listen button is offered again";
            // A touch on the background starts nothing; the start tile does.
            const auto background = player.WrongColumnPoint();
            ASSERT_TRUE(background);
            player.TapAt(*background);
            EXPECT_EQ(player.CurrentState(), RunState::Initialized);
            ASSERT_TRUE(player.TapStart());
            EXPECT_EQ(player.CurrentState(), RunState::Playing);
            ASSERT_NE(player.PressNextAt(), nullptr) << "the first tile is there to press";
        } else if (c.resumed == RunState::GameOver) {
            ASSERT_TRUE(Screen()->playfield->GameOverSequenceRunning());
            player.TapAt({SCREEN.x / 2, SCREEN.y / 2});
            EXPECT_EQ(player.CurrentState(), RunState::GameOver) << "no touch restarts an ended run";
            ASSERT_TRUE(player.WaitUntil([&] { return Opens("ResultUI") > resultsBefore; }, 120));
            EXPECT_EQ(Opens("ResultUI"), resultsBefore + 1);
        } else {
            player.TapAt({SCREEN.x / 2, SCREEN.y / 2});
            EXPECT_EQ(player.CurrentState(), RunState::Playing) << "a touch resumes the run";
        }
        Leave();
    }
}

// A download of an earlier visit that lands while another song is open is dropped: nothing is
// converted or cached, no life is spent, the open run stays, and a late error shows nothing.
TEST_F(RunLifetimeTest, AnswersOfAnEarlierVisitsDownloadAreDropped) {
    struct Case {
        const char* name;
        Reply reply;
    };
    const Case cases[] = {{"a late file", Reply::Ok(Bytes(MidiBytes("fur_elise")), "audio/midi").Delay(0.5)},
                          {"a late error", Reply::Status(500, "busy").Delay(0.5)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpServer server;
        server.Get("/late.mid", c.reply);
        Open(Song("late_song", "Late Song", 1, server.Url("/late.mid")));
        ASSERT_TRUE(WaitFor([&] { return server.RequestCount() >= 1; }));
        Leave();
        const int lives = Lives();
        ASSERT_TRUE(OpenAndWaitReady(Twinkle()));
        EXPECT_EQ(Lives(), lives - 1);
        Settle(1.0);  // the late answer arrives now
        EXPECT_EQ(Lives(), lives - 1) << "no second life";
        EXPECT_EQ(Game()->GetTotalTitles(), 42) << "the open song's tiles";
        EXPECT_EQ(Game()->CachedLevelData()->songData->storeID, "twinkle");
        EXPECT_EQ(Screen()->CurrentState(), UIState::TransitioningToGamePlay);
        EXPECT_EQ(Game()->CurrentGameState(), RunState::Initialized);
        EXPECT_FALSE(ErrorButtonsShown());
        EXPECT_FALSE(Shown(Screen()->levelLoader.Get()));
        EXPECT_FALSE(std::filesystem::exists(CacheFile("twinkle"))) << "nothing cached under the open song";
        EXPECT_FALSE(std::filesystem::exists(CacheFile("late_song")));
        Leave();
    }
}

// A downloaded file whose time-signature exponent makes the tempo infinite cannot be read.
TEST_F(RunLifetimeTest, ATempoThatCannotBeComputedIsAnUnreadableSongAndCostsNothing) {
    midi::MidiWriter w(480);
    w.AddTrack();
    w.AddTrack();
    w.AddTempo(0, 0, 500000);
    w.AddTimeSignature(0, 0, 4, 128);
    for (int i = 0; i < 8; ++i) w.AddNote(1, static_cast<uint64_t>(i) * 480, 240, static_cast<uint8_t>(60 + i), 100);
    w.AddNote(0, 0, 480, 60, 100);
    const auto bytes = w.Write();
    HttpServer server;
    server.Get("/huge.mid", Reply::Ok(std::string(bytes.begin(), bytes.end()), "audio/midi"));
    Open(Song("huge_tempo", "Huge Tempo", 1, server.Url("/huge.mid")));
    ASSERT_TRUE(WaitFor([this] { return Screen() && Screen()->CurrentState() == UIState::ParseError; }));
    EXPECT_EQ(Screen()->lbMessage->LocalizationKey(), "er_parse_song_failed");
    Wait(2);
    EXPECT_EQ(Lives(), START_LIVES);
    EXPECT_NE(Game()->CurrentGameState(), RunState::Playing);
    EXPECT_TRUE(LogLines().Contains("time signature denominator 2^128 is out of range"));
}

// After the window changes size, touches land where the player sees the tiles.
TEST_F(RunLifetimeTest, TouchesAfterAWindowResizeAreMappedWithTheNewSize) {
    ASSERT_TRUE(OpenAndWaitReady(Twinkle()));
    const engine::Vec2 resized{540, 960};
    ui::Canvas::SetScreenSize(resized);
    engine::Camera::SetScreenSize(resized);
    RunFrames(1);
    auto player = Player(resized);
    StartRun(player, 3);
    ASSERT_TRUE(player.TapWrongColumn());
    EXPECT_EQ(player.CurrentState(), RunState::GameOver) << "a wrong press in the resized window";
}

// The home button sits in the HUD's band above the field: no touch on a column, however high, leaves the
// run; the button itself still does.
TEST_F(RunLifetimeTest, TheHomeButtonIsClearOfTheColumnsSoATileTapNeverLeavesTheRun) {
    ASSERT_TRUE(OpenAndWaitReady(Twinkle()));
    auto player = Player();
    StartRun(player, 2);
    const engine::Rect field = Screen()->playfield->FieldRectOnScreen();
    const engine::Rect home = ui::Widget::Of(*Screen()->homeButton.Get())->ScreenRect();
    EXPECT_FALSE(home.Overlaps(field)) << "home at y " << home.y << ".." << home.y + home.h << ", field to "
                                       << field.y + field.h;
    EXPECT_GT(field.h, SCREEN.y * 0.85f) << "the field keeps most of the screen";
    // Taps down each column from its top; whatever they press, none leaves the run.
    for (int column = 0; column < 4; ++column)
        for (float below = 10; below <= 600; below += 50) {
            player.TapAt({(static_cast<float>(column) + 0.5f) * SCREEN.x / 4, field.y + field.h - below});
            ASSERT_EQ(Opens("SongList"), 0) << "column " << column << ", " << below << " px under the top";
        }
    RunFrames(120);
    Leave();
    ASSERT_EQ(Opens("SongList"), 1);

    ASSERT_TRUE(OpenAndWaitReady(Twinkle()));
    TapUi(Screen()->homeButton.Get());
    EXPECT_EQ(Current(), Scenes::SongList) << "the button itself leaves";
}

// The loading panel says what happens: a shipped song is prepared, not downloaded.
TEST_F(RunLifetimeTest, TheLoadingPanelSaysWhatHappens) {
    Open(Twinkle());
    ASSERT_TRUE(RunUntil([this] { return Current() == Scenes::MainGame; }, 60));
    std::vector<std::string> keys;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Shown(Screen()->levelLoader.Get())) keys.push_back(Screen()->lbMessage->LocalizationKey());
            return Screen()->CurrentState() == UIState::TransitioningToGamePlay;
        },
        120));
    ASSERT_FALSE(keys.empty());
    for (const auto& key : keys) EXPECT_EQ(key, "maingame_preparing");
    Leave();

    HttpServer server;
    server.Get("/twinkle.mid", Reply::Ok(Bytes(MidiBytes("twinkle")), "audio/midi").Delay(0.3));
    Open(Song("twinkle", "Twinkle Twinkle Little Star", 2, server.Url("/twinkle.mid")));
    ASSERT_TRUE(RunUntil([this] { return Screen()->CurrentState() == UIState::Downloading; }, 60));
    Wait(0.2);
    EXPECT_EQ(Screen()->lbMessage->LocalizationKey(), "maingame_downloading");
    ASSERT_TRUE(WaitReady());
}

// The HUD's diamond counter shows the player's diamonds from the first run on.
TEST_F(RunLifetimeTest, TheDiamondCounterShowsThePlayersDiamondsOnTheFirstRun) {
    Nuvo::Keyrun::ProfileHelper::Instance()->SetCurrentDiamond(25);
    ASSERT_TRUE(OpenAndWaitReady(Twinkle()));
    EXPECT_EQ(Screen()->sceneView->lbDiamondCount->Text(), "25");
    Nuvo::Keyrun::ProfileHelper::Instance()->SetCurrentDiamond(31);
    RunFrames(2);
    EXPECT_EQ(Screen()->sceneView->lbDiamondCount->Text(), "31");
}

}  // namespace
