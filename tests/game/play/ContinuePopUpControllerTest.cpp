// The continue popup over a prepared run: its lines, the revive by rewarded video, the revive limit,
// the countdown and the ways the run ends.
#include <gtest/gtest.h>

#include "game/ads/AdsManager.h"
#include "game/foundation/VariableUtilities.h"
#include "game/play/Counter.h"
#include "game/play/CountdownView.h"
#include "game/play/RecordView.h"
#include "game/player/HighScoreManager.h"
#include "platform/ui/Localization.h"
#include "tests/game/play/PlayScreenFixture.h"

namespace {

using namespace playscreen;
using ui::Localization;

// Brings every test to a running song with a rewarded video ready and three revives allowed, which
// is the state the popup needs.
class ContinuePopUpControllerTest : public PlayScreenFixture {
protected:
    void SetUp() override {
        PlayScreenFixture::SetUp();
        // Remote configuration without ad settings: the policy's defaults (3 revives a run).
        flight_ = engine::Paths::MakeTempFolder("keyrun-continue-flight");
        std::ofstream(flight_ + "/flight.txt", std::ios::binary)
            << R"({"status":"ok","result":{"flight":0,"summaryData":[]},"timestamp":0})";
        // The temporary folder stands first, so its file is found before any in the asset folders.
        engine::Resources::SetSearchPaths(
            {flight_, engine::Paths::AssetsPath(), engine::Paths::GeneratedAssetsPath()});
        // Reads the configuration again now that the search paths have changed. The check below
        // makes a wrong limit show here and not later as a puzzling button text.
        Vantor::GlobalContext::Flight().ReloadFlightData();
        ASSERT_EQ(AdsManager::Instance()->RVMaxRevivePerSong(), 3);
        VideosReady();
        ASSERT_TRUE(OpenAndWaitReady(Twinkle()));
        Game()->StartGame();
    }
    void TearDown() override {
        // The screens are taken down before their configuration folder is removed.
        PlayScreenFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(flight_, ec);
    }
    // Temporary folder with the configuration file, deleted again in TearDown.
    std::string flight_;
    // The run ends; answers whether the popup opened.
    bool GameOver() {
        // Two frames let the popup open or, when no revive is left, let the result screen take
        // over.
        Game()->ProcessGameOverEvent();
        RunFrames(2);
        return PopupOpen();
    }
    // A watched video from the continue button.
    void WatchVideo() {
        // The assertions in this helper leave only the helper when they fail, so the calling test
        // still goes on. The popup has 240 frames to close after the video, and two more let the
        // revive settle.
        Popup()->ContinueGame();
        ASSERT_TRUE(Popup()->WaitingForVideo());
        ASSERT_TRUE(RunUntil([this] { return !PopupOpen(); }, 60 * 4));
        RunFrames(2);
    }
    // A component that is null counts as hidden, and so does one whose parent is inactive.
    bool Visible(engine::Component* c) const { return c && c->GetGameObject().ActiveInHierarchy(); }
    std::string Encourage() const { return Popup()->lbEncourageMessage->Text(); }
    std::string Supportive() const { return Popup()->lbSupportiveMessage->Text(); }
};

TEST_F(ContinuePopUpControllerTest, LineAboutTheBestScoreOrTheNextStar) {
    // The stored best is what the popup compares with, so a score of 480 is 20 short of it.
    Nuvo::Keyrun::HighScoreManager::Instance()->UpdateHighScore("twinkle", 500, Nuvo::Keyrun::ScoreType::Score);
    // One game over and what the popup has to show for it. An empty text means that its label is
    // hidden, not that it is blank.
    struct Case {
        int best, score, stars, toNext;
        std::string encourage, supportive;
        int starMarks, crownMarks;  // lit marks shown, -1: hidden
    };
    // The expected sentences come from the same table as the popup's, so they hold for whichever
    // language is loaded. The number is placed between two parts.
    const std::string e1 = Localization::Get("pu_continue_encourage1"), e2 = Localization::Get("pu_continue_encourage2");
    const std::string e3 = Localization::Get("pu_continue_encourage3"), e4 = Localization::Get("pu_continue_encourage4");
    const std::string s1 = Localization::Get("pu_continue_supportive1"), s2 = Localization::Get("pu_continue_supportive2");
    const Case cases[] = {
        {500, 480, 0, 30, e1 + "20" + e2, "", -1, -1},   // 20 short of the best, the star further away
        {500, 480, 1, 10, "", s1 + "10" + s2, 2, -1},     // the next star is nearer: its mark
        {500, 480, 3, 10, "", s1 + "10" + s2, -1, 1},     // after three stars the crowns
        {500, 480, 6, 10, "", "", -1, -1},                // past the last crown: nothing more
        {500, 500, 2, 10, e3 + "500" + e4, "", -1, -1},   // the best is reached
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score << ", stars " << c.stars << ", to next " << c.toNext);
        // The counts of the previous run must go first, or the new score and stars would be added
        // to them.
        Counter::Clear();
        Counter::Count(Counter::KeyScore, c.score);
        Counter::Count(Counter::KeyStar, c.stars);
        // Puts the next star toNext tiles ahead: 100 tiles are consumed and its record lies at 100
        // + toNext. With 10 to go the star is nearer than the 20 points to the best, so its line
        // shows; with 30 the best score wins.
        Game()->numTileConsumed = 100;
        Game()->starRecords[static_cast<size_t>(c.stars)] = 100 + c.toNext;
        ASSERT_TRUE(GameOver());
        auto* p = Popup();
        EXPECT_EQ(Visible(p->lbEncourageMessage.Get()), !c.encourage.empty());
        if (!c.encourage.empty()) EXPECT_EQ(Encourage(), c.encourage);
        EXPECT_EQ(Visible(p->lbSupportiveMessage.Get()), !c.supportive.empty());
        if (!c.supportive.empty()) EXPECT_EQ(Supportive(), c.supportive);
        EXPECT_EQ(Visible(p->starView.Get()), c.starMarks >= 0);
        // The mark being played for is lit as well: one star gained shows two lit marks, and three
        // stars gained show the first crown.
        if (c.starMarks >= 0) EXPECT_EQ(p->starView->LitCount(), c.starMarks);
        EXPECT_EQ(Visible(p->crownView.Get()), c.crownMarks >= 0);
        if (c.crownMarks >= 0) EXPECT_EQ(p->crownView->LitCount(), c.crownMarks);
        EXPECT_EQ(p->lbPriceToContinue->Text(), "Watch Ad to Revive! (3)");
        // Closing the popup gives up the revive and ends the run, which leads to the result
        // screen.
        p->Close();
        RunFrames(3);
        ASSERT_EQ(Current(), Scenes::ResultUI);
        // Back to a new run of the same song.
        Open(Twinkle());
        ASSERT_TRUE(WaitReady());
        Game()->StartGame();
    }
}

