/*
 * Checks how a row text such as "pk_id=a;x=1;" becomes a keyed row, and how a whole JSON reply
 * becomes a flight number, a hash and tables by name. The tests climb from one row to rows sharing
 * a key, typed reads with defaults, finding the key column and finally the full reply. ParseFlight
 * needs that last search, because a reply names its tables but not their key columns. Defaults and
 * skipped rows are checked together with their log lines.
 */
#include <gtest/gtest.h>

#include <map>

#include "framework/EnvironmentVariables.h"
#include "framework/FlightServerResponseParser.h"
#include "framework/FlightTableData.h"
#include "framework/GlobalContext.h"
#include "platform/engine/Application.h"
#include "tests/support/WorldFixture.h"

namespace {

using Vantor::FlightParseError;
using Vantor::FlightServerResponseParser;
using Vantor::FlightTableData;
using Columns = std::map<std::string, std::string>;

class FlightTableDataTest : public testsupport::WorldFixture {
protected:
    // Settings are installed by hand because GlobalContext would otherwise load them itself on
    // first use, and the result would then depend on the machine's environment.
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Application::SetDebugBuildOverride(true);
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
    }
};

TEST_F(FlightTableDataTest, RowTextsBecomeKeyedRows) {
    struct Case {
        const char* row;
        const char* key;
        Columns columns;
    };
    const Case cases[] = {
        {"pk_id=a;x=1;y=2;", "a", {{"x", "1"}, {"y", "2"}}},
        {"pk_id=a;x=1;y=2", "a", {{"x", "1"}}},   // without the final ";" the last field is lost
        {"x=1;pk_id=b;", "b", {{"x", "1"}}},      // the key field may stand anywhere
        {"pk_id=a;x=1=2;", "a", {{"x", "1"}}},    // a value is cut at a further "="
        {"pk_id=a;x=1;x=3;", "a", {{"x", "3"}}},  // a repeated column keeps its last value
        {"x=1;", "", {{"x", "1"}}},               // no key field: the empty key
        {"pk_id=;x=;", "", {{"x", ""}}},          // empty values are values
        {"", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // The second argument names the key column. A field of that name becomes the row's Key()
        // and is left out of Data(), which is why the expected columns don't list pk_id.
        FlightTableData table("T", "pk_id");
        table.AddData(c.row);
        // Even the empty text adds one row, with the empty key and no columns. The check is fatal
        // because GetRowData throws when the key is absent.
        ASSERT_EQ(table.Count(), 1u);
        const auto& row = table.GetRowData(c.key);
        EXPECT_EQ(row.Key(), c.key);
        EXPECT_EQ(row.Data(), c.columns);
    }
}

// In "pk_id=a;;x=1;" the empty piece between the two semicolons is a field without "=", so it
// fails like "broken" does. The count of 0 shows that the row is added whole or not at all: the
// key already read leaves nothing behind.
TEST_F(FlightTableDataTest, AFieldWithoutEqualsFailsTheRow) {
    for (const char* row : {"pk_id=a;broken;", "pk_id=a;;x=1;"}) {
        FlightTableData table("T", "pk_id");
        EXPECT_THROW(table.AddData(row), FlightParseError) << row;
        EXPECT_EQ(table.Count(), 0u);
    }
}

// The later row replaces the columns as a whole and isn't merged: after v=1 and then w=3 under key
// a, only w is left. Its position stays that of the first a.
TEST_F(FlightTableDataTest, ALaterRowWithTheSameKeyReplacesTheEarlierInItsPlace) {
    FlightTableData table("T", "pk_id");
    table.AddData("pk_id=a;v=1;");
    table.AddData("pk_id=b;v=2;");
    table.AddData("pk_id=a;w=3;");
    std::vector<std::string> keys;
    for (const auto& row : table) keys.push_back(row.Key());
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(table.GetRowData("a").Data(), (Columns{{"w", "3"}}));
    // The two lookups differ on an absent key: GetRowData throws, while FindRow returns null.
    EXPECT_THROW(table.GetRowData("c"), std::out_of_range);
    EXPECT_EQ(table.FindRow("c"), nullptr);
}

// Three different failures lead to the default: no such row, no such column, and text that can't
// be converted. The first two log a warning, the last an error.
TEST_F(FlightTableDataTest, TypedValuesFallBackToTheDefaultWithTheirLogLine) {
    FlightTableData table("Config", "pk_key");
    table.AddData("pk_key=n;value=12;");
    table.AddData("pk_key=word;value=twelve;");
    EXPECT_EQ(table.GetValue("n", "value", 0), 12);
    // The type is written out because the default "" alone would deduce const char*.
    EXPECT_EQ(table.GetValue<std::string>("n", "value", ""), "12");

    EXPECT_EQ(table.GetValue("missing", "value", 7), 7);
    EXPECT_TRUE(LogLines().Contains("Flight> Value Config.missing doesn't exist", engine::LogLevel::Warning));
    EXPECT_EQ(table.GetValue("n", "other", 8), 8);
    EXPECT_TRUE(LogLines().Contains("Flight> Column n.other doesn't exist", engine::LogLevel::Warning));
    EXPECT_EQ(table.GetValue("word", "value", 9), 9);
    EXPECT_TRUE(LogLines().Contains(
        "Flight> Get flight value error: tableName = Config, key = word, column = value, error = ",
        engine::LogLevel::Error));

    // A row read directly doesn't name its table, so its messages carry only the key and column.
    const auto& row = table.GetRowData("word");
    EXPECT_EQ(row.GetValue<std::string>("value", ""), "twelve");
    EXPECT_EQ(row.GetValue("nothing", 3), 3);
    EXPECT_TRUE(LogLines().Contains("Flight> Column word.nothing doesn't exist", engine::LogLevel::Warning));
    EXPECT_EQ(row.GetValue("value", 4), 4);
    EXPECT_TRUE(LogLines().Contains("Flight> Get flight value error: key = word, column = value",
                                    engine::LogLevel::Error));
}

// Only field names count: "pk_x" as a value in "a=pk_x;" isn't a key. A bare field without "="
// still gives its name here, although AddData would refuse such a row.
TEST_F(FlightTableDataTest, PrimaryKeyIsTheFirstPkField) {
    EXPECT_EQ(FlightServerResponseParser::FindPrimaryKey("a=1;pk_one=x;pk_two=y;"), "pk_one");
    EXPECT_EQ(FlightServerResponseParser::FindPrimaryKey("pk_bare;x=1;"), "pk_bare");
    EXPECT_EQ(FlightServerResponseParser::FindPrimaryKey("a=pk_x;b=2;"), "");
    EXPECT_EQ(FlightServerResponseParser::FindPrimaryKey(""), "");
}

TEST_F(FlightTableDataTest, ParseFlightReadsNumberHashAndTables) {
    const char* text =
        R"({"status":"ok","timestamp":1,"result":{"flight":"12","lastUpdateHash":null,"summaryData":[
        {"dataType":"A","dataValue":"nokey=1;"},
        {"dataType":"A","dataValue":"pk_a=r1;v=1;"},
        {"dataType":"A","dataValue":"pk_a=r2;v=2;"},
        {"dataType":"B","dataValue":"pk_b=s;w=x;"}]}})";
    // Both start with values the reply can't produce, so the checks prove that ParseFlight wrote
    // them. A null hash must clear the old text instead of leaving it.
    int number = -1;
    std::string hash = "stale";
    auto tables = FlightServerResponseParser::ParseFlight(text, number, hash);
    EXPECT_EQ(number, 12);
    EXPECT_EQ(hash, "");
    ASSERT_EQ(tables.size(), 2u);
    // The first row of A has no key field: it is skipped and the next one makes the table.
    EXPECT_TRUE(LogLines().Contains("Flight> Primary key not found nokey=1;", engine::LogLevel::Error));
    EXPECT_EQ(tables.at("A").PrimaryKeyName(), "pk_a");
    EXPECT_EQ(tables.at("A").Count(), 2u);
    EXPECT_EQ(tables.at("B").GetValue<std::string>("s", "w", ""), "x");

    // The flight may be a JSON number as well as a string, and an empty summaryData is a valid
    // reply without tables. Reusing number and hash shows that results of the earlier call are
    // overwritten.
    auto numbered = FlightServerResponseParser::ParseFlight(
        R"({"status":"ok","timestamp":1,"result":{"flight":3,"lastUpdateHash":"h","summaryData":[]}})",
        number, hash);
    EXPECT_TRUE(numbered.empty());
    EXPECT_EQ(number, 3);
    EXPECT_EQ(hash, "h");
}

