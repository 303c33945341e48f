#include "game/player/ResultSceneController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "framework/ads/MediationAdapter.h"
#include "game/ads/AdsManager.h"
#include "game/foundation/MessageBus.h"
#include "game/play/Counter.h"
#include "game/play/GameConsts.h"
#include "game/play/LevelDataModel.h"
#include "game/player/GameManager.h"
#include "game/player/GamePlayerPrefs.h"
#include "game/player/GameRecord.h"
#include "game/player/HighScoreManager.h"
#include "game/player/LivesManager.h"
#include "game/player/PlayerLevelManager.h"
#include "game/player/ProfileHelper.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/NewlyUnlockedSongModel.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/screens/SongItemView.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneNavigator.h"
#include "tests/support/SoftwareRenderTarget.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::GameConsts;
using Nuvo::Keyrun::GameManager;
using Nuvo::Keyrun::HighScoreManager;
using Nuvo::Keyrun::NewlyUnlockedSongModel;
using Nuvo::Keyrun::PlayerLevelManager;
using Nuvo::Keyrun::ProfileHelper;
using Nuvo::Keyrun::ResultSceneController;
using Nuvo::Keyrun::SceneManager;
using Nuvo::Keyrun::ScoreType;
using Nuvo::Keyrun::SongDataModel;
using Nuvo::Utils::LivesManager;
using ProjectConstants::SceneNames;
using ProjectConstants::Scenes;
using sdk::AdMediation;

// Any other scene: keeps the record of its last open.
class Holder : public ui::SceneController {
public:
    ui::SceneData last;
    int opens = 0;
    // The data is kept as received, so a test can check its type as well as its value. The count
    // tells one opening from two, which the current scene name alone cannot.
    void OnData(const ui::SceneData& data) override {
        last = data;
        ++opens;
    }
};

// Without a name the song is called after its storeID. levelToUnlock is the player level at which
// the unlocked-songs check may list it.
std::shared_ptr<SongDataModel> Song(const std::string& storeID, int levelToUnlock, const std::string& name = "") {
    auto song = std::make_shared<SongDataModel>();
    song->storeID = storeID;
    song->name = name.empty() ? storeID : name;
    song->levelToUnlock = levelToUnlock;
    return song;
}

class ResultSceneTest : public testsupport::WorldFixture {
protected:
    // The order matters: the environment and the ad adapter come first, then configuration and
    // profile, and after the profile the high scores and lives that read from it. Scenes are
    // registered before the navigator opens any of them.
    void SetUp() override {
        WorldFixture::SetUp();
        assets_ = engine::Paths::MakeTempFolder("keyrun-result-assets");
        engine::Resources::SetSearchPaths({assets_});
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
        // Ads start out unavailable, so a test without AdsFill meets no offer and no interstitial.
        AdMediation::SetBehaviour(AdMediation::Behaviour::NoFill);
        Vantor::MediationAdapter::OnBeforeSceneLoad();
        Nuvo::Utils::MessageBus::MessageBus::Instance()->Initialize();
        auto* gm = GameManager::Instance();
        gm->LoadGameConfigDataFromLocal();
        gm->configs->maxLifeGuestUser = 20;
        ProfileHelper::Instance()->Initialize(nullptr);
        ProfileHelper::Instance()->InitializeUserData(nullptr);
        HighScoreManager::Instance()->Initialize();
        LivesManager::Instance()->Initialize();

        // The session is created only if none exists yet. The result screen finds the played song
        // through its current level.
        if (!gm->sessionData) gm->sessionData = std::make_shared<Nuvo::Keyrun::SessionDataModel>();
        song_ = Song("song.canon", 0, "Canon in D");
        auto level = std::make_shared<Nuvo::Keyrun::LevelDataModel>();
        level->songData = song_;
        gm->sessionData->currentLevel = level;
        // The catalogue holds just the played song, so gaining a level unlocks nothing unless a
        // test adds songs.
        gm->storeData->listAllSongs = {song_};

        for (int id = 1; id < 30; ++id) {
            const std::string name = SceneNames::GetSceneName(static_cast<Scenes>(id));
            if (name == SceneNames::INVALID_SCENE || name == ResultSceneController::SCENE_NAME) continue;
            // name is captured by value, since the callback runs long after this loop step has
            // ended. Each creation replaces the pointer in holders_, so the map refers to the
            // latest instance.
            ui::SceneNavigator::RegisterScene(name, [this, name](GameObject& layer) {
                auto& h = GameObject::Create(name, &layer).AddComponent<Holder>();
                holders_[name] = &h;
                return &h;
            });
        }
        ResultSceneController::RegisterScene();
        nav_ = &GameObject::Create("ScenesManager").AddComponent<ui::SceneNavigator>();
        bar_ = &GameObject::Create("LevelBar").AddComponent<PlayerLevelManager>();
        // One frame lets the navigator and the level bar start before the scene manager is
        // initialized.
        RunFrames(1);
        SceneManager::Instance()->Initialize();

        notes_.clear();
        // Notes are recorded instead of played, so payout sounds can be counted. Those of the
        // level bar are dropped to keep them out of the count.
        ResultSceneController::playNote = [this](int note) { notes_.push_back(note); };
        PlayerLevelManager::playNote = [](int) {};
        // Five lives against a maximum of 20 leaves room for a life to be given back. Both setters
        // run after the profile load, which they need to have any effect.
        ProfileHelper::Instance()->SetCurrentLife(5);
        ProfileHelper::Instance()->SetCurrentDiamond(20);
        Counter::Clear();
        ui::Localization::Load("KEY,English\nmaingame_highscore,Best:\n");
    }
    void TearDown() override {
        WorldFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }

