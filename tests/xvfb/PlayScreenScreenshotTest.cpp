// The play screen in a real window, played with touches: the loading panel of a download, a run, the
// continue popup, the test ad of the revive and a failed download. Pictures go to
// $KEYRUN_SCREENSHOT_DIR (build/screenshots by default).
#include <gtest/gtest.h>

#include <string>

#include "game/play/CountdownView.h"
#include "platform/ui/Widget.h"
#include "tests/game/play/PlayScreenFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/ScriptedPlayer.h"
#include "tests/xvfb/RealWindow.h"

namespace {

using namespace playscreen;
using testsupport::HttpServer;
using testsupport::Reply;
using testsupport::ScriptedPlayer;

class PlayScreenScreenshotTest : public PlayScreenFixture {
protected:
    void SetUp() override {
        fixedScreen_ = false;
        PlayScreenFixture::SetUp();
    }
    void PrepareScreen() override {
        if (!window_.Open("keyrun play screen screenshots")) GTEST_SKIP() << testsupport::RealWindow::NO_WINDOW;
    }
    void TearDown() override {
        if (window_.IsOpen()) {
            RunFrames(1);
            window_.Close();
        }
        PlayScreenFixture::TearDown();
    }

    void Shot(const std::string& name) {
        RunFrames(1);
        ASSERT_TRUE(testsupport::RealWindow::SaveScreenshot(name));
    }

    testsupport::RealWindow window_;
};

TEST_F(PlayScreenScreenshotTest, LoadingRunPopupAdAndDownloadError) {
    VideosReady();
    sdk::AdMediation::SetShowSeconds(3);
    // A best score far ahead: the popup points at the next star instead.
    Nuvo::Keyrun::HighScoreManager::Instance()->UpdateHighScore("ode_to_joy", 1000, Nuvo::Keyrun::ScoreType::Score);

    // A song whose file trickles in: the loading panel with its bar part way.
    HttpServer server;
    const std::string midi = Bytes(MidiBytes("ode_to_joy"));
    ASSERT_FALSE(midi.empty());
    server.Get("/ode.mid", Reply::Ok(midi, "audio/midi").Drip(midi.size() / 8 + 1, 0.15));
    Open(Song("ode_to_joy", "Ode to Joy", 4, server.Url("/ode.mid")));
    ASSERT_TRUE(WaitFor([this] {
        return Current() == Scenes::MainGame && Screen()->progressbar->Value() > 0.3f &&
               Screen()->progressbar->Value() < 0.9f;
    }));
    Shot("play_01_loading.png");
    ASSERT_TRUE(WaitReady());

    // The run: the start tile, a few tiles in time.
    ScriptedPlayer player(*Screen()->playfield, testsupport::RealWindow::Pixels(), Game());
    ASSERT_TRUE(player.WaitStartPressable());
    ASSERT_TRUE(player.TapStart());
    for (int i = 0; i < 6; ++i) ASSERT_NE(player.PressNextAt(), nullptr) << i;
    player.Frames(8);
    Shot("play_02_run.png");

    // A miss ends the run: the continue popup counts down.
    ASSERT_TRUE(player.WaitUntil([this] { return PopupOpen(); }, 60 * 20));
    player.Seconds(1.2);
    Shot("play_03_continue_popup.png");

    // The revive's rewarded video: the test ad over everything.
    TapUi(Popup()->continueButton.Get());
    ASSERT_EQ(sdk::AdMediation::Showing(), sdk::AdMediation::REWARDED_VIDEO);
    player.Seconds(0.5);
    Shot("play_04_test_ad.png");
    ASSERT_TRUE(player.WaitUntil([this] { return !PopupOpen(); }, 60 * 6));
    EXPECT_EQ(Screen()->CurTimesRevivedThisSong(), 1);
    Leave();

    // A download that fails: the message with back and retry.
    server.Get("/gone.mid", Reply::Status(404, "gone"));
    Open(Song("fur_elise", "Fur Elise", 9, server.Url("/gone.mid")));
    ASSERT_TRUE(WaitFor([this] {
        return Current() == Scenes::MainGame && Screen()->CurrentState() == UIState::DownloadError;
    }));
    RunFrames(10);
    Shot("play_05_download_error.png");
}

}  // namespace
