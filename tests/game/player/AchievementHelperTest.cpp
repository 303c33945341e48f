#include <gtest/gtest.h>

#include "game/player/AchievementHelper.h"
#include "platform/engine/GameObject.h"
#include "tests/support/WorldFixture.h"

namespace {

class AchievementHelperTest : public testsupport::WorldFixture {};

TEST_F(AchievementHelperTest, ReportsDoNothingAndNeverFailAlsoWithoutAHelper) {
    ASSERT_EQ(AchievementHelper::Instance(), nullptr);
    AchievementHelper::InitializeWithCSV("", "");
    AchievementHelper::LogAchievement("songFinish", 1);
    AchievementHelper::RestoreAchievementDataFromDump("a", "b");
    AchievementHelper::ResetAchievementsWithTag("daily");
    EXPECT_EQ(AchievementHelper::DumpCurrentProperties(), "");
    EXPECT_EQ(AchievementHelper::DumpUnlockedAndClaimedAchievements(), "");
}

TEST_F(AchievementHelperTest, TheInstanceIsTheHelperCreatedLastUntilItIsDestroyed) {
    auto& first = engine::GameObject::Create("first").AddComponent<AchievementHelper>();
    EXPECT_EQ(AchievementHelper::Instance(), &first);
    auto& second = engine::GameObject::Create("second").AddComponent<AchievementHelper>();
    EXPECT_EQ(AchievementHelper::Instance(), &second);
    engine::GameObject::Destroy(second.GetGameObject());
    RunFrames(1);
    EXPECT_EQ(AchievementHelper::Instance(), nullptr);
}

}  // namespace
