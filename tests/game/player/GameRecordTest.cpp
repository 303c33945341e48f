/*
 * Checks the counters, flags and times that the game keeps in engine::Prefs. The tests go through
 * GamePlayerPrefs and GameRecord and then look at the raw keys, because both the key names and the
 * stored form have to stay readable. The daily counters are driven by moving the fixture's clock.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "game/player/GamePlayerPrefs.h"
#include "game/player/GameRecord.h"
#include "platform/engine/Culture.h"
#include "platform/engine/DateText.h"
#include "platform/engine/Prefs.h"
#include "tests/support/WorldFixture.h"

namespace {

class GameRecordTest : public testsupport::WorldFixture {};

TEST_F(GameRecordTest, FlagsStartTrueAndCountersAtZero) {
    EXPECT_TRUE(GamePlayerPrefs::IsFirstLaunch());
    EXPECT_TRUE(GamePlayerPrefs::IsFirstGameComplete());
    GamePlayerPrefs::SetIsFirstLaunch(false);
    EXPECT_FALSE(GamePlayerPrefs::IsFirstLaunch());
    // The fallback of -1 tells a stored 0 from a key that was not written.
    EXPECT_EQ(engine::Prefs::GetInt("IsFirstLaunch", -1), 0);
    // Only a stored 1 reads as true.
    engine::Prefs::SetInt("IsFirstGameComplete", 2);
    EXPECT_FALSE(GamePlayerPrefs::IsFirstGameComplete());

    EXPECT_EQ(GamePlayerPrefs::GameCount(), 0);
    GamePlayerPrefs::SetGameCount(GamePlayerPrefs::GameCount() + 1);
    GamePlayerPrefs::SetRateAttemptCount(3);
    EXPECT_EQ(engine::Prefs::GetInt("GameCount"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("RateAttemptCount"), 3);
}

// The first start moves the count from -1 to 0, so it counts repeats and not starts. The song ID
// is part of the key, so song 13 is not touched.
TEST_F(GameRecordTest, RetryCountIsMinusOneUntilTheFirstStart) {
    EXPECT_EQ(GameRecord::GetRetryCount(12), -1);
    GameRecord::AddRetryCount(12);
    EXPECT_EQ(GameRecord::GetRetryCount(12), 0);
    GameRecord::AddRetryCount(12);
    EXPECT_EQ(engine::Prefs::GetInt("SongRetryCount12"), 1);
    EXPECT_EQ(GameRecord::GetRetryCount(13), -1);
}

TEST_F(GameRecordTest, TheFirstReadOnANewDayRestartsTheDailyAllowance) {
    // A zero offset keeps the local date in step with the clock, so 24 hours later is the next
    // day.
    Clock().SetLocalOffset(std::chrono::seconds(0));
    EXPECT_EQ(GameRecord::LivesRewardedToday(), 0);
    GameRecord::SetLivesRewardedToday(5);
    GameRecord::SetLevelRewardBoostsToday(2);
    EXPECT_EQ(GameRecord::LivesRewardedToday(), 5);
    auto resetAt = GameRecord::LastLivesRewardedTime();
    EXPECT_EQ(resetAt.Date(), engine::DateTime::Today());

    Clock().AdvanceWall(std::chrono::hours(24));
    // Reading is what resets the counter and moves its stored time.
    EXPECT_EQ(GameRecord::LivesRewardedToday(), 0);
    EXPECT_EQ(GameRecord::LastLivesRewardedTime().Date(), engine::DateTime::Today());
    // The other counter keeps its own day.
    EXPECT_EQ(GameRecord::LevelRewardBoostsToday(), 0);
}

TEST_F(GameRecordTest, DateTimesAreStoredAsCultureTextAndAnUnreadableOneCountsAsTheSmallest) {
    auto when = *engine::DateTime::FromParts(2026, 3, 4, 5, 6, 7);
    GameRecord::SetLastInterstitialTime(when);
    EXPECT_EQ(engine::Prefs::GetString("LastInterstitialTime"), engine::DateText::Format(when));
    EXPECT_EQ(GameRecord::LastInterstitialTime(), when);
    EXPECT_EQ(GameRecord::LastLevelBoostsTime(), engine::DateTime::MinValue());
    // Unreadable text is treated like a missing key, so the event counts as long past.
    engine::Prefs::SetString("LastInterstitialTime", "not a date");
    EXPECT_EQ(GameRecord::LastInterstitialTime(), engine::DateTime::MinValue());
}

}  // namespace