TEST_F(ContinuePopUpControllerTest, ThreeRevivesThenTheResultScreenWithoutPopup) {
    for (int revive = 0; revive < 3; ++revive) {
        SCOPED_TRACE(revive);
        ASSERT_TRUE(GameOver());
        EXPECT_FALSE(Screen()->playfield->canTouch) << "the popup holds the touches";
        // The number in brackets is what is left before this revive: 3, then 2, then 1.
        EXPECT_EQ(Popup()->lbPriceToContinue->Text(), "Watch Ad to Revive! (" + std::to_string(3 - revive) + ")");
        WatchVideo();
        EXPECT_EQ(Screen()->CurTimesRevivedThisSong(), revive + 1);
        EXPECT_EQ(Game()->GetContinueCount(), revive + 1);
        EXPECT_TRUE(Screen()->playfield->canTouch);
        EXPECT_EQ(Current(), Scenes::MainGame);
        // A revive leaves the run waiting in the Continue state, and it plays on only after
        // StartGame. Without that call the next game over would not come from a running game.
        ASSERT_TRUE(RunUntil([this] { return Game()->CurrentGameState() == RunState::Continue; }, 60));
        Game()->StartGame();
    }
    EXPECT_FALSE(GameOver()) << "the fourth game over has no revive left";
    EXPECT_EQ(Current(), Scenes::ResultUI);
    // The count for the song starts over once the run has ended, while the general revive counter
    // below keeps all three.
    EXPECT_EQ(Screen()->CurTimesRevivedThisSong(), 0);
    EXPECT_EQ(VariableUtilities::ReviveCount, 3);
}