    // Converts seconds to frames at 60 a second. The 0.5 rounds to the nearest frame, so 0.45 s is
    // 27 frames even if the product falls slightly short.
    void Wait(double seconds) { RunFrames(static_cast<int>(seconds * 60 + 0.5)); }
    // Writes a configuration file with a single table row and reloads it. Config("GameConfig",
    // "ScoreToCoins", "50") yields the row text "pk_key=ScoreToCoins;value=50;". The row stays in
    // force for the rest of the test unless another call replaces it.
    void Config(const std::string& table, const std::string& key, const std::string& value) {
        std::ofstream(assets_ + "/flight.txt", std::ios::binary)
            << R"({"status":"ok","result":{"flight":0,"summaryData":[{"dataType":")" << table
            << R"(","dataValue":"pk_key=)" << key << ";value=" << value << R"(;"}]},"timestamp":0})";
        Vantor::GlobalContext::Flight().ReloadFlightData();
    }
    // A run that ended with these counts, then the result screen (again, when it is open).
    ResultSceneController& Show(int score, int stars) {
        // Counters are cleared so that nothing from an earlier run is added. A zero is not counted
        // at all, which leaves its key absent, as after a run that earned nothing.
        Counter::Clear();
        if (score) Counter::Count(Counter::KeyScore, score);
        if (stars) Counter::Count(Counter::KeyStar, stars);
        // An open result screen is left first, so that opening it again is a new visit with new
        // data and not a request for the current screen.
        if (nav_->CurrentScreen() == ResultSceneController::SCENE_NAME) {
            SceneManager::Instance()->OpenScene(Scenes::HomeUI);
            RunFrames(2);
        }
        SceneManager::Instance()->OpenScene(Scenes::ResultUI, std::string("play screen"));
        RunFrames(1);
        // Looked up after every opening, so the reference belongs to the visit just begun.
        auto* result = dynamic_cast<ResultSceneController*>(nav_->FindScene(ResultSceneController::SCENE_NAME));
        EXPECT_NE(result, nullptr);
        EXPECT_EQ(nav_->CurrentScreen(), ResultSceneController::SCENE_NAME);
        return *result;
    }
    int Diamonds() { return ProfileHelper::Instance()->CurrentDiamond(); }
    int Lives() { return ProfileHelper::Instance()->CurrentLife(); }
    int Best(ScoreType type) { return HighScoreManager::Instance()->GetHighScore(song_->storeID, type); }
    // A scene that was never created has no entry and counts as 0 opens. Checking first also
    // avoids adding a null entry to the map.
    int Opens(const std::string& name) { return holders_.count(name) ? holders_[name]->opens : 0; }
    static bool Active(const engine::Ref<GameObject>& object) { return object && object->ActiveSelf(); }
    // A mark counts only if it is both visible and on, so the marks of a hidden row add nothing.
    static int LitMarks(const std::vector<engine::Ref<ui::Toggle>>& marks) {
        int lit = 0;
        for (const auto& m : marks)
            if (m && m->GetGameObject().ActiveSelf() && m->IsOn()) ++lit;
        return lit;
    }
    // The first mark stands for its row: stars and crowns are shown or hidden as a group.
    static bool Shown(const std::vector<engine::Ref<ui::Toggle>>& marks) {
        return !marks.empty() && marks.front() && marks.front()->GetGameObject().ActiveSelf();
    }
    // 40 frames are two thirds of a second.
    void Ready() { RunFrames(40); }  // past the ad network's load delay
    // The switch to Fill takes effect for ads loaded from now on, so the frames have to run before
    // a test relies on an ad being there.
    void AdsFill() {
        AdMediation::SetBehaviour(AdMediation::Behaviour::Fill);
        Ready();
    }
    int Count(int note) const { return static_cast<int>(std::count(notes_.begin(), notes_.end(), note)); }

    std::string assets_;
    std::shared_ptr<SongDataModel> song_;
    ui::SceneNavigator* nav_ = nullptr;
    PlayerLevelManager* bar_ = nullptr;
    std::map<std::string, Holder*> holders_;
    std::vector<int> notes_;
};

