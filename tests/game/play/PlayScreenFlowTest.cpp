// A scripted visit of the play screen, played with touches: a shipped song, a run that ends on a miss,
// the continue popup and a revive by rewarded video, the second end and the result screen; then a song
// downloaded from a loopback server, converted and cached; then a download that fails and is retried.
#include <gtest/gtest.h>

#include "game/play/CountdownView.h"
#include "game/play/LevelLoader.h"
#include "platform/ui/Widget.h"
#include "tests/game/play/PlayScreenFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/ScriptedPlayer.h"

namespace {

using namespace playscreen;
using testsupport::HttpServer;
using testsupport::Reply;
using testsupport::ScriptedPlayer;

using PlayScreenFlowTest = PlayScreenFixture;

TEST_F(PlayScreenFlowTest, ShippedRunReviveResultThenDownloadedAndFailedSongs) {
    VideosReady();

    // --- A shipped song ---
    Open(Twinkle());
    ASSERT_TRUE(RunUntil([this] { return Current() == Scenes::MainGame; }, 60));
    EXPECT_TRUE(Shown(Screen()->levelLoader.Get()));
    EXPECT_EQ(Lives(), START_LIVES);
    ASSERT_TRUE(WaitReady());
    EXPECT_EQ(Lives(), START_LIVES - 1) << "the life is spent once the tiles are ready";

    ScriptedPlayer player(*Screen()->playfield, {1080, 1920}, Game());
    ASSERT_TRUE(player.WaitStartPressable());
    ASSERT_TRUE(player.TapStart());
    ASSERT_EQ(player.CurrentState(), RunState::Playing);
    for (int i = 0; i < 4; ++i) ASSERT_NE(player.PressNextAt(), nullptr) << i;
    // Nobody presses the next tile: the run ends on the miss and the popup offers a revive.
    ASSERT_TRUE(player.WaitUntil([this] { return PopupOpen(); }, 60 * 20));
    EXPECT_EQ(Game()->CurrentGameState(), RunState::GameOver);
    auto* popup = Popup();
    EXPECT_EQ(popup->countdown->lbCountdown->Text(), "8");
    player.Seconds(1.05);
    EXPECT_EQ(popup->countdown->lbCountdown->Text(), "7") << "the countdown runs";
    EXPECT_FALSE(Screen()->playfield->canTouch);

    // The continue button plays the test ad; watched to the end it revives the run.
    TapUi(popup->continueButton.Get());
    ASSERT_EQ(sdk::AdMediation::Showing(), sdk::AdMediation::REWARDED_VIDEO);
    ASSERT_TRUE(player.WaitUntil([this] { return !PopupOpen(); }, 60 * 5));
    EXPECT_EQ(Screen()->CurTimesRevivedThisSong(), 1);
    EXPECT_TRUE(Screen()->playfield->canTouch);
    ASSERT_TRUE(player.WaitForState(RunState::Continue, 120));
    ASSERT_TRUE(player.TapStart()) << "the start tile waits on the missed tile";
    ASSERT_EQ(player.CurrentState(), RunState::Playing);
    for (int i = 0; i < 2; ++i) ASSERT_NE(player.PressNextAt(), nullptr) << i;

    // The second end: this time the player closes the popup and the result screen is asked for.
    ASSERT_TRUE(player.WaitUntil([this] { return PopupOpen(); }, 60 * 20));
    TapUi(Popup()->closeButton.Get());
    RunFrames(2);
    EXPECT_FALSE(PopupOpen());
    EXPECT_EQ(Current(), Scenes::ResultUI);
    EXPECT_EQ(nav_->CurrentScreen(), "ResultUI");
    auto* data = std::any_cast<MainGameSceneController*>(&RecorderOf("ResultUI")->last);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(*data, Screen());
    EXPECT_EQ(Game()->GetContinueCount(), 1);
    EXPECT_EQ(Lives(), START_LIVES - 1);

    // --- A song whose file comes from the network ---
    HttpServer server;
    server.Get("/twinkle.mid", Reply::Ok(Bytes(MidiBytes("twinkle")), "audio/midi"));
    auto downloaded = Song("twinkle", "Twinkle Twinkle Little Star", 2, server.Url("/twinkle.mid"));
    Open(downloaded);
    ASSERT_TRUE(WaitReady());
    EXPECT_TRUE(std::filesystem::exists(CacheFile("twinkle")));
    EXPECT_EQ(Lives(), START_LIVES - 2);
    const int converted = Game()->GetTotalTitles();
    EXPECT_GT(converted, 10);
    ScriptedPlayer second(*Screen()->playfield, {1080, 1920}, Game());
    ASSERT_TRUE(second.WaitStartPressable());
    ASSERT_TRUE(second.TapStart());
    ASSERT_NE(second.PressNextAt(), nullptr);
    TapUi(Screen()->homeButton.Get());
    EXPECT_EQ(Current(), Scenes::SongList) << "home leaves mid-run";

    // Another song in between, then the downloaded one again: from the caches.
    ASSERT_TRUE(OpenAndWaitReady(Song("ode_to_joy", "Ode to Joy", 1)));
    Leave();
    ASSERT_TRUE(OpenAndWaitReady(downloaded));
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(Game()->GetTotalTitles(), converted);
    EXPECT_EQ(Lives(), START_LIVES - 4);
    Leave();

    // --- A download that fails, then succeeds on retry ---
    server.Get("/late.mid", Reply::Status(500, "busy"));
    Open(Song("fur_elise", "Fur Elise", 7, server.Url("/late.mid")));
    ASSERT_TRUE(WaitFor([this] { return Current() == Scenes::MainGame && Screen()->CurrentState() == UIState::DownloadError; }));
    EXPECT_EQ(Screen()->lbMessage->LocalizationKey(), "er_download_song_failed");
    EXPECT_TRUE(Shown(Screen()->retryButton.Get()));
    EXPECT_EQ(Lives(), START_LIVES - 4);
    server.Get("/late.mid", Reply::Ok(Bytes(MidiBytes("fur_elise")), "audio/midi"));
    TapUi(Screen()->retryButton.Get());
    ASSERT_TRUE(WaitReady());
    EXPECT_EQ(Lives(), START_LIVES - 5);
    EXPECT_TRUE(std::filesystem::exists(CacheFile("fur_elise")));
}

}  // namespace
