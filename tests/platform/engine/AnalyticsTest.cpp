/*
 * Checks how custom analytics events are validated, written and remembered. An accepted event goes
 * two ways: one JSON line is appended to analytics.jsonl in the data folder, and a copy joins the
 * list that Events() returns. The tests compare both, since a refused, disabled or unwritable
 * event must leave neither. The fixture supplies the data folder, a clock moved by hand and the
 * captured log, so time stamps and error texts can be compared exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Analytics.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "tests/support/WorldFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Analytics;
using engine::AnalyticsParameters;
using engine::AnalyticsResult;
using Json = nlohmann::ordered_json;

class AnalyticsTest : public testsupport::WorldFixture {
protected:
    std::string LogFile() { return (fs::path(DataDir()) / "analytics.jsonl").string(); }
    // Reads the file afresh at each call, so it shows what has reached the disk at that moment. A
    // file that cannot be opened gives no lines, and a last line without a newline still counts as
    // one.
    std::vector<std::string> RawLines() {
        std::ifstream in(LogFile());
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
};

TEST_F(AnalyticsTest, EventsAreAppendedAsJsonLinesAndKept) {
    EXPECT_EQ(Analytics::CustomEvent("game started"), AnalyticsResult::Ok);
    // Moves the stamp of the second event to 00:00:01.500, which also shows that milliseconds are
    // written.
    Clock().Advance(1.5);
    AnalyticsParameters params{{"stars", 2}, {"Song name", "Minuet"}, {"speed", 1.25}, {"retry", false}};
    EXPECT_EQ(Analytics::CustomEvent("Level Finished", params), AnalyticsResult::Ok);

    auto lines = RawLines();
    ASSERT_EQ(lines.size(), 2u);
    // Compared as raw text, which pins the key order time, name, params and the absence of blanks.
    EXPECT_EQ(lines[0], R"({"time":"2026-12-27T00:00:00.000Z","name":"game started","params":{}})");
    // Json is the ordered variant: plain nlohmann::json sorts its keys, so the dump below could
    // not show that the parameters kept their order.
    auto second = Json::parse(lines[1]);
    EXPECT_EQ(second["time"], "2026-12-27T00:00:01.500Z");
    EXPECT_EQ(second["name"], "Level Finished");
    EXPECT_EQ(second["params"].dump(), R"({"stars":2,"Song name":"Minuet","speed":1.25,"retry":false})")
        << "parameters keep their order and their types";

    auto events = Analytics::Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].name, "Level Finished");
    EXPECT_EQ(events[1].time, "2026-12-27T00:00:01.500Z");
    EXPECT_EQ(events[1].params, params);

    Analytics::Clear();
    EXPECT_TRUE(Analytics::Events().empty());
    EXPECT_EQ(RawLines().size(), 2u) << "Clear forgets the kept events only";
}

TEST_F(AnalyticsTest, RefusedEventsAreNeitherWrittenNorKept) {
    // Gives n different names, p0, p1 and so on. They must differ because Set on a known name
    // replaces its value and would not raise the count.
    auto many = [](int n) {
        AnalyticsParameters p;
        for (int i = 0; i < n; ++i) p.Set("p" + std::to_string(i), i);
        return p;
    };
    struct Case {
        const char* what;
        std::string name;
        AnalyticsParameters params;
        AnalyticsResult expected;
    };
    const std::vector<Case> cases = {
        {"ten parameters", "Click", many(10), AnalyticsResult::Ok},
        {"eleven parameters", "Click", many(11), AnalyticsResult::TooManyParameters},
        {"empty name", "", {}, AnalyticsResult::InvalidData},
        {"empty parameter name", "Click", {{"", "x"}}, AnalyticsResult::InvalidData},
        {"not a number", "Click", {{"value", std::nan("")}}, AnalyticsResult::InvalidData},
        {"infinite", "Click", {{"value", INFINITY}}, AnalyticsResult::InvalidData},
    };
    // Counts the accepted events so far. Only the first case is accepted, so it is 1 after that
    // case and stays 1 through the refused ones.
    size_t okCount = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Analytics::CustomEvent(c.name, c.params), c.expected);
        okCount += c.expected == AnalyticsResult::Ok;
        EXPECT_EQ(Analytics::Events().size(), okCount);
        EXPECT_EQ(RawLines().size(), okCount);
    }
}

TEST_F(AnalyticsTest, DisabledCollectionWritesAndKeepsNothingUntilEnabledOrReset) {
    Analytics::SetEnabled(false);
    EXPECT_EQ(Analytics::CustomEvent("Click", {{"item", "Play"}}), AnalyticsResult::AnalyticsDisabled);
    EXPECT_TRUE(Analytics::Events().empty());
    // The file must not exist at all: a disabled event may not even create an empty log.
    EXPECT_FALSE(fs::exists(LogFile()));

    Analytics::SetEnabled(true);
    EXPECT_EQ(Analytics::CustomEvent("Click"), AnalyticsResult::Ok);
    EXPECT_EQ(RawLines().size(), 1u);

    // Switched off first, so that the Enabled() check below can only pass if the reset switched it
    // on again.
    Analytics::SetEnabled(false);
    engine::ResetWorld();
    EXPECT_TRUE(Analytics::Enabled()) << "a new world collects again";
    EXPECT_TRUE(Analytics::Events().empty());
}

TEST_F(AnalyticsTest, ALineTornByACrashDoesNotSwallowTheNextEvent) {
    // The temporary stream closes at the end of this statement, so the half line is on disk before
    // the next event. It has no newline; the writer has to begin a new line, or both records would
    // merge into one unreadable line.
    std::ofstream(LogFile(), std::ios::binary) << R"({"time":"2026-12-26T10:00:00.000Z","name":"Click","par)";
    EXPECT_EQ(Analytics::CustomEvent("Open Scene", {{"Scene name", "Home"}}), AnalyticsResult::Ok);
    auto lines = RawLines();
    ASSERT_EQ(lines.size(), 2u);
    // The torn line is left as it was, so whoever reads the log must be ready for a line that does
    // not parse.
    EXPECT_THROW(Json::parse(lines[0]), Json::parse_error);
    EXPECT_EQ(Json::parse(lines[1])["name"], "Open Scene");
}

TEST_F(AnalyticsTest, TextThatIsNotUtf8IsStillWritten) {
    // The byte 0xFF never occurs in UTF-8, and nlohmann's dump() throws on such text by default.
    // The event must still be accepted and its line must parse.
    EXPECT_EQ(Analytics::CustomEvent("Click", {{"item", std::string("bad \xff byte")}}), AnalyticsResult::Ok);
    auto lines = RawLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NO_THROW(Json::parse(lines[0]));
}

TEST_F(AnalyticsTest, AnUnwritableLogIsReportedAndNotKept) {
    fs::create_directories(LogFile());  // a folder where the file should be
    EXPECT_EQ(Analytics::CustomEvent("Click"), AnalyticsResult::NotInitialized);
    EXPECT_TRUE(Analytics::Events().empty());
    EXPECT_TRUE(LogLines().Contains("Analytics: cannot open", engine::LogLevel::Error));
}

TEST(AnalyticsParametersTest, SettingANameAgainReplacesItInPlace) {
    AnalyticsParameters p{{"a", 1}, {"b", "x"}};
    p.Set("a", 3);
    p.Set("c", true);
    std::vector<std::string> names;
    // Iteration follows first insertion: "a" was set again after "b" yet stays in front, and the
    // new "c" goes last.
    for (auto& [name, value] : p) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_NE(p.Find("a"), nullptr);
    EXPECT_EQ(*p.Find("a"), engine::AnalyticsValue(3));
    // In C++ a string literal converts to bool more readily than to std::string, so a value type
    // without its own handling of literals would hold true here.
    EXPECT_EQ(*p.Find("b"), engine::AnalyticsValue("x")) << "a literal is text, not a boolean";
    EXPECT_EQ(p.Find("z"), nullptr);
}

}  // namespace