TEST_F(ResultSceneTest, StarsAndCrownsFromTheStarCountAndTheHeaderShowsOneKind) {
    struct Case {
        int count, star, crown;
    };
    // The first three counts are stars and the rest are crowns: a count of 5 gives 3 stars and 2
    // crowns. With one crown or more the header shows crowns in place of stars.
    for (const auto& c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{3, 3, 0}, Case{4, 3, 1}, Case{5, 3, 2}, Case{6, 3, 3}}) {
        SCOPED_TRACE(c.count);
        auto& result = Show(100, c.count);
        EXPECT_EQ(result.star, c.star);
        EXPECT_EQ(result.crown, c.crown);
        auto& header = *result.songInfo;
        EXPECT_EQ(header.lbSongTitle->Text(), "Canon in D");
        EXPECT_EQ(Shown(header.crownImages), c.crown > 0);
        EXPECT_EQ(Shown(header.starImages), c.crown == 0);
        EXPECT_EQ(c.crown > 0 ? LitMarks(header.crownImages) : LitMarks(header.starImages),
                  c.crown > 0 ? c.crown : c.star);
    }
}

TEST_F(ResultSceneTest, ScoreCountsUpAfterHalfASecondInWholeNumbers) {
    auto& result = Show(537, 1);
    // Samples three moments: at 0.45 s the count has not begun, at 1.0 s it is part way, and at
    // 1.6 s it has reached 537. stoi in the middle would stop at a decimal point, so the exact
    // text is checked at the two ends.
    Wait(0.45);
    EXPECT_EQ(result.lbScore->Text(), "0");
    Wait(0.55);
    const int shown = std::stoi(result.lbScore->Text());
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 537);
    Wait(0.6);
    EXPECT_EQ(result.lbScore->Text(), "537");
}

TEST_F(ResultSceneTest, StarsAndCrownsAreStoredOnlyWithANewBestAndOnlyUpward) {
    // The first run of a song is a new best, so the label for the old best stays empty and the
    // effect takes its place.
    auto& result = Show(500, 2);
    EXPECT_EQ(Best(ScoreType::Score), 500);
    EXPECT_EQ(Best(ScoreType::Star), 2);
    EXPECT_EQ(result.lbHighScore->Text(), "");
    EXPECT_FALSE(result.animatorBestScoreEffect->GetGameObject().ActiveSelf());
    Wait(2.1);
    EXPECT_TRUE(result.animatorBestScoreEffect->GetGameObject().ActiveSelf());  // the effect, 2 s later

    Show(300, 6);  // more stars, no new best: nothing stored
    EXPECT_EQ(Best(ScoreType::Score), 500);
    EXPECT_EQ(Best(ScoreType::Star), 2);
    EXPECT_EQ(Best(ScoreType::Crown), 0);
    EXPECT_EQ(result.lbHighScore->Text(), "Best: 500");
    Wait(2.1);
    EXPECT_FALSE(result.animatorBestScoreEffect->GetGameObject().ActiveSelf());

    // 800 beats 500, so this run may store its marks, but 1 star is below the stored 2 and changes
    // nothing.
    Show(800, 1);  // a better score with fewer stars keeps the stored stars
    EXPECT_EQ(Best(ScoreType::Score), 800);
    EXPECT_EQ(Best(ScoreType::Star), 2);

    // A count of 5 arrives with a new best, so 3 stars and 2 crowns are both stored.
    Show(900, 5);
    EXPECT_EQ(Best(ScoreType::Star), 3);
    EXPECT_EQ(Best(ScoreType::Crown), 2);
}

TEST_F(ResultSceneTest, ARunThatScoredNothingGivesItsLifeBackAndPaysNothing) {
    // The set-up leaves 5 lives, and the one given back makes 6. The song also gets exactly one
    // entry in the list, with a best of 0.
    Show(0, 0);  // first play of the song: an entry even at 0
    EXPECT_EQ(Lives(), 6);
    const auto* list = HighScoreManager::Instance()->GetCurrentHighScoreList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::count_if(list->begin(), list->end(), [&](const auto& item) { return item.itemName == song_->storeID; }), 1);

    Show(400, 1);
    EXPECT_EQ(Lives(), 6);  // a run that scored keeps the spent life spent
    // Lets the 400 run pay out in full before the totals are noted. A payout still running would
    // otherwise look like a reward for the empty run.
    Wait(3);
    const int diamonds = Diamonds();
    const int xp = bar_->CurrentXP();
    auto& result = Show(0, 0);
    Wait(3);
    EXPECT_EQ(Lives(), 7);
    EXPECT_EQ(Diamonds(), diamonds);
    EXPECT_EQ(bar_->CurrentXP(), xp);
    // notes_ is not cleared between the visits, so this covers all three runs: none from the two
    // empty ones and one note for each of the 4 diamonds.
    EXPECT_EQ(Count(ResultSceneController::SOUND_PIANO_GAIN_COIN), 4);  // the 400 run's 4 diamonds only
    EXPECT_EQ(Best(ScoreType::Score), 400);
    EXPECT_EQ(result.lbHighScore->Text(), "Best: 400");
    EXPECT_EQ(result.lbRewardCoin->Text(), " 0");
}

