/*
 * Checks how score turns into XP, how XP turns into levels, and how both are shown and stored. A
 * test may write remote rows with Config and saved progress with Store, after which MakeBar
 * creates a level bar that picks them up when it starts. Rewards arrive in one call through
 * OnPlayerRewardXP or spread over about 2.5 seconds through InitOnTickRewardXP, which needs frames
 * to run. Order matters: Config takes effect at the next Boot, and Store must come before MakeBar.
 * Preferences outlive Restart, while objects from the old world do not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "game/foundation/MessageBus.h"
#include "game/player/GameManager.h"
#include "game/player/PlayerLevelManager.h"
#include "game/player/ProfileHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Keyrun::GameManager;
using Nuvo::Keyrun::PlayerLevelManager;
using Nuvo::Keyrun::ProfileHelper;
using Nuvo::Utils::MessageBus::MessageBus;

class PlayerLevelManagerTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        assets_ = engine::Paths::MakeTempFolder("keyrun-level-assets");
        Boot();
    }
    void TearDown() override {
        WorldFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }

    // One app start up to a loaded profile, with the remote rows written by Config.
    void Boot() {
        engine::Paths::SetPersistentDataPath(DataDir());
        engine::Resources::SetSearchPaths({assets_});
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
        Vantor::GlobalContext::Flight().ReloadFlightData();
        MessageBus::Instance()->Initialize();
        GameManager::Instance()->LoadGameConfigDataFromLocal();
        ProfileHelper::Instance()->Initialize(nullptr);
        ProfileHelper::Instance()->InitializeUserData(nullptr);
        notes_.clear();
        // The hook is static and captures this fixture. It is set again on each Boot, and the
        // notes are cleared with it, so counts cover the time since the last start.
        PlayerLevelManager::playNote = [this](int note) { notes_.push_back(note); };
    }
    void Restart() {
        // References to bars made earlier are dead after this; a test has to call MakeBar again.
        engine::ResetWorld();
        Boot();
    }
    // A restart with a new player (level and XP cleared).
    void NewPlayer() {
        Restart();
        // Done after the boot, so anything start-up stored is cleared as well, and before the bar
        // is made, since the bar reads these values as it starts.
        engine::Prefs::DeleteAll();
    }
    // GameConfig rows "key=value" of the remote configuration, read at the next Boot.
    void Config(const std::vector<std::pair<std::string, std::string>>& rows) {
        std::string json;
        for (const auto& [key, value] : rows) {
            if (!json.empty()) json += ",";
            // For PlayerMaxLevel and 3 the data value reads "pk_key=PlayerMaxLevel;value=3;".
            // Nothing is escaped, so a quote or backslash in a row would break the JSON; commas
            // inside a value, as in the level table, are fine.
            json += R"({"dataType":"GameConfig","dataValue":"pk_key=)" + key + ";value=" + value + R"(;"})";
        }
        // Opening the stream truncates the file, so each call replaces all earlier rows instead of
        // adding to them.
        std::ofstream(assets_ + "/flight.txt", std::ios::binary)
            << R"({"status":"ok","result":{"flight":0,"summaryData":[)" + json + R"(]},"timestamp":0})";
    }
    void Store(int level, int xp) {
        // These are the keys the bar loads from and saves to; the values are written as given,
        // even when the XP does not fit the level.
        engine::Prefs::SetInt("PlayerLevel", level);
        engine::Prefs::SetInt("CurrentXP", xp);
    }
    // A started level bar with its two labels and bar.
    PlayerLevelManager& MakeBar(float levelFontSize = 40) {
        auto& object = engine::GameObject::Create("LevelBar");
        auto& bar = object.AddComponent<PlayerLevelManager>();
        bar.lbPlayerLevel = &engine::GameObject::Create("Level", &object).AddComponent<ui::Label>();
        // Set before the first frame because the bar takes its base font size from the label when
        // it starts.
        bar.lbPlayerLevel->SetFontSize(levelFontSize);
        bar.lbXPToNextLevel = &engine::GameObject::Create("ToNext", &object).AddComponent<ui::Label>();
        bar.progressBar = &engine::GameObject::Create("Bar", &object).AddComponent<ui::ProgressBar>();
        // Lets the component start with its labels and bar already attached; after this the stored
        // level and XP are loaded and shown.
        RunFrames(1);
        return bar;
    }
    int Count(int note) const { return static_cast<int>(std::count(notes_.begin(), notes_.end(), note)); }

    std::string assets_;
    std::vector<int> notes_;
};

// Past the table the expected values follow 10000 times the distance from its last level. With
// "0,10,30" the last level is 2, so level 5 needs 3 * 10000 = 30000. The built-in results fit a
// last level of 20: level 41 gives 21 * 10000 = 210000, and level -1 gives -21 * 10000 = -210000.
TEST_F(PlayerLevelManagerTest, RequirementsFollowTheTableAndGrowBeyondIt) {
    struct Case {
        const char* table;  // nullptr: the built-in table
        int level;
        int required;
    } cases[] = {
        {nullptr, 0, 0},
        {nullptr, 1, 1},
        {nullptr, 19, 7078},
        {nullptr, 20, 10000},
        {nullptr, 21, 10000},
        {nullptr, 22, 20000},
        {nullptr, 40, 200000},
        {nullptr, 41, 210000},
        {nullptr, -1, -210000},
        // A remote table shorter than the player's level: never read past its end.
        {"0,10,30", 2, 30},
        {"0,10,30", 3, 10000},
        {"0,10,30", 5, 30000},
        {"0,x,30", 1, 0},  // an entry that does not convert
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table ? c.table : "built-in") + " level " + std::to_string(c.level));
        engine::ResetWorld();
        // Removes the rows of the case before, so a case without a table really gets the built-in
        // one. The new file has to be in place before Boot reads it.
        std::filesystem::remove(assets_ + "/flight.txt");
        if (c.table) Config({{"PlayerLevelXPReqs", c.table}});
        Boot();
        auto& bar = MakeBar();
        EXPECT_EQ(bar.GetXPReqForLevel(c.level), c.required);
        EXPECT_EQ(bar.GetXPRangeForLevel(c.level)[0], static_cast<float>(c.required));
    }
}

TEST_F(PlayerLevelManagerTest, ABarAtALevelPastAShortTableShowsTheComputedRange) {
    Config({{"PlayerLevelXPReqs", "0,10,30"}});
    Restart();
    // Level 5 starts at 3 * 10000 and level 6 at 4 * 10000, so 35000 lies halfway: 5000 to go and
    // the bar at 0.5.
    Store(5, 35000);
    auto& bar = MakeBar();
    EXPECT_EQ(bar.CurPlayerXPRange()[0], 30000.0f);
    EXPECT_EQ(bar.CurPlayerXPRange()[1], 40000.0f);
    EXPECT_EQ(bar.lbXPToNextLevel->Text(), "5000 XP to Next Level");
    EXPECT_FLOAT_EQ(bar.progressBar->Value(), 0.5f);

    // The whole 5000 is credited and the half is dropped, which lands exactly on the 40000 that
    // level 6 needs. 200 frames outlast the payout of about 150.
    bar.InitOnTickRewardXP(5000.5f);
    RunFrames(200);
    EXPECT_EQ(bar.CurrentXP(), 40000);
    EXPECT_EQ(bar.PlayerLevel(), 6);
}

// Inside the range the label shows the upper bound minus the XP, and the bar the share covered:
// level 1 spans 1 to 11, so 5 XP leaves 6 and fills 4 / 10. When the XP is below the range, or at
// its upper bound, the expected remainder is a flat 10000 while the bar stays between 0 and 1.
TEST_F(PlayerLevelManagerTest, ToNextLevelAndTheBar) {
    struct Case {
        int level, xp;
        int toNext;
        float fill;
    } cases[] = {
        {0, 0, 1, 0.0f},          {1, 5, 6, 0.4f}, {1, 11, 10000, 1.0f},  // exactly on the upper bound
        {1, 0, 10000, 0.0f},                                              // below the range
        {20, 10000, 10000, 1.0f},                                         // a range without width
        {19, 7078, 2922, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " xp " + std::to_string(c.xp));
        Restart();
        Store(c.level, c.xp);
        auto& bar = MakeBar();
        EXPECT_EQ(bar.CalcToNextLevel(), c.toNext);
        EXPECT_EQ(bar.lbXPToNextLevel->Text(), std::to_string(c.toNext) + " XP to Next Level");
        EXPECT_EQ(bar.lbPlayerLevel->Text(), std::to_string(c.level));
        EXPECT_FLOAT_EQ(bar.progressBar->Value(), c.fill);
    }
}

// The configured value is a divisor: 25 points at a rate of 5 give 5 XP, and the default results
// match a rate of 10. A rate of 0 yields 0 XP instead of a division by zero. Fractions are kept
// here and dropped later by the payout.
TEST_F(PlayerLevelManagerTest, ScoreConvertsByTheRemoteRate) {
    struct Case {
        const char* scoreToXP;  // nullptr: the default
        int score;
        float xp;
    } cases[] = {{nullptr, 25, 2.5f}, {nullptr, 1000, 100.0f}, {"5", 25, 5.0f}, {"0", 1000, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scoreToXP ? c.scoreToXP : "default");
        engine::ResetWorld();
        std::filesystem::remove(assets_ + "/flight.txt");
        if (c.scoreToXP) Config({{"ScoreToXP", c.scoreToXP}});
        Boot();
        EXPECT_FLOAT_EQ(MakeBar().CalcXPReward(c.score), c.xp);
    }
}

TEST_F(PlayerLevelManagerTest, ANewPlayerScoring25GetsTwoXPAndLevelOne) {
    auto& bar = MakeBar();
    bar.InitOnTickRewardXP(bar.CalcXPReward(25));
    int frames = 0;
    int xpSeenAt1 = -1, levelSeenAt1 = -1;
    // The frame limit keeps a payout that does not finish from hanging the test. Running one frame
    // at a time lets the loop note when the first XP and the first level appear.
    while (bar.IsPayingOut() && frames < 1000) {
        RunFrames(1);
        ++frames;
        if (xpSeenAt1 < 0 && bar.CurrentXP() >= 1) xpSeenAt1 = frames;
        if (levelSeenAt1 < 0 && bar.PlayerLevel() >= 1) levelSeenAt1 = frames;
    }
    EXPECT_NEAR(frames, 150, 2);  // 2.5 s at 60 frames per second
    // The reward is 25 / 10 = 2.5 XP, of which the two whole units are credited.
    EXPECT_EQ(bar.CurrentXP(), 2);
    EXPECT_EQ(bar.PlayerLevel(), 1);  // level 2 needs 11
    // XP is credited in one frame and the level check sees it in the next, so the level trails by
    // exactly one frame.
    EXPECT_EQ(levelSeenAt1, xpSeenAt1 + 1);
    EXPECT_EQ(Count(PlayerLevelManager::SOUND_PIANO_GAIN_XP), 2);
    EXPECT_EQ(Count(PlayerLevelManager::SOUND_PIANO_GAIN_LV), 1);
    // The profile must hold the same numbers as the bar, because other code reads progress from
    // there.
    EXPECT_EQ(ProfileHelper::Instance()->CurrentXP, 2);
    EXPECT_EQ(ProfileHelper::Instance()->CurrentPlayerLevel, 1);
    EXPECT_EQ(bar.lbXPToNextLevel->Text(), "9 XP to Next Level");
}

TEST_F(PlayerLevelManagerTest, APayoutCreditsWholeUnitsAndEndsWithWhatRemainsAtAnyFrameRate) {
    for (double step : {1.0 / 60, 1.0 / 30, 1.0 / 7, 0.3}) {
        SCOPED_TRACE("step " + std::to_string(step));
        NewPlayer();
        auto& bar = MakeBar();
        bar.InitOnTickRewardXP(bar.CalcXPReward(1000));
        int lastXP = 0, frames = 0;
        while (bar.IsPayingOut() && frames < 1000) {
            const float before = bar.RemainingRewardXP();
            RunFrames(1, step);
            // If the amount still to pay falls from 2.5 to 1.9, its integer part goes from 2 to 1
            // and exactly 1 XP must appear. Checking this every frame shows that rounding neither
            // loses nor doubles a unit on the way.
            ++frames;
            // What was credited is what the integer part of the amount still to pay lost.
            EXPECT_EQ(bar.CurrentXP() - lastXP,
                      static_cast<int>(before) - static_cast<int>(bar.RemainingRewardXP()));
            lastXP = bar.CurrentXP();
        }
        EXPECT_FALSE(bar.IsPayingOut());
        EXPECT_EQ(bar.RemainingRewardXP(), 0.0f);
        EXPECT_EQ(bar.CurrentXP(), 100);
        EXPECT_EQ(bar.PlayerLevel(), 4);  // 92 <= 100 < 168
        // A frame plays at most one XP cue however much it credits. With steps of 0.3 seconds, 100
        // XP arrive in about nine frames, so there are far fewer cues than units. Level cues are
        // not merged: four levels give four cues.
        EXPECT_LE(Count(PlayerLevelManager::SOUND_PIANO_GAIN_XP), frames);
        EXPECT_EQ(Count(PlayerLevelManager::SOUND_PIANO_GAIN_LV), 4);
        // The payout can end only on a frame boundary, so its length may miss 2.5 seconds by up to
        // one step.
        EXPECT_NEAR(frames * step, 2.5, step + 1e-6);
        EXPECT_EQ(bar.lbXPToNextLevel->Text(), "68 XP to Next Level");
    }
}

// Because the level trails the XP by a frame, a payout that stops right on a requirement still has
// to make the last level check. 1 + 10 = 11 is exactly level 2, and the 30 left on the label put
// level 3 at 41.
TEST_F(PlayerLevelManagerTest, APayoutEndingExactlyOnARequirementGainsThatLevel) {
    for (double step : {1.0 / 60, 1.0 / 7}) {
        SCOPED_TRACE("step " + std::to_string(step));
        Restart();
        Store(1, 1);
        auto& bar = MakeBar();
        bar.InitOnTickRewardXP(10.5f);  // to 11: what level 2 needs
        RunFrames(200, step);
        EXPECT_EQ(bar.CurrentXP(), 11);
        EXPECT_EQ(bar.PlayerLevel(), 2);
        EXPECT_EQ(Count(PlayerLevelManager::SOUND_PIANO_GAIN_LV), 1);
        EXPECT_EQ(bar.lbXPToNextLevel->Text(), "30 XP to Next Level");
    }
}

TEST_F(PlayerLevelManagerTest, APayoutRunsOnUnscaledTime) {
    auto& bar = MakeBar();
    engine::Time::SetTimeScale(0);  // a paused game
    bar.InitOnTickRewardXP(10);
    // 160 frames are just over the payout's 150, so it finishes although scaled time stands still.
    RunFrames(160);
    EXPECT_FALSE(bar.IsPayingOut());
    EXPECT_EQ(bar.CurrentXP(), 10);
}

// The second reward is dropped, not queued: after 300 more frames the total is 30, not 530. Once
// the first payout has ended, a new one is accepted and brings the total to 35.
TEST_F(PlayerLevelManagerTest, ASecondPayoutWhileOneRunsIsIgnored) {
    auto& bar = MakeBar();
    bar.InitOnTickRewardXP(30);
    RunFrames(10);
    bar.InitOnTickRewardXP(500);
    RunFrames(300);
    EXPECT_EQ(bar.CurrentXP(), 30);
    bar.InitOnTickRewardXP(-5);  // not a reward
    EXPECT_FALSE(bar.IsPayingOut());
    bar.InitOnTickRewardXP(5);  // the next payout runs
    RunFrames(300);
    EXPECT_EQ(bar.CurrentXP(), 35);
}

// At the maximum level XP is still credited, so 300000 becomes 300010 while the level stays at 40.
// In the last case 199999 + 5 passes the 200000 that level 40 needs, giving one level and one cue.
TEST_F(PlayerLevelManagerTest, LevelsWithoutWidthAndTheMaximum) {
    struct Case {
        int level, xp;
        float reward;
        int levelAfter;
        int levelNotes;
    } cases[] = {
        {20, 10000, 1, 21, 1},    // levels 20 and 21 both need 10000: the next step passes
        {40, 300000, 10, 40, 0},  // the maximum: nothing added, and no level cue
        {39, 199999, 5, 40, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Restart();
        Store(c.level, c.xp);
        auto& bar = MakeBar();
        bar.InitOnTickRewardXP(c.reward);
        RunFrames(200);
        EXPECT_EQ(bar.PlayerLevel(), c.levelAfter);
        EXPECT_EQ(bar.CurrentXP(), c.xp + static_cast<int>(c.reward));
        EXPECT_EQ(Count(PlayerLevelManager::SOUND_PIANO_GAIN_LV), c.levelNotes);
    }
}

TEST_F(PlayerLevelManagerTest, AMaximumLevelFromRemoteConfigurationCapsTheLevel) {
    // 500 XP is past the 168 that level 5 needs, so the stop at 3 comes from this row and not from
    // the table.
    Config({{"PlayerMaxLevel", "3"}});
    Restart();
    auto& bar = MakeBar();
    bar.OnPlayerRewardXP(500);
    EXPECT_EQ(bar.PlayerLevel(), 3);
    EXPECT_EQ(bar.CurrentXP(), 500);
    // With no higher level to reach, the requirement for the next one is reported as 10000.
    EXPECT_EQ(bar.GetXPReqForNextLevel(), 10000);
}

TEST_F(PlayerLevelManagerTest, AnInstantRewardRaisesEveryLevelItPasses) {
    auto& bar = MakeBar();
    // Takes effect within the call, with no frames run. From 0 XP it has to pass levels 1 to 4 in
    // turn, and LevelsGainedThisSong counts each of them.
    bar.OnPlayerRewardXP(100);
    EXPECT_EQ(bar.PlayerLevel(), 4);
    EXPECT_EQ(bar.CurrentXP(), 100);
    EXPECT_EQ(bar.LevelsGainedThisSong(), 4);
    bar.OnPlayerRewardXP(9900);  // to 10000: level 20, then 21 whose range has no width
    EXPECT_EQ(bar.PlayerLevel(), 21);
}

TEST_F(PlayerLevelManagerTest, LevelAndXPSurviveARestart) {
    {
        auto& bar = MakeBar();
        bar.InitOnTickRewardXP(100);
        // 75 of about 150 frames credit close to 50 XP; the bounds of 40 and 60 below leave room
        // for frame rounding.
        RunFrames(75);  // half the payout, then the app is closed
        ASSERT_TRUE(bar.IsPayingOut());
    }
    // Read straight from the preferences in mid-payout, which shows that progress is stored as it
    // is credited and not just at the end.
    const int creditedLevel = engine::Prefs::GetInt("PlayerLevel");
    const int creditedXP = engine::Prefs::GetInt("CurrentXP");
    EXPECT_GT(creditedXP, 40);
    EXPECT_LT(creditedXP, 60);

    Restart();
    auto& bar = MakeBar();
    EXPECT_EQ(bar.PlayerLevel(), creditedLevel);
    EXPECT_EQ(bar.CurrentXP(), creditedXP);  // credited XP kept, the rest dropped
    EXPECT_FALSE(bar.IsPayingOut());
    EXPECT_EQ(bar.lbPlayerLevel->Text(), std::to_string(creditedLevel));

    bar.InitOnTickRewardXP(100);
    RunFrames(200);
    Restart();
    auto& again = MakeBar();
    // The stored XP was between 41 and 59, so the total lies between 141 and 159, inside level 4
    // wherever the first payout was cut off.
    EXPECT_EQ(again.CurrentXP(), creditedXP + 100);
    EXPECT_EQ(again.PlayerLevel(), 4);  // 92 <= XP < 168
    EXPECT_EQ(ProfileHelper::Instance()->CurrentXP, creditedXP + 100);
    EXPECT_EQ(ProfileHelper::Instance()->CurrentPlayerLevel, 4);
}

// A later bar does not take over from the first, and destroying that later bar must leave the
// static pointer alone. Destroying the first has to clear it, or callers would be left with a
// pointer to a dead object.
TEST_F(PlayerLevelManagerTest, TheFirstStartedBarIsTheInstanceUntilItIsDestroyed) {
    EXPECT_EQ(PlayerLevelManager::Instance(), nullptr);
    auto& first = MakeBar();
    auto& second = MakeBar();
    EXPECT_EQ(PlayerLevelManager::Instance(), &first);
    engine::GameObject::Destroy(second.GetGameObject());
    // A frame passes after Destroy before the pointer is checked, so the removal has been carried
    // out by then.
    RunFrames(1);
    EXPECT_EQ(PlayerLevelManager::Instance(), &first);
    engine::GameObject::Destroy(first.GetGameObject());
    RunFrames(1);
    EXPECT_EQ(PlayerLevelManager::Instance(), nullptr);
}

TEST_F(PlayerLevelManagerTest, TheLevelLabelGrowsOnALevelUpAndShrinksBack) {
    auto& bar = MakeBar(40);
    ASSERT_EQ(bar.BasePlayerLevelFontSize(), 40.0f);
    // Called directly, without any XP, so that the font size can be read before a frame has
    // started to shrink it.
    ASSERT_TRUE(bar.OnPlayerLevelUp());
    EXPECT_EQ(bar.lbPlayerLevel->FontSize(), 84.0f);
    RunFrames(60);
    EXPECT_LT(bar.lbPlayerLevel->FontSize(), 84.0f);
    RunFrames(60 * 5);
    // After six seconds in all, the label may settle slightly under its base size, but by no more
    // than one point.
    EXPECT_LE(bar.lbPlayerLevel->FontSize(), 40.0f);
    EXPECT_GE(bar.lbPlayerLevel->FontSize(), 39.0f);
}

}  // namespace
