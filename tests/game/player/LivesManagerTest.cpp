/*
 * Checks how LivesManager spends, adds and regenerates lives, both while the game runs and over
 * the time it was closed. The fixture plays whole app starts: it seeds a profile on disk, resets
 * the world, moves a manual clock and boots again, so the stored countdown start is what links two
 * runs. While running, spending a life sends a message that starts the countdown when a frame
 * runs, and the ticks are collected from the bus. The regeneration interval is 600 seconds unless
 * the remote table sets another.
 */
#include "game/player/LivesManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "game/foundation/MessageBus.h"
#include "game/player/GameManager.h"
#include "game/player/ProfileHelper.h"
#include "platform/engine/Clock.h"
#include "platform/engine/JsonRecord.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Resources.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Keyrun::GameManager;
using Nuvo::Keyrun::ProfileHelper;
using Nuvo::Utils::LivesManager;
using Nuvo::Utils::MessageBus::Message;
using Nuvo::Utils::MessageBus::MessageBus;
using Nuvo::Utils::MessageBus::MessageBusType;

// The clock, the asset folder and maxLives_ belong to the fixture, so they outlive the
// engine::ResetWorld calls that stand for quitting the app.
class LivesManagerTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        assets_ = engine::Paths::MakeTempFolder("keyrun-lives-assets");
        clock_ = std::make_shared<engine::ManualClock>();
        Boot();
    }
    void TearDown() override {
        WorldFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }

    // One app start up to a loaded profile (the lives manager is not started).
    void Boot() {
        // The same clock object is installed at each boot, so wall time carries on from the run
        // before.
        engine::Clock::SetCurrent(clock_);
        engine::Paths::SetPersistentDataPath(DataDir());
        engine::Resources::SetSearchPaths({assets_});
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
        Vantor::GlobalContext::Flight().ReloadFlightData();
        MessageBus::Instance()->Initialize();
        GameManager::Instance()->LoadGameConfigDataFromLocal();
        // Set before the profile loads, and again at each boot, because the configuration has just
        // been loaded anew.
        GameManager::Instance()->configs->maxLifeGuestUser = maxLives_;
        ProfileHelper::Instance()->Initialize(nullptr);
        ProfileHelper::Instance()->InitializeUserData(nullptr);
        // Emptied for each boot, so the list holds the ticks of the current run. The data of this
        // message has to be an int, or the cast throws.
        countdown_.clear();
        MessageBus::Instance()->Subscribe(MessageBusType::TimeLifeCountDown, [this](const Message& m) {
            countdown_.push_back(std::any_cast<int>(m.data));
        });
    }
    // Quits, keeps the app closed for that long, and starts again with the lives manager.
    void Restart(std::chrono::seconds closed) {
        // The world is reset before the clock moves, so no running countdown sees the jump; the
        // time away can only be credited by the next Initialize.
        engine::ResetWorld();
        clock_->AdvanceWall(closed);
        Boot();
        Lives()->Initialize();
    }
    // A stored profile with these lives and a countdown started `ago` seconds before now.
    void Seed(int lives, double ago) {
        Profile()->SetCurrentLife(lives);
        Profile()->SetLastLifeCountdownUnixTimeStamp(LivesManager::NowUnixSeconds() - ago);
        // Restart drops what is in memory, so the seeded values must be written to disk here. A
        // negative `ago` puts the start in the future.
        Profile()->PushUserData(true);
    }
    void Flight(const std::string& rows) {
        std::ofstream(assets_ + "/flight.txt", std::ios::binary)
            << R"({"status":"ok","result":{"flight":0,"summaryData":[)" + rows + R"(]},"timestamp":0})";
    }
    // Takes effect at the next Boot, which reloads the table.
    void RegenSeconds(int seconds) {
        Flight(R"({"dataType":"GameConfig","dataValue":"pk_key=SecondsToLifeRegen;value=)" +
               std::to_string(seconds) + R"(;"})");
    }
    UserDataModel Stored() {
        std::ifstream in(DataDir() + "/lkh456");
        UserDataModel stored;
        EXPECT_TRUE(engine::FromJsonText(std::string(std::istreambuf_iterator<char>(in), {}), stored));
        return stored;
    }
    int Tasks() { return Lives()->Timing()->TaskCount(LivesManager::COUNTDOWN_TAG); }
    // Runs whole seconds of frames, checking each frame that no second countdown task runs.
    void RunSeconds(int seconds) {
        for (int f = 0; f < seconds * 60; ++f) {
            RunFrames(1);
            // A failed ASSERT leaves just this helper, not the test that called it. Sixty frames
            // make one second.
            ASSERT_LE(Tasks(), 1);
        }
    }
    LivesManager* Lives() { return LivesManager::Instance(); }
    ProfileHelper* Profile() { return ProfileHelper::Instance(); }

    std::string assets_;
    std::shared_ptr<engine::ManualClock> clock_;
    // Read by Boot, so a test that changes it must boot again.
    int maxLives_ = 20;
    std::vector<int> countdown_;
};