TEST_F(ResultSceneTest, PayoutCreditsWholeDiamondsOverTheSecondAndXPFromTheLevelBar) {
    struct Case {
        int score;
        std::string scoreToCoins;
        int diamonds, xp;
    };
    // Diamonds are the score divided by ScoreToCoins and XP is a tenth of the score, both without
    // the fraction: 250 gives 2 and 25, 99 gives 0 and 9. With a divisor of 50, 300 gives 6
    // diamonds but still 30 XP.
    const Case cases[] = {{300, "", 3, 30}, {250, "", 2, 25}, {99, "", 0, 9}, {300, "50", 6, 30},
                          {300, "0", 3, 30}};  // a ScoreToCoins that is not positive falls back to 100
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " / " << c.scoreToCoins);
        // The cases with no value of their own come first, because a loaded table row is not
        // undone before the next case.
        if (!c.scoreToCoins.empty()) Config("GameConfig", "ScoreToCoins", c.scoreToCoins);
        notes_.clear();
        // Totals grow from case to case, so each is compared with the value from before its own
        // run.
        const int diamonds = Diamonds(), xp = bar_->CurrentXP();
        auto& result = Show(c.score, 1);
        Wait(0.5);
        const int half = Diamonds() - diamonds;
        // Between none and all must be paid by now. For 3 diamonds that allows 1 or 2; for 0
        // diamonds the two bounds leave only 0.
        EXPECT_GT(half, c.diamonds > 1 ? 0 : -1);
        EXPECT_LT(half, std::max(c.diamonds, 1));  // still paying after half a second
        Wait(0.4);                                  // 1 / 1.2 s in all
        EXPECT_EQ(Diamonds() - diamonds, c.diamonds);
        EXPECT_EQ(Count(ResultSceneController::SOUND_PIANO_GAIN_COIN), c.diamonds);
        EXPECT_EQ(result.lbRewardCoin->Text(), " " + std::to_string(c.diamonds));
        EXPECT_FALSE(result.doCoinRewardTick);
        // XP follows later than the diamonds, so the bar is read after a longer wait.
        Wait(2.2);
        EXPECT_EQ(bar_->CurrentXP() - xp, c.xp);
        EXPECT_EQ(result.lbRewardXP->Text(), " " + std::to_string(c.xp));
        Wait(2);
    }
}

// 900 points are worth 9 diamonds. After 0.2 s part of them is still to come, and leaving the
// screen credits that rest at once.
TEST_F(ResultSceneTest, LeavingDuringThePayoutKeepsTheWholeReward) {
    const int diamonds = Diamonds();
    Show(900, 3);
    Wait(0.2);
    EXPECT_LT(Diamonds() - diamonds, 9);
    SceneManager::Instance()->OpenScene(Scenes::HomeUI);
    RunFrames(2);
    EXPECT_EQ(Diamonds() - diamonds, 9);
}

TEST_F(ResultSceneTest, WatchedBoostPaysTheExtraHalfOnTheBoostLabel) {
    // The ad has to be loaded before the screen opens, as the banner is checked immediately after
    // Show.
    AdsFill();
    const int diamonds = Diamonds(), xp = bar_->CurrentXP();
    auto& result = Show(300, 3);
    EXPECT_TRUE(Active(result.levelRewardBoostBannerUI));
    EXPECT_EQ(result.lbBoostOffer->Text(), "Watch a video: x1.5 rewards");
    // The base reward is finished before the video starts, so the boost is the only payout left
    // and has its own label.
    Wait(3);
    result.ShowLevelRewardBoostVideoAd();
    EXPECT_EQ(AdMediation::Showing(), AdMediation::REWARDED_VIDEO);
    // The boost is granted when the video ends, so the wait covers its full length and a little
    // more. By then the day's count has gone up and the offer has given way to the reward panel.
    Wait(AdMediation::ShowSeconds() + 0.3);
    EXPECT_EQ(GameRecord::LevelRewardBoostsToday(), 1);
    EXPECT_FALSE(Active(result.levelRewardBoostBannerUI));
    EXPECT_TRUE(Active(result.boostRewardCoinPanel));
    Wait(3);
    // The extra half of 300 is worked out on its own and cut to 1 diamond and 15 XP.
    EXPECT_EQ(Diamonds() - diamonds, 3 + 1);  // 150 more score: 1.5 diamonds
    EXPECT_EQ(bar_->CurrentXP() - xp, 30 + 15);
    EXPECT_EQ(result.lbBoostRewardCoin->Text(), " + 1");
    EXPECT_EQ(result.lbRewardCoin->Text(), " 3");
}

