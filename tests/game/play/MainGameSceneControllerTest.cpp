// The play screen's load pipeline: shipped tiles, the same-song shortcut, downloads with their errors,
// the tile cache, lives, the back key and the end of a run.
#include <gtest/gtest.h>

#include "game/foundation/AssetDownloader.h"
#include "game/foundation/VariableUtilities.h"
#include "game/play/LevelLoader.h"
#include "game/play/SaveBinarySongDataSystem.h"
#include "tests/game/play/PlayScreenFixture.h"
#include "platform/engine/WebRequest.h"
#include "tests/support/HttpServer.h"

namespace {

using namespace playscreen;
using testsupport::HttpServer;
using testsupport::Reply;

// The helpers dereference Screen() without a check, so they may be called only once the play
// screen exists. Message answers the localization key, which keeps the checks independent of the
// language.
class MainGameSceneControllerTest : public PlayScreenFixture {
protected:
    std::string Message() const { return Screen()->lbMessage->LocalizationKey(); }
    // True only with both buttons visible; one hidden button is enough to make it false.
    bool ErrorButtonsShown() const { return Shown(Screen()->backButton.Get()) && Shown(Screen()->retryButton.Get()); }
    bool LoadingShown() const { return Shown(Screen()->levelLoader.Get()); }
};

TEST_F(MainGameSceneControllerTest, ShippedSongSpendsOneLifeOnceItsTilesAreSet) {
    Open(Twinkle());
    Wait(0.35);  // the play-scene sequence's delay
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(Screen()->lbSongName->Text(), "Twinkle Twinkle Little Star");
    EXPECT_EQ(Screen()->CurrentState(), UIState::Downloading);
    EXPECT_EQ(Message(), "maingame_preparing") << "shipped tiles are prepared, not downloaded";
    EXPECT_TRUE(LoadingShown());
    EXPECT_TRUE(Shown(Screen()->progressbar.Get()));
    EXPECT_FALSE(ErrorButtonsShown());
    EXPECT_EQ(Lives(), START_LIVES) << "no life before the tiles are ready";

    // The life is taken between the check above and this point, when the run becomes ready.
    ASSERT_TRUE(WaitReady(5));
    EXPECT_EQ(Lives(), START_LIVES - 1);
    EXPECT_EQ(Game()->GetTotalTitles(), 42) << "the shipped tile list";
    EXPECT_EQ(Game()->CurrentGameState(), RunState::Initialized);
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(Screen()->playfield->gameStarted);
    EXPECT_EQ(Screen()->CurTimesRevivedThisSong(), 0);
    // Further frames would reveal a second charge made by a later update.
    RunFrames(30);
    EXPECT_EQ(Lives(), START_LIVES - 1) << "one life per opening";
}

TEST_F(MainGameSceneControllerTest, ReplayingTheSameSongTakesTheShortcutAndSpendsALife) {
    ASSERT_TRUE(OpenAndWaitReady(Twinkle()));
    Leave();
    ASSERT_EQ(Current(), Scenes::SongList);

    // The song list makes a new level record for the same song.
    Open(Twinkle(), std::string("replay"));
    Wait(0.3);
    RunUntil([this] { return Current() == Scenes::MainGame; }, 10);
    EXPECT_EQ(Screen()->CurrentState(), UIState::TransitioningToGamePlay) << "no loading step";
    // One life for the first opening and one for the replay: the shortcut skips the loading, not
    // the price.
    EXPECT_EQ(Lives(), START_LIVES - 2);
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(Game()->GetTotalTitles(), 42);
    EXPECT_TRUE(Screen()->command.empty()) << "the data text is cleared once handled";

    // "continue" resumes a paused run.
    Game()->StartGame();
    Game()->PauseGame();
    // The word arrives through the same data entry as an opening, but here it has to act on the
    // paused run instead of loading a song.
    Screen()->OnData(std::string("continue"));
    RunUntil([this] { return Game()->CurrentGameState() == RunState::Continue; }, 60);
    EXPECT_EQ(Game()->CurrentGameState(), RunState::Continue);
    EXPECT_EQ(Game()->GetContinueCount(), 0) << "a resume is not a revive";
}

// The hint joins the list after the first opening, so the hiding seen here belongs to the second
// one. It must still be visible when the scene becomes current and be gone 0.12 later.
TEST_F(MainGameSceneControllerTest, ListedObjectsAreHiddenShortlyAfterEachOpening) {
    ASSERT_TRUE(OpenAndWaitReady(Twinkle()));
    auto& hint = engine::GameObject::Create("Hint", &Screen()->GetGameObject());
    Screen()->listToDisable.push_back(&hint);
    Leave();
    // Switched on again explicitly, so that the later hidden state can come only from the new
    // opening.
    hint.SetActive(true);
    Open(Twinkle());
    ASSERT_TRUE(RunUntil([this] { return Current() == Scenes::MainGame; }, 60));
    EXPECT_TRUE(hint.ActiveSelf());
    Wait(0.12);
    EXPECT_FALSE(hint.ActiveSelf());
}

// Two songs with equal titles but different IDs. Tile counts tell them apart: 42 for the first, 57
// for the second, so reusing the old level would show up as 42.
TEST_F(MainGameSceneControllerTest, ASongThatOnlySharesTheNameIsLoadedAfresh) {
    ASSERT_TRUE(OpenAndWaitReady(Twinkle()));
    Leave();
    // Another catalogue song with the same title.
    Open(Song("ode_to_joy", "Twinkle Twinkle Little Star", 1));
    Wait(0.35);
    EXPECT_EQ(Screen()->CurrentState(), UIState::Downloading);
    ASSERT_TRUE(WaitReady(5));
    EXPECT_EQ(Game()->GetTotalTitles(), 57) << "its own tiles, not the last song's";
    EXPECT_EQ(Lives(), START_LIVES - 2);
}

// Follows one song through three stages: download and conversion, then a different song, then a
// load from the tile cache. Version 2 is what makes the loader pass over the shipped tiles.
TEST_F(MainGameSceneControllerTest, OlderShippedTilesAreIgnoredAndTheSongIsDownloadedConvertedAndCached) {
    HttpServer server;
    server.Get("/twinkle.mid", Reply::Ok(Bytes(MidiBytes("twinkle")), "audio/midi"));
    auto song = Song("twinkle", "Twinkle Twinkle Little Star", 2, server.Url("/twinkle.mid"));
    ASSERT_FALSE(std::filesystem::exists(CacheFile("twinkle")));

    ASSERT_TRUE(OpenAndWaitReady(song));
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(Lives(), START_LIVES - 1);
    // A loose lower bound, as the exact count depends on the conversion. It also matters below,
    // where cutting the list to 5 has to shorten it.
    EXPECT_GT(Game()->GetTotalTitles(), 10);
    EXPECT_TRUE(std::filesystem::exists(CacheFile("twinkle"))) << "the converted tiles are cached";
    EXPECT_EQ(Game()->CachedLevelData()->songData->version, 2);
    // The parsed song became the session's current level, with sorted notes.
    auto level = Nuvo::Keyrun::GameManager::Instance()->sessionData->currentLevel;
    ASSERT_FALSE(level->noteData.empty());
    // Neighbours may be equal, because notes of a chord share a start time.
    for (size_t i = 1; i < level->noteData.size(); ++i)
        ASSERT_LE(level->noteData[i - 1].timeAppear, level->noteData[i].timeAppear);

    // A mark in the cache shows that the next load reads it instead of converting.
    auto cached = Nuvo::Keyrun::SaveBinarySongDataSystem::LoadTileData("twinkle");
    ASSERT_NE(cached, nullptr);
    // Five tiles is a count the conversion does not give, so finding 5 later proves that the cache
    // file was read.
    cached->titledata.resize(5);
    ASSERT_TRUE(Nuvo::Keyrun::SaveBinarySongDataSystem::SaveTileData(*cached, "twinkle"));
    Leave();
    // Another song in between makes the last song a different one. Without it the next opening
    // would take the same-song shortcut and never touch the cache.
    ASSERT_TRUE(OpenAndWaitReady(Song("ode_to_joy", "Ode to Joy", 1)));
    Leave();
    ASSERT_TRUE(OpenAndWaitReady(song));
    EXPECT_EQ(Game()->GetTotalTitles(), 5);
    EXPECT_EQ(server.RequestCount(), 1u) << "the downloaded file is cached too";
    // Three completed openings, three lives; where the tiles came from makes no difference.
    EXPECT_EQ(Lives(), START_LIVES - 3);
}

TEST_F(MainGameSceneControllerTest, LeavingWhileTheTilesAreMadeSpendsNothing) {
    HttpServer server;
    server.Get("/twinkle.mid", Reply::Ok(Bytes(MidiBytes("twinkle")), "audio/midi"));
    auto song = Song("twinkle", "Twinkle Twinkle Little Star", 2, server.Url("/twinkle.mid"));
    Open(song);
    // Waits for the parsing state, so that the screen is left after the download but before the
    // tiles are finished.
    ASSERT_TRUE(WaitFor([this] {
        return Current() == Scenes::MainGame && Screen()->CurrentState() == UIState::ParsingLevelData;
    }));
    Screen()->OnHomeButtonClicked();
    // Gives conversion work still under way time to finish. Its result must neither start the run
    // nor take a life.
    RunFrames(30);
    EXPECT_EQ(Current(), Scenes::SongList);
    EXPECT_EQ(Lives(), START_LIVES);
    EXPECT_NE(Screen()->CurrentState(), UIState::TransitioningToGamePlay);

    // Back on the song: one life for the run that starts.
    ASSERT_TRUE(OpenAndWaitReady(song));
    EXPECT_EQ(Lives(), START_LIVES - 1);
}

TEST_F(MainGameSceneControllerTest, DownloadErrorShowsRetryAndRetryLoadsAgain) {
    HttpServer server;
    server.Get("/song.mid", Reply::Status(404, "gone"));
    Open(Song("twinkle", "Twinkle", 3, server.Url("/song.mid")));
    // Screen() is null until the play scene has opened, so it is tested before its state is read.
    ASSERT_TRUE(WaitFor([this] { return Screen() && Screen()->CurrentState() == UIState::DownloadError; }));
    EXPECT_EQ(Message(), "er_download_song_failed");
    EXPECT_TRUE(ErrorButtonsShown());
    EXPECT_FALSE(Shown(Screen()->progressbar.Get()));
    // The loading panel stays up in the error state; just the progress bar gives way to the
    // buttons.
    EXPECT_TRUE(LoadingShown());
    EXPECT_EQ(Lives(), START_LIVES) << "a failed download costs nothing";
    EXPECT_TRUE(LogLines().Contains("Song download failed with error: "));

    // Registers a new reply for the same path, so the retry of the unchanged song now succeeds.
    server.Get("/song.mid", Reply::Ok(Bytes(MidiBytes("twinkle")), "audio/midi"));
    Screen()->retryButton->Click();
    RunFrames(1);
    EXPECT_EQ(Screen()->CurrentState(), UIState::Downloading);
    EXPECT_FALSE(ErrorButtonsShown());
    ASSERT_TRUE(WaitReady());
    // The failed try and the retry together cost one life.
    EXPECT_EQ(Lives(), START_LIVES - 1);
    EXPECT_GT(Game()->GetTotalTitles(), 10);
}

TEST_F(MainGameSceneControllerTest, UnreadableSongShowsItsErrorAndBackLeavesToTheSongList) {
    HttpServer server;
    // The transfer itself succeeds and the content is what fails, which separates the parse error
    // from the download error.
    server.Get("/song.mid", Reply::Ok("this is not a MIDI file", "audio/midi"));
    Open(Song("twinkle", "Twinkle", 3, server.Url("/song.mid")));
    ASSERT_TRUE(WaitFor([this] { return Screen() && Screen()->CurrentState() == UIState::ParseError; }));
    EXPECT_EQ(Message(), "er_parse_song_failed");
    EXPECT_TRUE(ErrorButtonsShown());
    EXPECT_FALSE(Shown(Screen()->progressbar.Get()));
    EXPECT_EQ(Lives(), START_LIVES);

    Screen()->backButton->Click();
    RunFrames(2);
    EXPECT_EQ(Current(), Scenes::SongList);
    EXPECT_EQ(Opens("SongList"), 1);

    // The unreadable copy is not kept: the next try fetches the file again.
    server.Get("/song.mid", Reply::Ok(Bytes(MidiBytes("twinkle")), "audio/midi"));
    Open(Song("twinkle", "Twinkle", 3, server.Url("/song.mid")));
    ASSERT_TRUE(WaitReady());
    // ID, version and URL are the same in both tries, so a kept copy would have answered the
    // second one and left the count at 1.
    EXPECT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(Lives(), START_LIVES - 1);
}

// Tries the back key in three phases: while tiles load, while the ready run waits for its start
// tile, and while the run moves. The first two leave the screen, the last must change nothing.
TEST_F(MainGameSceneControllerTest, BackKeyLeavesWhileLoadingAndWaitingButNotDuringARun) {
    Open(Twinkle());
    Wait(0.35);
    ASSERT_EQ(Current(), Scenes::MainGame);
    PressBack();
    EXPECT_EQ(Current(), Scenes::SongList) << "loading: back leaves";
    RunFrames(60);
    EXPECT_EQ(Lives(), START_LIVES) << "the load of a left screen spends nothing";

    ASSERT_TRUE(OpenAndWaitReady(Twinkle()));
    PressBack();
    EXPECT_EQ(Current(), Scenes::SongList) << "waiting on the start tile: back leaves";

    ASSERT_TRUE(OpenAndWaitReady(Twinkle()));
    Game()->StartGame();
    ASSERT_EQ(Game()->CurrentGameState(), RunState::Playing);
    PressBack();
    EXPECT_EQ(Current(), Scenes::MainGame) << "a moving run is kept";
    EXPECT_EQ(Game()->CurrentGameState(), RunState::Playing);
}

TEST_F(MainGameSceneControllerTest, GameOverWithoutAVideoGoesToTheResultScreenWithTheController) {
    ASSERT_TRUE(OpenAndWaitReady(Twinkle()));
    Game()->StartGame();
    // An arbitrary speed that differs from 1, so that finding it again in LastSongCurrentRunSpeed
    // shows it was copied from this run.
    Game()->currentRunSpeed = 1.5f;
    Game()->ProcessGameOverEvent();
    RunFrames(2);
    EXPECT_FALSE(PopupOpen());
    EXPECT_EQ(Current(), Scenes::ResultUI);
    // The pointer form of any_cast gives null unless the payload is exactly a
    // MainGameSceneController pointer, so the test fails cleanly on another type.
    auto* data = std::any_cast<MainGameSceneController*>(&RecorderOf("ResultUI")->last);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(*data, Screen());
    EXPECT_FLOAT_EQ(VariableUtilities::LastSongCurrentRunSpeed, 1.5f);
    EXPECT_EQ(VariableUtilities::ReviveCount, 0);
    EXPECT_FALSE(Screen()->playfield->gameStarted);
}

TEST_F(MainGameSceneControllerTest, ListenModeRunEndsWithoutThePopup) {
    // With videos available, a missing popup can be put down to listen mode and not to the lack of
    // a video.
    VideosReady();
    ASSERT_TRUE(OpenAndWaitReady(Twinkle()));
    // The result of this wait is not checked here; the assertion after it fails if the button
    // never appeared.
    RunUntil([this] { return Screen()->listenButton->ActiveSelf(); }, 120);
    ASSERT_TRUE(Screen()->listenButton->ActiveSelf()) << "offered while the start tile waits";
    Screen()->OnListenButtonClicked();
    RunFrames(1);
    EXPECT_EQ(Game()->CurrentGameState(), RunState::AutoPlay);
    EXPECT_FALSE(Screen()->listenButton->ActiveSelf());
    Game()->StopAutoPlay();
    RunFrames(2);
    EXPECT_FALSE(PopupOpen());
    EXPECT_EQ(Current(), Scenes::ResultUI);
}

}  // namespace