TEST_F(ContinuePopUpControllerTest, CountdownEndsAfterEightSecondsAndOpensTheResultScreen) {
    ASSERT_TRUE(GameOver());
    EXPECT_EQ(Popup()->countdown->lbCountdown->Text(), "8");
    // The extra 0.05 seconds moves the check safely past the third tick, from 8 down to 5.
    Wait(3.05);
    EXPECT_EQ(Popup()->countdown->lbCountdown->Text(), "5");
    // This makes 7.85 seconds, still short of eight. The 0.3 seconds waited next carries it over
    // the end.
    Wait(4.8);
    EXPECT_TRUE(PopupOpen());
    EXPECT_EQ(Current(), Scenes::MainGame);
    Wait(0.3);
    EXPECT_FALSE(PopupOpen());
    EXPECT_EQ(Current(), Scenes::ResultUI);
    EXPECT_EQ(Opens("ResultUI"), 1);
    // The playfield gets its touches back although the run was not revived.
    EXPECT_TRUE(Screen()->playfield->canTouch);
}

TEST_F(ContinuePopUpControllerTest, BackKeyAndCloseEndTheRun) {
    for (bool back : {true, false}) {
        SCOPED_TRACE(back);
        ASSERT_TRUE(GameOver());
        if (back)
            PressBack();
        else
            Popup()->closeButton->Click();
        RunFrames(2);
        EXPECT_FALSE(PopupOpen());
        EXPECT_EQ(Current(), Scenes::ResultUI);
        // The countdown has to stop with the popup, or it could run out later and end the run a
        // second time.
        EXPECT_FALSE(Popup()->countdown->IsCounting());
        Open(Twinkle());
        ASSERT_TRUE(WaitReady());
        Game()->StartGame();
    }
    // One result screen for each way out; a double end would have raised this number.
    EXPECT_EQ(Opens("ResultUI"), 2);
}

TEST_F(ContinuePopUpControllerTest, VideoGoneDisablesTheButtonAndASkippedVideoLeavesThePopup) {
    ASSERT_TRUE(GameOver());
    // The viewer closes the video early: no revive, the popup stays and its countdown goes on.
    sdk::AdMediation::SetBehaviour(sdk::AdMediation::Behaviour::CloseEarly);
    Popup()->ContinueGame();
    ASSERT_TRUE(Popup()->WaitingForVideo());
    const std::string before = Popup()->countdown->lbCountdown->Text();
    Wait(0.5);
    // The text is compared after half a second, as a countdown still running behind the video
    // could use up the viewer's time.
    EXPECT_EQ(Popup()->countdown->lbCountdown->Text(), before) << "the countdown waits for the video";
    ASSERT_TRUE(RunUntil([this] { return !Popup()->WaitingForVideo(); }, 240));
    EXPECT_TRUE(PopupOpen());
    // A video that was not watched to the end costs no revive.
    EXPECT_EQ(Screen()->CurTimesRevivedThisSong(), 0);
    EXPECT_TRUE(Popup()->countdown->IsCounting());

    // No video at all: the button is disabled and nothing else happens.
    sdk::AdMediation::SetBehaviour(sdk::AdMediation::Behaviour::NoFill);
    // The result is not asserted, because a video that is already loaded may stay available. In
    // that case the rest of the test is skipped.
    RunUntil([] { return !sdk::AdMediation::IsRewardedVideoAvailable(); }, 240);
    if (sdk::AdMediation::IsRewardedVideoAvailable()) GTEST_SKIP() << "the network keeps its loaded video";
    Popup()->ContinueGame();
    EXPECT_FALSE(Popup()->WaitingForVideo());
    EXPECT_FALSE(Popup()->continueButton->Interactable());
    EXPECT_TRUE(PopupOpen());
}

TEST_F(ContinuePopUpControllerTest, NoReviveLeftWhenTheLimitDroppedEndsTheRun) {
    ASSERT_TRUE(GameOver());
    // Reaches the limit of 3 while the popup is already open, so the revive that was on offer is
    // gone when the button is pressed.
    Screen()->SetCurTimesRevivedThisSong(3);
    Popup()->ContinueGame();
    RunFrames(2);
    EXPECT_FALSE(PopupOpen()) << "the popup does not stay without a countdown";
    // The press ends the run as a close would, and no video is started.
    EXPECT_EQ(Current(), Scenes::ResultUI);
}

}  // namespace