TEST_F(ResultSceneTest, BoostFollowsTheConfiguredMultiplier) {
    // Loaded before Show, so the offer text already names the new factor. A multiplier of 2 adds
    // 300 x (2 - 1) points, which is the base reward once more: 3 diamonds and 30 XP.
    Config("AdConfig", "RV_rewards_boost_multiplier", "2");
    const int diamonds = Diamonds(), xp = bar_->CurrentXP();
    auto& result = Show(300, 3);
    EXPECT_EQ(result.lbBoostOffer->Text(), "Watch a video: x2 rewards");
    Wait(3);
    // Grants the boost directly, without a video, so this test needs no ad.
    result.DoLevelRewardBoost();
    Wait(3);
    EXPECT_EQ(Diamonds() - diamonds, 3 + 3);
    EXPECT_EQ(bar_->CurrentXP() - xp, 30 + 30);
    EXPECT_EQ(result.lbBoostRewardCoin->Text(), " + 3");
}

TEST_F(ResultSceneTest, BoostDuringTheBasePayoutLosesNothing) {
    const int diamonds = Diamonds(), xp = bar_->CurrentXP();
    auto& result = Show(1000, 3);
    Wait(0.1);
    // The boost needs the payout for itself, so the remaining base diamonds are credited at once
    // and the total is 10 right after the call. The extra 500 points are worth 5 diamonds and 50
    // XP, and that XP waits until the bar has finished the first 100.
    result.DoLevelRewardBoost();  // the base payout and the bar's XP payout still run
    EXPECT_EQ(Diamonds() - diamonds, 10);
    EXPECT_EQ(result.PendingXP(), 50);
    Wait(6);
    EXPECT_EQ(Diamonds() - diamonds, 15);
    EXPECT_EQ(bar_->CurrentXP() - xp, 150);
    EXPECT_EQ(result.PendingXP(), 0);
    // The XP label ends at 100 + 50, the sum of both payouts.
    EXPECT_EQ(result.lbRewardXP->Text(), " 150");
}

TEST_F(ResultSceneTest, BoostXPStillWaitingIsNotLostByLeaving) {
    const int xp = bar_->CurrentXP();
    auto& result = Show(1000, 3);
    Wait(0.1);
    result.DoLevelRewardBoost();
    ASSERT_EQ(result.PendingXP(), 50) << "the bar still pays the run's 100 XP";
    // The screen is left while 50 XP still wait behind the run's 100. The bar outlives the screen,
    // and all 150 must reach it.
    SceneManager::Instance()->OpenScene(Scenes::HomeUI);
    Wait(6);
    EXPECT_EQ(bar_->CurrentXP() - xp, 150);
    EXPECT_EQ(result.PendingXP(), 0);
}

TEST_F(ResultSceneTest, TheUnlockedSongsCheckWaitsForTheBoostXP) {
    bar_->SetPlayerLevel(2);
    // The bar stands 120 XP short of level 3. After the run's 100 it is still 20 short, and the 50
    // from the boost carry it over.
    bar_->SetCurrentXP(bar_->GetXPReqForLevel(3) - 120);  // the run's 100 XP stay below level 3, the boost's 50 reach it
    GameManager::Instance()->storeData->listAllSongs = {song_, Song("song.fresh", 3)};
    auto& result = Show(1000, 3);
    Wait(0.1);
    result.DoLevelRewardBoost();
    // Long enough for both XP payouts and for the check that follows them. A check made after the
    // first payout alone would find level 2 and no song.
    Wait(8);
    EXPECT_EQ(bar_->PlayerLevel(), 3);
    EXPECT_TRUE(result.hasNewSongsUnlocked);
    EXPECT_EQ(Opens("SongUnlockedPopup"), 1) << "once, though two checks were waiting";
    // The pointer form of any_cast gives null for another type, so the assertion below also
    // confirms what kind of data the popup was opened with.
    const auto* model = std::any_cast<std::shared_ptr<NewlyUnlockedSongModel>>(&holders_["SongUnlockedPopup"]->last);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ((*model)->newlyUnlockedSongs.size(), 1u);
    EXPECT_EQ((*model)->newlyUnlockedSongs[0]->storeID, "song.fresh");
}