// Each full interval since the stored start gives one life, up to the maximum, and the rest
// shortens the countdown. For 17 lives and 1500 seconds: two intervals give 19, and 300 of the
// next 600 seconds are left.
TEST_F(LivesManagerTest, TheTimeClosedIsCreditedAtStartUp) {
    struct Case {
        int lives, max;
        int closed;
        int lives_after;
        int countdown;  // 0: none runs
    } cases[] = {
        {17, 20, 25 * 60, 19, 300},   // two intervals and a half
        {19, 20, 3 * 600, 20, 0},     // more than the room left: filled, nothing runs
        {22, 20, 3 * 600, 22, 0},     // above the maximum stays
        {20, 20, 5000, 20, 0},
        {5, 20, 599, 5, 1},           // one second before the first credit
        {0, 20, 600, 1, 600},         // exactly one interval
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lives) + "/" + std::to_string(c.max) + " closed " + std::to_string(c.closed));
        maxLives_ = c.max;
        engine::ResetWorld();
        // Removed after the reset, so each case starts from a new profile and not from the lives
        // of the case before.
        std::filesystem::remove(DataDir() + "/lkh456");
        Boot();
        Seed(c.lives, 0);
        Restart(std::chrono::seconds(c.closed));
        EXPECT_EQ(Lives()->CurrentLife(), c.lives_after);
        EXPECT_EQ(Lives()->IsCountingDown(), c.countdown > 0);
        EXPECT_EQ(Lives()->SecondsRemaining(), c.countdown);
        EXPECT_EQ(Tasks(), c.countdown > 0 ? 1 : 0);
    }
}

TEST_F(LivesManagerTest, CreditedLivesAreNotCreditedAgainAtTheNextStart) {
    // A maximum of 30 leaves room, so the stock does not fill up and the countdown goes on through
    // all three starts.
    maxLives_ = 30;
    engine::ResetWorld();
    Boot();
    Seed(17, 0);
    const double start = Profile()->LastLifeCountdownUnixTimeStamp();
    Restart(std::chrono::seconds(25 * 60));
    EXPECT_EQ(Lives()->CurrentLife(), 19);
    EXPECT_EQ(Lives()->SecondsRemaining(), 300);
    // The stored start moved past the two credited intervals, on disk too.
    EXPECT_DOUBLE_EQ(Stored().timeStartCountdown, start + 1200);
    EXPECT_EQ(Stored().life, 19);

    // A start with no time in between must change nothing. If the stored start had not moved, the
    // same two lives would be credited again.
    Restart(std::chrono::seconds(0));
    EXPECT_EQ(Lives()->CurrentLife(), 19);
    EXPECT_EQ(Lives()->SecondsRemaining(), 300);

    // 300 seconds of the interval had passed, so 301 more make 601: one life, and 599 seconds left
    // of the next interval.
    Restart(std::chrono::seconds(301));
    EXPECT_EQ(Lives()->CurrentLife(), 20);
    EXPECT_EQ(Lives()->SecondsRemaining(), 599);
}

