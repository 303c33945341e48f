/*
 * Checks the general helpers of the game: framed debug output, parsing of number texts, string
 * ids, angles and typed reads from the remote configuration. The parsers share one rule, that a
 * bad piece is logged and then skipped in a list or set to zero in an array. The configuration
 * getters build on these parsers, so a value from the table and a default text are read alike. A
 * second fixture writes a small configuration file to a temporary folder and points the resource
 * search at it before its tests run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "game/foundation/ZibUtilities.h"
#include "platform/engine/Application.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Resources.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::LogLevel;

class ZibUtilitiesTest : public testsupport::WorldFixture {
protected:
    // Counts the Error lines that begin with the helper's own prefix, so errors from other code do
    // not disturb the numbers. The log is not cleared in between, which makes the counts in a test
    // cumulative.
    size_t Errors() {
        size_t n = 0;
        // Searching backwards from position 0 can match only at the very start of the message.
        for (const auto& e : LogLines().Entries())
            if (e.level == LogLevel::Error && e.message.rfind(ZibUtilities::zibUtilsErrorPrefix, 0) == 0) ++n;
        return n;
    }
};

TEST_F(ZibUtilitiesTest, DebugOutputIsFramedAndOnUntilStartUpWhichKeepsItOnlyInDebugBuilds) {
    ZibUtilities::LogFormat("lives: {0}", 3);
    EXPECT_TRUE(LogLines().Contains("===^_^===\nlives: 3\n===========\n", LogLevel::Info));

    // The override must be in place before StartUp, which decides there whether output stays on.
    engine::Application::SetDebugBuildOverride(false);
    ZibUtilities::StartUp();
    // Removes the lines written so far, so that an empty log proves both later calls were silent.
    LogLines().Clear();
    ZibUtilities::LogFormat("hidden");
    ZibUtilities::LogErrorFormat("hidden error");
    EXPECT_TRUE(LogLines().Entries().empty());

    engine::Application::SetDebugBuildOverride(true);
    ZibUtilities::StartUp();
    EXPECT_TRUE(LogLines().Contains("===^_^===\nZibDebugEnabled!\n===========\n", LogLevel::Info));
    ZibUtilities::LogErrorFormat("bad {0}", "x");
    EXPECT_TRUE(LogLines().Contains("===^_^===\nbad x\n===========\n", LogLevel::Error));
    EXPECT_EQ(ZibUtilities::Stringf("{0}-{1}", "a", 2), "a-2");
}

TEST_F(ZibUtilitiesTest, NumberTextsParseIntoListsThatSkipAndArraysThatZeroTheBadPieces) {
    // The middle piece is empty. The list drops it and gets shorter, while the array below keeps
    // its place with a 0, so positions still match the text.
    EXPECT_EQ(ZibUtilities::StringToIntList("1,,2"), (std::vector<int>{1, 2}));
    EXPECT_EQ(Errors(), 1u);
    EXPECT_EQ(ZibUtilities::StringToIntArray("1,,2"), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(Errors(), 2u);
    EXPECT_TRUE(LogLines().Contains("Input string was not in a correct format.", LogLevel::Error));

    // Spaces around a piece and a leading sign are accepted.
    EXPECT_EQ(ZibUtilities::StringToIntList(" -3 ,+4,5"), (std::vector<int>{-3, 4, 5}));
    // Both pieces are bad for different reasons: 3.5 is no whole number, and 99999999999 is above
    // the largest int of 2147483647. Each is skipped, which leaves an empty list.
    EXPECT_EQ(ZibUtilities::StringToIntList("3.5,99999999999"), std::vector<int>{});
    EXPECT_TRUE(
        LogLines().Contains("Value was either too large or too small for an Int32.", LogLevel::Error));
    EXPECT_EQ(ZibUtilities::StringToFloatList("1.0, 1.1, 1.25, 1.5, 1.8, 0.05"),
              (std::vector<float>{1.0f, 1.1f, 1.25f, 1.5f, 1.8f, 0.05f}));
    // Exponents are read, so 2e1 is 20, and "x" becomes 0 in its own place.
    EXPECT_EQ(ZibUtilities::StringToFloatArray("2e1,x, -0.5"), (std::vector<float>{20.0f, 0.0f, -0.5f}));
    // An empty text is one piece that does not parse.
    EXPECT_EQ(ZibUtilities::StringToIntArray(""), std::vector<int>{0});
    EXPECT_EQ(ZibUtilities::StringToFloatList(""), std::vector<float>{});
    // A separator at the end yields one more empty piece, so three separators always make four
    // pieces.
    EXPECT_EQ(ZibUtilities::SplitString("a;;b;", ';'), (std::vector<std::string>{"a", "", "b", ""}));
}

TEST_F(ZibUtilitiesTest, VectorsNeedExactlyTwoNumbers) {
    EXPECT_EQ(ZibUtilities::StringToVector2("1.5,-2"), engine::Vec2(1.5f, -2.0f));
    // With three numbers the whole text is refused and the zero vector is returned, rather than
    // the first two.
    EXPECT_EQ(ZibUtilities::StringToVector2("1,2,3"), engine::Vec2());
    EXPECT_TRUE(LogLines().Contains("string: 1,2,3 does not have exactly 2 tokens!", LogLevel::Error));
    // A piece that is not a number reads as 0; the other one is kept.
    EXPECT_EQ(ZibUtilities::StringToVector2("4,y"), engine::Vec2(4.0f, 0.0f));
}

TEST_F(ZibUtilitiesTest, StringIdsCountUpFromZeroAndAnglesAreInDegrees) {
    // An id is handed out when a text is first seen and stays with it. The first check holds only
    // as long as no other text was given an id earlier in the same world.
    EXPECT_EQ(ZibUtilities::GetStringID("a"), 0);
    EXPECT_EQ(ZibUtilities::GetStringID("b"), 1);
    EXPECT_EQ(ZibUtilities::GetStringID("a"), 0);
    EXPECT_NEAR(ZibUtilities::CalcAngleDegrees({0, 1}), 90.0f, 1e-4);
    // A point just below the negative x axis reads as -180 and not 180, because the sign of y
    // decides the side.
    EXPECT_NEAR(ZibUtilities::CalcAngleDegrees({-1, -1e-9f}), -180.0f, 1e-3);
}

// The typed getters over a shipped remote configuration.
class ZibFlightTest : public ZibUtilitiesTest {
protected:
    void SetUp() override {
        ZibUtilitiesTest::SetUp();
        assets_ = engine::Paths::MakeTempFolder("keyrun-zib-assets");
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before anything reads it. Each dataValue is one row: its pk_key and then its
        // columns, separated by semicolons.
        std::ofstream(assets_ + "/flight.txt")
            << R"({"status":"ok","result":{"flight":0,"summaryData":[)"
               R"({"dataType":"GameConfig","dataValue":"pk_key=SecondsToLifeRegen;value=300;"},)"
               R"({"dataType":"GameConfig","dataValue":"pk_key=DailyRewardLives;value=1,2, 3;"},)"
               R"({"dataType":"GameConfig","dataValue":"pk_key=Empty;value=;"},)"
               R"({"dataType":"GameConfig","dataValue":"pk_key=Off;value=0;"},)"
               R"({"dataType":"GameConfig","dataValue":"pk_key=Spot;value=3,4;"}]},"timestamp":0})";
        // Set before the new environment, so that its configuration is looked up in this folder.
        engine::Resources::SetSearchPaths({assets_});
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
    }
    void TearDown() override {
        // The base fixture is taken down before the folder is deleted. The error code overload
        // keeps a failed removal from throwing.
        ZibUtilitiesTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }
    std::string assets_;
};

TEST_F(ZibFlightTest, ValuesComeFromTheTableOrFromTheCallersDefault) {
    // The row exists, so its 300 replaces the default of 600. The next check asks for a key
    // without a row and gets the default back.
    EXPECT_EQ(ZibUtilities::GetFlightValue<int>("GameConfig", "SecondsToLifeRegen", "value", 600), 300);
    EXPECT_EQ(ZibUtilities::GetFlightValue<int>("GameConfig", "ScoreToXP", "value", 10), 10);
    EXPECT_EQ(
        ZibUtilities::GetFlightValueAsIntList("GameConfig", "DailyRewardLives", "value", "0,0,0,3,3,4,5"),
        (std::vector<int>{1, 2, 3}));
    // The default is itself a text and passes through the same parser as a stored value.
    EXPECT_EQ(
        ZibUtilities::GetFlightValueAsIntList("GameConfig", "DailyRewardCoins", "value", "5,7,9,0,5,7,10"),
        (std::vector<int>{5, 7, 9, 0, 5, 7, 10}));
    EXPECT_EQ(ZibUtilities::GetFlightValueAsFloatList("Missing", "DefaultSongSpeedTable", "value",
                                                      "1.0, 1.1, 1.25, 1.5, 1.8, 0.05")
                  .size(),
              6u);
    EXPECT_EQ(ZibUtilities::GetFlightValueAsIntArray("GameConfig", "PlayerLevelXPReqs", "value", "0,1,11"),
              (std::vector<int>{0, 1, 11}));
    EXPECT_EQ(ZibUtilities::GetFlightValueAsVector2("GameConfig", "Spot", "value", {9, 9}),
              engine::Vec2(3, 4));
    EXPECT_EQ(ZibUtilities::GetFlightValueAsVector2("GameConfig", "Nowhere", "value", {9, 9}),
              engine::Vec2(9, 9));
    // The stored 0 reads as false and beats the default of true. The two checks after it use a
    // missing key, where either default comes back unchanged.
    EXPECT_FALSE(ZibUtilities::GetFlightValueAsBool("GameConfig", "Off", "value", true));
    EXPECT_TRUE(ZibUtilities::GetFlightValueAsBool("GameConfig", "Nowhere", "value", true));
    EXPECT_FALSE(ZibUtilities::GetFlightValueAsBool("GameConfig", "Nowhere", "value", false));
}

TEST_F(ZibFlightTest, AnEmptyValueIsLoggedAndParsesToNothing) {
    // The row exists and only its value is empty, so the default "1,2" is not used.
    EXPECT_EQ(ZibUtilities::GetFlightValueAsIntList("GameConfig", "Empty", "value", "1,2"),
              std::vector<int>{});
    EXPECT_TRUE(LogLines().Contains("table: GameConfig key: Empty col: value flightStrValue is empty!",
                                    LogLevel::Error));
    // Without a default there is an empty text to parse, and for an array that is one bad piece
    // and hence a single 0.
    EXPECT_EQ(ZibUtilities::GetFlightValueAsFloatArray("GameConfig", "Missing", "value"),
              std::vector<float>{0.0f});
}

}  // namespace
