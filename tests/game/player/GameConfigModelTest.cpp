/*
 * Checks the JSON form of the configuration record in both directions. One test reads a partial
 * text through FileUtilities and looks at which members keep their defaults; the other writes a
 * record with engine::ToJson, reads it back and compares the two. Both pin key names as well as
 * values, so renaming a member shows up here.
 */
#include <gtest/gtest.h>

#include "game/foundation/FileUtilities.h"
#include "game/player/GameConfigModel.h"
#include "platform/engine/JsonRecord.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Keyrun::GameConfigModel;

class GameConfigModelTest : public testsupport::WorldFixture {};

// An absent key leaves its member as construction set it, and a key the record does not know is
// skipped instead of failing the read.
TEST_F(GameConfigModelTest, MembersMissingFromTheTextKeepTheCreationDefaults) {
    auto config = FileUtilities::DeserializeObjectFromText<GameConfigModel>(
        R"({"maxLifeGuestUser":5,"secondsPerLife":480,"dailyRewardLivesList":[0,1],"showFullscreenAds":[true],)"
        R"("nativeAdsSlot1":["slot-a"],"diamondChance":0.25,"somethingElse":"ignored"})");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->sessionTime, 30);
    EXPECT_EQ(config->rubyForOnline, 2);
    EXPECT_FLOAT_EQ(config->pecentRewardOnline, 1.0f);
    EXPECT_EQ(config->TIME_DISCONNECT_ALLOW, 3600);
    EXPECT_FLOAT_EQ(config->TIME_SYNC_LIMIT, 0.1f);
    EXPECT_EQ(config->ONLINE_URL_SERVER, "");
    EXPECT_TRUE(config->flagOnline);
    EXPECT_TRUE(config->onlineChallenge);

    EXPECT_EQ(config->maxLifeGuestUser, 5);
    EXPECT_EQ(config->secondsPerLife, 480);
    EXPECT_EQ(config->dailyRewardLivesList, (std::vector<int>{0, 1}));
    EXPECT_EQ(config->showFullscreenAds, std::vector<bool>{true});
    EXPECT_EQ(config->nativeAdsSlot1, std::vector<std::string>{"slot-a"});
    EXPECT_FLOAT_EQ(config->diamondChance, 0.25f);
}

TEST_F(GameConfigModelTest, TheTextFormWritesEveryFieldInOrderAndReadsBackToTheSameValues) {
    GameConfigModel config;
    config.configVersion = 4;
    config.defaultSpeedTable = {1.0f, 1.1f, 1.25f, 1.5f, 1.8f, 0.05f};
    config.priorityMopub = {true, false};
    config.adsURL = {"https://example.org/promo"};
    config.ratingCondition = 5;
    auto json = engine::ToJson(config);
    // Adding or removing a written member changes this count; the first and last keys checked next
    // pin the two ends of the order.
    ASSERT_EQ(json.size(), 50u);
    EXPECT_EQ(json.begin().key(), "configVersion");
    EXPECT_EQ((--json.end()).key(), "enableNativeAdsHomeScreen");
    EXPECT_EQ(json["TIME_DISCONNECT_ALLOW"], 3600);
    EXPECT_EQ(json["mopub_ids"], engine::OrderedJson::array());

    GameConfigModel back;
    ASSERT_TRUE(engine::FromJsonText(engine::ToJsonText(config), back));
    // Comparing the two texts covers the written members in one step, including those this test
    // leaves at their defaults.
    EXPECT_EQ(engine::ToJsonText(back), engine::ToJsonText(config));
    EXPECT_EQ(back.defaultSpeedTable, config.defaultSpeedTable);
    EXPECT_EQ(back.priorityMopub, config.priorityMopub);
}

}  // namespace