TEST_F(LivesManagerTest, ASpentLifeStartsAStoredCountdownThatTicksEverySecond) {
    Lives()->Initialize();
    EXPECT_FALSE(Lives()->IsCountingDown());
    ASSERT_TRUE(Lives()->ReduceLife());
    EXPECT_EQ(Lives()->CurrentLife(), 19);
    RunFrames(1);  // LifeChanged reaches the manager
    ASSERT_TRUE(Lives()->IsCountingDown());
    EXPECT_EQ(Lives()->SecondsRemaining(), 600);
    const double now = LivesManager::NowUnixSeconds();
    // The tolerance covers the frame that passed between storing the start and reading the clock.
    EXPECT_NEAR(Profile()->LastLifeCountdownUnixTimeStamp(), now, 0.1);
    EXPECT_NEAR(Stored().timeStartCountdown, now, 0.1);
    EXPECT_EQ(Stored().life, 19);

    RunSeconds(3);
    // Two extra frames keep the third tick from depending on rounding at the edge of the second.
    RunFrames(2);
    EXPECT_EQ(countdown_, (std::vector<int>{599, 598, 597}));
    EXPECT_EQ(Lives()->SecondsRemaining(), 597);

    // Quit mid-countdown: the next start resumes it from the stored start.
    Restart(std::chrono::seconds(100));
    EXPECT_EQ(Lives()->CurrentLife(), 19);
    // Three seconds passed while running and 100 while closed: 600 - 103 = 497.
    EXPECT_EQ(Lives()->SecondsRemaining(), 497);
}

TEST_F(LivesManagerTest, RegenerationRunsOneTaskAtATimeAndStopsAtAFullStock) {
    RegenSeconds(3);
    // Reset and booted again so that the interval of 3 seconds is read from the table just
    // written.
    engine::ResetWorld();
    Boot();
    Lives()->Initialize();
    EXPECT_EQ(Lives()->SecondsPerLife(), 3);
    EXPECT_EQ(GameManager::Instance()->configs->secondsPerLife, 3);
    // Two lives spent within one frame must still lead to one countdown task.
    Lives()->ReduceLife();
    Lives()->ReduceLife();
    RunFrames(1);
    EXPECT_EQ(Lives()->CurrentLife(), 18);
    EXPECT_EQ(Tasks(), 1);

    RunSeconds(3);
    RunFrames(2);
    EXPECT_EQ(Lives()->CurrentLife(), 19);
    // The next full countdown started at once, with a new stored start.
    EXPECT_TRUE(Lives()->IsCountingDown());
    EXPECT_NEAR(Profile()->LastLifeCountdownUnixTimeStamp(), LivesManager::NowUnixSeconds(), 0.1);

    RunSeconds(4);
    EXPECT_EQ(Lives()->CurrentLife(), 20);
    EXPECT_FALSE(Lives()->IsCountingDown());
    EXPECT_EQ(Tasks(), 0);
    // Two lives take two countdowns of three ticks each; a full stock then sends no more, which
    // the next ten seconds confirm.
    EXPECT_EQ(countdown_, (std::vector<int>{2, 1, 0, 2, 1, 0}));

    RunSeconds(10);
    EXPECT_EQ(Lives()->CurrentLife(), 20);
    EXPECT_EQ(countdown_.size(), 6u);
}

TEST_F(LivesManagerTest, SpendingAndAddingStayWithinZeroAndTheMaximum) {
    Lives()->Initialize();
    struct Case {
        int stored;
        int change;
        int after;
    } cases[] = {
        {0, -1, 0},    // nothing to spend
        {0, 1, 1},
        {5, 50, 20},   // clamped to the maximum
        {22, -1, 20},  // above the maximum drops to it
        {3, -5, 3},    // would go below zero: nothing changes
        {-3, 1, 1},    // a damaged negative count recovers
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " + " + std::to_string(c.change));
        // SetLife stores the number unchecked, which lets the cases begin above the maximum or
        // below zero; the limits apply in IncreaseLife. That call returns true even when nothing
        // changes.
        Lives()->SetLife(c.stored);
        EXPECT_EQ(Lives()->CurrentLife(), c.stored);
        EXPECT_TRUE(Lives()->IncreaseLife(c.change));
        EXPECT_EQ(Lives()->CurrentLife(), c.after);
    }
    Lives()->SetLife(0);
    EXPECT_FALSE(Lives()->CanPlaySong());
    EXPECT_TRUE(Lives()->AddLife());
    EXPECT_TRUE(Lives()->CanPlaySong());
}