TEST_F(ResultSceneTest, BoostsAtTheDailyCapHideTheOfferAndBringTheButtonsSooner) {
    AdsFill();
    // The round with 0 boosts only sets the best score to 200. The same score at the cap of 5 is
    // then no new best, which leaves the boost offer as the one thing that changes the delay.
    for (const int boostsToday : {0, 5}) {
        SCOPED_TRACE(boostsToday);
        GameRecord::SetLevelRewardBoostsToday(boostsToday);
        auto& result = Show(200, 1);  // no new best after the first: 1.5 s, or 0.5 s at the cap
        if (boostsToday == 0) {
            Wait(3);
            continue;
        }
        EXPECT_FALSE(Active(result.levelRewardBoostBannerUI));
        Wait(0.6);
        EXPECT_TRUE(result.anmEffectMoveButton->IsPlaying(ResultSceneController::CLIP_TRANSLATE));
        // At the cap the call is ignored even though an ad is loaded, so hiding the banner is not
        // the only guard.
        result.ShowLevelRewardBoostVideoAd();
        EXPECT_EQ(AdMediation::Showing(), "");
    }
    // One below the cap: the offer is back, and with it the longer delay. At 0.6 s the buttons
    // have not moved, at 1.6 s they slide in, and at 3.1 s the next clip is playing.
    GameRecord::SetLevelRewardBoostsToday(4);
    auto& result = Show(200, 1);
    EXPECT_TRUE(Active(result.levelRewardBoostBannerUI));
    Wait(0.6);
    EXPECT_FALSE(result.anmEffectMoveButton->IsPlaying(ResultSceneController::CLIP_TRANSLATE));
    Wait(1.0);
    EXPECT_TRUE(result.anmEffectMoveButton->IsPlaying(ResultSceneController::CLIP_TRANSLATE));
    Wait(1.5);
    EXPECT_TRUE(result.anmEffectMoveButton->IsPlaying(ResultSceneController::CLIP_CONTROLS));
}

TEST_F(ResultSceneTest, ReplayOpensThePlayScreenWithReplayOrTheLivesPopupWithoutALife) {
    auto& result = Show(300, 2);
    Wait(1);
    // Replay costs a life, so without one the lives popup opens on top of the result screen.
    // isNavigatingAway has to stay false here, or the later Replay would be ignored.
    ProfileHelper::Instance()->SetCurrentLife(0);
    result.Replay();
    RunFrames(2);
    EXPECT_EQ(nav_->CurrentPopup(), "LivesPopup");
    EXPECT_FALSE(result.isNavigatingAway);
    EXPECT_EQ(Opens("MainGame"), 0);
    nav_->CloseTop();
    RunFrames(2);

    ProfileHelper::Instance()->SetCurrentLife(3);
    // The first call starts leaving and the second finds the flag set, so MainGame opens once. It
    // receives the string "replay" as its data.
    result.Replay();
    result.Replay();  // a second tap while leaving does nothing
    EXPECT_TRUE(result.isNavigatingAway);
    Wait(0.5);
    EXPECT_EQ(nav_->CurrentScreen(), "MainGame");
    EXPECT_EQ(Opens("MainGame"), 1);
    const auto* data = std::any_cast<std::string>(&holders_["MainGame"]->last);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(*data, "replay");
}

TEST_F(ResultSceneTest, LeavingForTheSongListGoesThroughTheInterstitialPolicy) {
    AdsFill();
    // The two rounds differ only in the number of results since the last interstitial, 0 against
    // 3. The time since that ad is 60 seconds in both.
    for (const bool due : {false, true}) {
        SCOPED_TRACE(due);
        auto& result = Show(300, 2);
        Wait(1);
        GameRecord::SetLossCountSinceLastInterstitial(due ? 3 : 0);
        GameRecord::SetLastInterstitialTime(engine::DateTime::Now() - std::chrono::seconds(60));
        result.Menu();
        RunFrames(2);
        // When an ad is due, the song list opens after the ad has ended, so the result screen is
        // still current while it shows.
        if (due) {
            EXPECT_EQ(AdMediation::Showing(), AdMediation::INTERSTITIAL);
            EXPECT_EQ(nav_->CurrentScreen(), ResultSceneController::SCENE_NAME);  // after the ad
            Wait(AdMediation::ShowSeconds() + 0.3);
        }
        EXPECT_EQ(nav_->CurrentScreen(), "SongList");
        EXPECT_TRUE(result.isNavigatingAway);
    }
}

// An interstitial that never reports its end, shown for Replay or for Menu.
class ResultStuckAdTest : public ResultSceneTest, public ::testing::WithParamInterface<bool> {};

