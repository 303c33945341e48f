/*
 * Pins the starting values of a player profile and its way through JSON, both as plain text and as
 * a file. A profile is filled, stored under a file name, read back under the same name and
 * compared through its text form. A second text with few members shows that reading starts from
 * the defaults of a new profile.
 */
#include <gtest/gtest.h>

#include "game/foundation/FileUtilities.h"
#include "game/player/UserDataModel.h"
#include "platform/engine/JsonRecord.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Keyrun::ScoreItemModel;

class UserDataModelTest : public testsupport::WorldFixture {};

TEST_F(UserDataModelTest, ANewProfileHasTwentyLivesAndDiamondsAndWritesItsFieldsInOrder) {
    UserDataModel profile;
    EXPECT_EQ(engine::ToJsonText(profile),
              R"({"life":20,"diamond":20,"listHighscore":[],"listBoughtSongs":[],"isLoggedInFacebook":false,)"
              R"("timeStartCountdown":0.0,"timeToResumeAds":0,"achievementPropertiesValueCSV":"",)"
              R"("achievementUnlockedAndClaimedCSV":"","lastsyncDevice":"","dataVersion":0})");
}

TEST_F(UserDataModelTest, AProfileFileRoundTripsAndOneFromAnOlderBuildKeepsTheDefaultsOfMissingMembers) {
    UserDataModel profile;
    profile.life = 27;  // no clamp on storing
    // The braces fill the members by position: 3 goes to highestStar and "song12" to itemName, so
    // reordering the members of ScoreItemModel changes what this line stores.
    profile.listHighscore.push_back({1200, 3, 1, "song12"});
    profile.listBoughtSongs = {"song7"};
    // The fraction .125 is exact in a double, whereas a float could not hold this many digits, so
    // narrowing the field would show.
    profile.timeStartCountdown = 1798329600.125;
    profile.timeToResumeAds = 1798329700;
    profile.lastsyncDevice = "device-1";
    profile.dataVersion = 9;
    ASSERT_TRUE(FileUtilities::SerializeObjectToFile(profile, "lkh456", ""));

    auto back = FileUtilities::DeserializeObjectFromFile<UserDataModel>("lkh456", "");
    ASSERT_TRUE(back);
    EXPECT_EQ(engine::ToJsonText(*back), engine::ToJsonText(profile));
    ASSERT_EQ(back->listHighscore.size(), 1u);
    EXPECT_EQ(back->listHighscore[0].itemName, "song12");
    EXPECT_EQ(back->listHighscore[0].highestStar, 3);
    EXPECT_DOUBLE_EQ(back->timeStartCountdown, 1798329600.125);

    auto older = FileUtilities::DeserializeObjectFromText<UserDataModel>(
        R"({"life":3,"listHighscore":[{"itemName":"a"}]})");
    ASSERT_TRUE(older);
    EXPECT_EQ(older->life, 3);
    // A missing member keeps 20, the value of a new profile, and does not fall to 0.
    EXPECT_EQ(older->diamond, 20);
    EXPECT_EQ(older->dataVersion, 0);
    ASSERT_EQ(older->listHighscore.size(), 1u);
    EXPECT_EQ(older->listHighscore[0].highestScore, 0);
}

}  // namespace