TEST_F(FlightTableDataTest, ParseFlightRefusesTextsThatAreNotAFlight) {
    // "1.5" isn't a whole number and 99999999999 is beyond a 32-bit int, whose maximum is
    // 2147483647. In the last text a field without "=" fails the whole reply, unlike a row without
    // a key field, which is only logged and skipped.
    const char* bad[] = {
        "",
        "not json",
        R"({"status":"skip"})",
        R"({"error":{"code":"E","message":"m","details":""}})",
        R"({"status":"ok","timestamp":1,"result":null})",
        R"({"status":"ok","timestamp":1,"result":{"summaryData":[]}})",
        R"({"status":"ok","timestamp":1,"result":{"flight":"1.5","summaryData":[]}})",
        R"({"status":"ok","timestamp":1,"result":{"flight":99999999999,"summaryData":[]}})",
        R"({"status":"ok","timestamp":1,"result":{"flight":1}})",
        R"({"status":"ok","timestamp":1,"result":{"flight":1,"summaryData":{}}})",
        R"({"status":"ok","timestamp":1,"result":{"flight":1,"summaryData":[{"dataType":"A"}]}})",
        R"({"status":"ok","timestamp":1,"result":{"flight":1,"summaryData":[null]}})",
        R"({"status":"ok","timestamp":1,"result":{"flight":1,"summaryData":[{"dataType":"A","dataValue":"pk_a=1;x;"}]}})",
    };
    for (const char* text : bad) EXPECT_ANY_THROW(FlightServerResponseParser::ParseFlight(text)) << text;
}

}  // namespace