// Runs once for Replay and once for Menu, because both pass through the same wait for the ad.
TEST_P(ResultStuckAdTest, AnInterstitialThatNeverEndsLeavesReplayAndMenuWorking) {
    const bool replay = GetParam();
    AdsFill();
    AdMediation::SetShowSeconds(1e6);  // the ad never reports its end
    auto& result = Show(300, 2);
    Wait(1);
    GameRecord::SetLossCountSinceLastInterstitial(3);
    GameRecord::SetLastInterstitialTime(engine::DateTime::Now() - std::chrono::seconds(60));
    // Called several times at different moments, always for the button chosen by the parameter.
    auto tap = [&] { replay ? result.Replay() : result.Menu(); };
    tap();
    RunFrames(2);
    ASSERT_EQ(AdMediation::Showing(), AdMediation::INTERSTITIAL);
    Wait(2);
    tap();  // while the ad may still end: still waiting for it
    RunFrames(2);
    EXPECT_EQ(nav_->CurrentScreen(), ResultSceneController::SCENE_NAME);
    // Time alone does not change the screen: about 14 seconds after the ad began nothing has
    // opened. It takes another tap for the ad manager to give up on the ad and let the player go.
    Wait(12);
    EXPECT_EQ(nav_->CurrentScreen(), ResultSceneController::SCENE_NAME);
    tap();  // past the ad manager's wait: it gives up on that ad
    Wait(0.5);
    EXPECT_EQ(nav_->CurrentScreen(), replay ? "MainGame" : "SongList");
    EXPECT_TRUE(result.isNavigatingAway);
    EXPECT_EQ(Opens(replay ? "MainGame" : "SongList"), 1);
    // A tap after leaving must not open the target a second time.
    tap();
    Wait(0.5);
    EXPECT_EQ(Opens(replay ? "MainGame" : "SongList"), 1) << "leaving once";
}

// The generator turns the parameter into a readable test name: true becomes Replay and false
// becomes Menu.
INSTANTIATE_TEST_SUITE_P(Buttons, ResultStuckAdTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Replay" : "Menu"; });

TEST_F(ResultSceneTest, EveryResultCountsTowardTheInterstitialUnlessAutoPlayed) {
    GameRecord::SetLossCountSinceLastInterstitial(0);
    Show(100, 1);
    EXPECT_EQ(GameRecord::LossCountSinceLastInterstitial(), 1);
    // An auto-played run leaves the count at 1. Showing its result also switches the flag off, so
    // a following run counts again.
    GameConsts::isPlayAuto = true;
    Show(100, 1);
    EXPECT_EQ(GameRecord::LossCountSinceLastInterstitial(), 1);
    EXPECT_FALSE(GameConsts::isPlayAuto);
    EXPECT_FALSE(GamePlayerPrefs::IsFirstGameComplete());
}

TEST_F(ResultSceneTest, ALevelGainedListsTheUnlockedSongsThatAreNotBought) {
    // Five XP below level 3, so the 30 XP of a 300 run are enough to gain the level.
    bar_->SetPlayerLevel(2);
    bar_->SetCurrentXP(bar_->GetXPReqForLevel(3) - 5);
    // Each song tests one reason: old was open at level 2 already, bought is owned, later needs
    // level 9. Only fresh becomes available by reaching level 3.
    auto fresh = Song("song.fresh", 3), bought = Song("song.bought", 3), later = Song("song.later", 9),
         old = Song("song.old", 2);
    GameManager::Instance()->storeData->listAllSongs = {song_, old, bought, later, fresh};
    ProfileHelper::Instance()->ListBoughtSongs().push_back("song.bought");

    auto& result = Show(300, 3);  // 30 XP: level 3
    // The check runs between 2.4 and 2.6 seconds after the result appeared, once the XP has been
    // paid. The popup follows within the next 0.9 seconds.
    Wait(2.4);
    EXPECT_FALSE(result.hasNewSongsUnlocked);
    Wait(0.2);
    EXPECT_EQ(bar_->PlayerLevel(), 3);
    EXPECT_TRUE(result.hasNewSongsUnlocked);
    EXPECT_TRUE(GameManager::Instance()->SessionData()->needAttentionSongList);
    Wait(0.9);
    EXPECT_EQ(nav_->CurrentPopup(), "SongUnlockedPopup");
    const auto* model = std::any_cast<std::shared_ptr<NewlyUnlockedSongModel>>(&holders_["SongUnlockedPopup"]->last);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ((*model)->newlyUnlockedSongs.size(), 1u);
    EXPECT_EQ((*model)->newlyUnlockedSongs[0]->storeID, "song.fresh");
    // The reached level becomes the starting point for the next comparison, so the same songs are
    // not listed again.
    EXPECT_EQ(result.oldPlayerLevel, 3);
}

TEST_F(ResultSceneTest, NoUnlockedSongsPopupOnceThePlayerHasLeft) {
    bar_->SetPlayerLevel(2);
    bar_->SetCurrentXP(bar_->GetXPReqForLevel(3) - 5);
    GameManager::Instance()->storeData->listAllSongs = {song_, Song("song.fresh", 3)};
    auto& result = Show(300, 3);
    Wait(2.6);
    // Confirms that the check has already found the song and only the popup is outstanding.
    // Leaving in that gap has to cancel it, or it would open over the song list.
    ASSERT_TRUE(result.hasNewSongsUnlocked);
    result.Menu();  // no ad due: leaves at once
    Wait(1);
    EXPECT_EQ(nav_->CurrentScreen(), "SongList");
    EXPECT_EQ(Opens("SongUnlockedPopup"), 0);
}

// --- The look, drawn headless ---

std::filesystem::path ScreenshotDir() {
    // A non-empty environment variable decides the folder. Otherwise it is a screenshots folder
    // beside the one that holds the test program, or one in the working directory if the program's
    // path cannot be read.
    if (const char* dir = std::getenv("KEYRUN_SCREENSHOT_DIR"); dir && *dir) return dir;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("screenshots") : exe.parent_path().parent_path() / "screenshots";
}

// Runs from 0 for black to 765 for white.
int Brightness(engine::Rgba8 c) { return c.r + c.g + c.b; }

// ASSERT is allowed here because the function returns nothing, but on failure it ends only this
// helper. The image is written for people to look at; the tests judge the pixels in memory.
void SavePng(const engine::Image& image, const std::string& name) {
    const auto png = engine::ImageCodec::EncodePng(image);
    ASSERT_TRUE(png.Ok()) << png.error;
    const auto dir = ScreenshotDir();
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.bytes.data()), std::streamsize(png.bytes.size()));
}