TEST_F(LivesManagerTest, LivesAboveTheMaximumStartNoCountdownUntilBelowIt) {
    // From 22, one spent life gives 20 and not 21, which is a full stock, so the countdown has to
    // wait for the second one.
    Seed(22, 0);
    Restart(std::chrono::seconds(0));
    EXPECT_FALSE(Lives()->IsCountingDown());
    Lives()->ReduceLife();
    RunFrames(2);
    EXPECT_EQ(Lives()->CurrentLife(), 20);
    EXPECT_FALSE(Lives()->IsCountingDown());
    Lives()->ReduceLife();
    RunFrames(2);
    EXPECT_EQ(Lives()->CurrentLife(), 19);
    EXPECT_TRUE(Lives()->IsCountingDown());
    EXPECT_EQ(Tasks(), 1);
}

TEST_F(LivesManagerTest, BadStoredCountdownStartsCreditNothingAndStartAFullCountdown) {
    // Taken once and compared again at the end, so nothing in this test may move the clock by more
    // than the tolerance.
    const double now = LivesManager::NowUnixSeconds();
    // In the future (clock set back), unset, and garbage text in the file.
    Seed(15, -3600);
    Restart(std::chrono::seconds(0));
    EXPECT_EQ(Lives()->CurrentLife(), 15);
    EXPECT_EQ(Lives()->SecondsRemaining(), 600);
    EXPECT_NEAR(Stored().timeStartCountdown, now, 0.1);

    // Subtracting the whole current time leaves a stored start of 0, which must not be read as
    // decades of regeneration.
    Seed(12, now);  // stamp 0
    Restart(std::chrono::seconds(0));
    EXPECT_EQ(Lives()->CurrentLife(), 12);
    EXPECT_EQ(Lives()->SecondsRemaining(), 600);

    engine::ResetWorld();
    std::ofstream(DataDir() + "/lkh456", std::ios::binary)
        << R"({"life":10,"diamond":3,"timeStartCountdown":"yesterday"})";
    clock_->AdvanceWall(std::chrono::seconds(0));
    Boot();
    Lives()->Initialize();
    // The bad start text must not cost the player the lives stored beside it.
    EXPECT_EQ(Lives()->CurrentLife(), 10);
    EXPECT_EQ(Lives()->SecondsRemaining(), 600);
    EXPECT_NEAR(Stored().timeStartCountdown, now, 0.1);
}

// An interval of 0 would give a countdown without length, so the default of 600 replaces it, in
// the configuration as well.
TEST_F(LivesManagerTest, ANonPositiveRegenerationIntervalIsTheDefault) {
    RegenSeconds(0);
    Restart(std::chrono::seconds(0));
    EXPECT_EQ(Lives()->SecondsPerLife(), 600);
    EXPECT_EQ(GameManager::Instance()->configs->secondsPerLife, 600);
}

TEST_F(LivesManagerTest, SuggestingARechargeOpensTheLivesPopupAndRechargingAddsTwenty) {
    std::vector<std::string> opened;
    // The hook is static and the lambda refers to a local list, so it may be called only while
    // this test runs.
    LivesManager::openPopup = [&](const std::string& name) { opened.push_back(name); };
    Lives()->Initialize();
    Lives()->SuggestRechargeLives();
    EXPECT_EQ(opened, (std::vector<std::string>{"LivesPopup"}));
    // Starting from 0, the twenty lives just reach the maximum of 20, so clamping does not hide
    // the amount.
    Lives()->SetLife(0);
    Lives()->OnUserChoseToRechargeLife();
    EXPECT_EQ(Lives()->CurrentLife(), 20);
}

}  // namespace
