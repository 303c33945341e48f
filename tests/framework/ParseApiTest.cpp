/*
 * Checks how ParseApi turns text, JSON values and maps into typed values, and when it throws
 * ParseError instead. A JSON value is first put into its text form and then read by the rules for
 * text, so number formats, ranges and the current culture apply to both. The dictionary and list
 * helpers look up a key and convert what they find, with a default or an empty result for a
 * missing key. A value that is present but cannot be converted is an error, not a reason to use
 * the default.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/Json.h"
#include "framework/ParseApi.h"
#include "platform/engine/Culture.h"
#include "tests/support/WorldFixture.h"

using Vantor::Json;
using Vantor::ParseApi;
using Vantor::ParseError;

namespace {

class ParseApiTest : public testsupport::WorldFixture {};

// The gap before 7 separates value from position: Auto is the third name, so reading by position
// would not find it under 7.
enum class Mode { Off = 0, On = 1, Auto = 7 };

// Fields pairs each JSON key with its member for the reader. A key absent from the JSON leaves the
// member's default, and an unlisted key is ignored.
struct Point {
    int x = 0;
    std::string label;
    template <class V>
    void Fields(V& v) {
        v("x", x);
        v("label", label);
    }
};

// Switches the culture for whatever runs later in the test, so checks that expect a decimal point
// must come before the call. Find's result is dereferenced, so the name has to be a known culture.
void UseGerman() {
    engine::Culture::SetCurrent(*engine::Culture::Find("de-DE"));
}

}  // namespace

TEST_F(ParseApiTest, BoolTakesZeroOneAndTrueFalseInAnyCase) {
    struct Case {
        const char* text;
        bool expected;
    };
    for (auto c : {Case{"1", true}, Case{"0", false}, Case{"true", true}, Case{"TRUE", true},
                   Case{"  True ", true}, Case{"false", false}, Case{"FaLsE", false}}) {
        EXPECT_EQ(ParseApi::ParseObject<bool>(c.text), c.expected) << c.text;
    }
    // Surrounding spaces are accepted for the words but not for the digits: "  True " passes above
    // while " 1" fails here.
    for (const char* bad : {"yes", "", "2", "01", " 1"})
        EXPECT_THROW(ParseApi::ParseObject<bool>(bad), ParseError) << bad;
    // JSON values go through their text form.
    EXPECT_TRUE(ParseApi::ParseObject<bool>(Json(true)));
    EXPECT_TRUE(ParseApi::ParseObject<bool>(Json(1)));
    EXPECT_FALSE(ParseApi::ParseObject<bool>(Json("0")));
}

TEST_F(ParseApiTest, IntegersAreStrictAndRangeChecked) {
    EXPECT_EQ(ParseApi::ParseObject<int>(" 42 "), 42);
    EXPECT_EQ(ParseApi::ParseObject<int>("-7"), -7);
    EXPECT_EQ(ParseApi::ParseObject<int64_t>("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(ParseApi::ParseObject<uint8_t>("255"), 255);
    // 2147483648 is one more than a 32-bit int holds. "4.0" fails although its value is whole,
    // because the text itself has to be an integer.
    for (const char* bad : {"4.0", "1,000", "", "abc", "2147483648"})
        EXPECT_THROW(ParseApi::ParseObject<int>(bad), ParseError) << bad;
    EXPECT_THROW(ParseApi::ParseObject<uint8_t>("256"), ParseError);
    EXPECT_THROW(ParseApi::ParseObject<uint8_t>("-1"), ParseError);
}

TEST_F(ParseApiTest, JsonNumbersConvertThroughTheirText) {
    // "huge" fits int64_t but not int, so the same value passes or throws depending on the type
    // asked for.
    Json parsed = Json::parse(R"({"big": 42, "neg": -3, "frac": 0.25, "text": "17", "huge": 5000000000})");
    EXPECT_EQ(ParseApi::ParseObject<int>(parsed["big"]), 42);
    EXPECT_EQ(ParseApi::ParseObject<int>(parsed["neg"]), -3);
    EXPECT_EQ(ParseApi::ParseObject<int>(parsed["text"]), 17);
    EXPECT_DOUBLE_EQ(ParseApi::ParseObject<double>(parsed["frac"]), 0.25);
    EXPECT_EQ(ParseApi::ParseObject<std::string>(parsed["frac"]), "0.25");
    EXPECT_EQ(ParseApi::ParseObject<int64_t>(parsed["huge"]), 5000000000LL);
    EXPECT_THROW(ParseApi::ParseObject<int>(parsed["huge"]), ParseError);
    EXPECT_THROW(ParseApi::ParseObject<int>(parsed["frac"]), ParseError);
}

TEST_F(ParseApiTest, NullFailsForEveryTypeButTheJsonType) {
    Json null;
    EXPECT_THROW(ParseApi::ParseObject<int>(null), ParseError);
    EXPECT_THROW(ParseApi::ParseObject<std::string>(null), ParseError);
    EXPECT_THROW(ParseApi::ParseObject<bool>(null), ParseError);
    EXPECT_THROW(ParseApi::ParseObject<Mode>(null), ParseError);
    // The cast selects the overload for C strings; a null pointer must throw like a JSON null.
    EXPECT_THROW(ParseApi::ParseObject<int>(static_cast<const char*>(nullptr)), ParseError);
    Json value = {{"a", 1}};
    EXPECT_EQ(ParseApi::ParseObject<Json>(value), value);
}

TEST_F(ParseApiTest, FloatsFollowTheCurrentCulture) {
    EXPECT_FLOAT_EQ(ParseApi::ParseObject<float>("0.5"), 0.5f);
    UseGerman();
    EXPECT_FLOAT_EQ(ParseApi::ParseObject<float>("0,5"), 0.5f);
    // The point is refused outright, not skipped as a German thousands separator, which would have
    // turned 0.5 into 5.
    EXPECT_THROW(ParseApi::ParseObject<float>("0.5"), ParseError);
    // A JSON float's text form is written in the same culture, so it reads back.
    EXPECT_DOUBLE_EQ(ParseApi::ParseObject<double>(Json(1.25)), 1.25);
    EXPECT_EQ(ParseApi::ParseObject<std::string>(Json(1.25)), "1,25");
}

TEST_F(ParseApiTest, EnumsTakeTheValueNotTheName) {
    EXPECT_EQ(ParseApi::ParseObject<Mode>(Json(7)), Mode::Auto);
    EXPECT_EQ(ParseApi::ParseObject<Mode>(Json("1")), Mode::On);
    EXPECT_EQ(ParseApi::ParseObject<Mode>("7"), Mode::Auto);
    EXPECT_THROW(ParseApi::ParseObject<Mode>(Json("Auto")), ParseError);
    EXPECT_THROW(ParseApi::ParseObject<Mode>("On"), ParseError);
    // 2 to the power 40 does not fit the enum's underlying int, so it throws and is not cut down
    // to 0. The shift is done in int64_t because it would overflow an int.
    EXPECT_THROW(ParseApi::ParseObject<Mode>(Json(int64_t(1) << 40)), ParseError);
}

TEST_F(ParseApiTest, RecordsReadFromJsonText) {
    auto p = ParseApi::ParseObject<Point>(R"({"x": 3, "label": "left", "other": 1})");
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.label, "left");
    // A nested object's text form is its JSON text.
    Json data = Json::parse(R"({"p": {"x": 9}})");
    EXPECT_EQ(ParseApi::ParseObject<Point>(data["p"]).x, 9);
    // Valid JSON is not enough: a record needs an object, so an array throws just as unparsable
    // text does.
    EXPECT_THROW(ParseApi::ParseObject<Point>("[1,2]"), ParseError);
    EXPECT_THROW(ParseApi::ParseObject<Point>("not json"), ParseError);
}

TEST_F(ParseApiTest, ParseDictUsesTheDefaultForNoneMissingAndNull) {
    Json data = Json::parse(R"({"n": 5, "nothing": null, "bad": "x"})");
    EXPECT_EQ(ParseApi::ParseDict<int>(data, "n", -1), 5);
    EXPECT_EQ(ParseApi::ParseDict<int>(data, "missing", -1), -1);
    EXPECT_EQ(ParseApi::ParseDict<int>(data, "nothing", -1), -1);
    // The cast selects the pointer overload. No data at all, a JSON null as data, a missing key
    // and a null value each lead to the default.
    EXPECT_EQ(ParseApi::ParseDict<int>(static_cast<const Json*>(nullptr), "n", -1), -1);
    EXPECT_EQ(ParseApi::ParseDict<int>(Json(), "n", -1), -1);
    EXPECT_THROW(ParseApi::ParseDict<int>(data, "bad", -1), ParseError);

    std::map<std::string, std::string> texts{{"level", "12"}, {"on", "1"}};
    EXPECT_EQ(ParseApi::ParseDict<int>(texts, "level", 0), 12);
    EXPECT_TRUE(ParseApi::ParseDict<bool>(texts, "on", false));
    EXPECT_EQ(ParseApi::ParseDict<std::string>(texts, "missing", "d"), "d");
}

TEST_F(ParseApiTest, NestedMapsConvertKeysAndValuesAndRefuseOtherValues) {
    // The result depends on pairs being visited in document order. Sorted by key, "01" would come
    // before "1" and leave 10 under key 1 instead of 5.
    Json data = Json::parse(R"({"scores": {"1": "10", "2": 20, "01": 5}, "list": [1]})");
    auto scores = ParseApi::ParseDict<int, int>(data, "scores");
    // "1" and "01" are the same key once converted: the later pair wins.
    EXPECT_EQ(scores, (std::map<int, int>{{1, 5}, {2, 20}}));
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((ParseApi::ParseDict<int, int>(data, "missing")).empty());
    EXPECT_TRUE((ParseApi::ParseDict<int, int>(Json(), "scores")).empty());
    EXPECT_THROW((ParseApi::ParseDict<int, int>(data, "list")), ParseError);
    EXPECT_TRUE((ParseApi::ConvertDict<int, int>(Json())).empty());
}

TEST_F(ParseApiTest, ListsConvertEachItemAndStopAtTheFirstFailure) {
    Json data = Json::parse(R"({"ids": [1, "2", 3.5], "good": [1, "2", 3], "map": {"a": 1}})");
    EXPECT_EQ(ParseApi::ParseList<int>(data, "good"), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(ParseApi::ParseList<int>(data, "missing").empty());
    EXPECT_THROW(ParseApi::ParseList<int>(data, "map"), ParseError);
    EXPECT_THROW(ParseApi::ParseList<int>(data, "ids"), ParseError);  // 3.5 is not an integer text
    // Lists differ from maps here: null data throws, while ParseDict for a map returns an empty
    // one. Only a missing key gives an empty list.
    EXPECT_THROW(ParseApi::ParseList<int>(Json(), "good"), ParseError);
    EXPECT_EQ(ParseApi::ParseList<std::string>(data, "ids"), (std::vector<std::string>{"1", "2", "3.5"}));
    EXPECT_EQ(ParseApi::ConvertList<int>(std::vector<std::string>{"4", "5"}), (std::vector<int>{4, 5}));
}

TEST_F(ParseApiTest, ExtractStringFindsTheTextBetweenKeys) {
    const std::string page = "<td>a</td><td>b</td>";
    // The first flag keeps the end key in the result; the second searches for its last occurrence
    // instead of the next one, so the match runs on to "b".
    EXPECT_EQ(ParseApi::ExtractString(page, "<td>", "</td>", false, false), "a");
    EXPECT_EQ(ParseApi::ExtractString(page, "<td>", "</td>", true, false), "a</td>");
    EXPECT_EQ(ParseApi::ExtractString(page, "<td>", "</td>", false, true), "a</td><td>b");
    EXPECT_EQ(ParseApi::ExtractString(page, "<tr>", "</td>", false, false), std::nullopt);
    EXPECT_EQ(ParseApi::ExtractString(page, "<td>", "</tr>", false, false), std::nullopt);
    // The last end key lies before the start.
    EXPECT_THROW(ParseApi::ExtractString("x]y[z", "[", "]", false, true), ParseError);
}