TEST_F(ResultSceneTest, RenderedScreenShowsScoreRewardsAndButtons) {
    constexpr int W = 540, H = 960;
    testsupport::SoftwareRenderTarget target(W, H);
    ASSERT_TRUE(target.Ok());
    // The stored best lies above the coming 1860, so this visit is no new best and the ordinary
    // best-score label is drawn.
    HighScoreManager::Instance()->UpdateHighScore(song_->storeID, 2400, ScoreType::Score);
    auto& result = Show(1860, 5);
    // Waits until the count, the rewards and the slide of the buttons have come to rest, so the
    // picture does not depend on a moving part.
    Wait(4.5);
    EXPECT_EQ(result.lbScore->Text(), "1860");
    SavePng(target.RenderFrame(), "result.png");

    // Canvas units (1080 x 1920, origin at the centre) to pixels.
    auto at = [&](float x, float y) { return target.At(int((x + 540) / 2), int((960 - y) / 2)); };
    // The target is half the canvas size and its y axis points down, so (-500, -900) becomes pixel
    // (20, 930), near the lower left corner.
    const engine::Rgba8 backdrop = at(-500, -900);
    EXPECT_LT(Brightness(backdrop), 300);
    // The replay button (cyan) has slid in at the bottom.
    const engine::Rgba8 replay = at(40, -700);
    EXPECT_GT(replay.g, 150);
    EXPECT_GT(replay.b, 180);
    // Some white of the big score in its band.
    int bright = 0;
    // Samples one row 201 times, every second pixel. Digits have gaps, so a handful of bright hits
    // is required and no single position has to be white.
    for (float x = -400; x <= 400; x += 4)
        if (Brightness(at(x, 250)) > 600) ++bright;
    EXPECT_GT(bright, 5);
}

}  // namespace

namespace {

TEST_F(ResultSceneTest, RenderedNewBestShowsTheBadgeInsteadOfTheBestScore) {
    constexpr int W = 540, H = 960;
    testsupport::SoftwareRenderTarget target(W, H);
    ASSERT_TRUE(target.Ok());
    // No earlier score is stored, so 2210 is a new best and the badge replaces the label.
    auto& result = Show(2210, 2);
    Wait(4.5);
    EXPECT_EQ(result.lbHighScore->Text(), "");
    SavePng(target.RenderFrame(), "result-newbest.png");
    // The gold badge where the best score stands otherwise.
    const engine::Rgba8 badge = target.At(int((-205 + 540) / 2), int((960 - 80) / 2));
    // The sampled pixel is (167, 440). Strong red and green with little blue make gold, and the
    // limits leave room for shading.
    EXPECT_GT(badge.r, 200);
    EXPECT_GT(badge.g, 150);
    EXPECT_LT(badge.b, 140);
}

}  // namespace