// This test stands outside the unnamed namespace, but the fixture and the using declarations in it
// remain visible throughout this source file.
TEST_F(MainGameSceneControllerTest, AnEndlessSongStopsAtItsLimitAndShowsTheDownloadError) {
    // 256 * 1024 is the 262144 that the logged error has to name.
    AssetDownloader::SetLimitsOverride(AssetDownloader::Limits{256 * 1024, 60});
    HttpServer server;
    // The body is 32 times the limit and is sent in 32 KiB pieces, so the ninth piece crosses it.
    // A chunked reply carries no Content-Length, which means the size can be noticed only while
    // data arrives.
    server.Get("/endless.mid", Reply::Ok(std::string(8 * 1024 * 1024, 'e'), "audio/midi").Drip(32 * 1024, 0.001).Chunked());
    Open(Song("twinkle", "Twinkle", 3, server.Url("/endless.mid")));
    ASSERT_TRUE(WaitFor([this] { return Screen() && Screen()->CurrentState() == UIState::DownloadError; }));
    EXPECT_EQ(Message(), "er_download_song_failed");
    EXPECT_TRUE(ErrorButtonsShown());
    EXPECT_TRUE(LogLines().Contains("Song download failed with error: The reply is larger than 262144 bytes"));
    // The transfer must have been stopped, not left running behind the error screen.
    EXPECT_EQ(engine::WebRequest::ActiveCount(), 0u);
    EXPECT_EQ(Lives(), START_LIVES);
}

TEST_F(MainGameSceneControllerTest, LeavingWhileTheSongDownloadsAbortsTheTransfer) {
    HttpServer server;
    // 4 MiB in 1024-byte pieces, 0.01 s apart, takes about 41 s, so the transfer is still going
    // when the screen is left.
    server.Get("/slow.mid", Reply::Ok(std::string(4 * 1024 * 1024, 's'), "audio/midi").Drip(1024, 0.01));
    Open(Song("twinkle", "Twinkle", 3, server.Url("/slow.mid")));
    ASSERT_TRUE(WaitFor([this] {
        // Requires a running request first; otherwise the zero count after leaving would prove
        // nothing.
        return Screen() && Screen()->CurrentState() == UIState::Downloading && engine::WebRequest::ActiveCount() == 1;
    }));
    Screen()->OnHomeButtonClicked();
    RunFrames(30);
    EXPECT_EQ(Current(), Scenes::SongList);
    EXPECT_EQ(engine::WebRequest::ActiveCount(), 0u) << "nobody waits for the song any more";
    // The aborted file must not leave an entry behind that a later load could take for a finished
    // download.
    EXPECT_TRUE(AssetDownloader::Database().assets.empty());
}
