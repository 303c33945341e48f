/*
 * Fixes the exact text rules for splitting, joining and grouping. Splitting trims the text, cuts
 * it and converts each piece, with ParseError for a piece that does not convert; joining turns
 * values into text and sets a separator between them. Number output follows the current culture,
 * so the same vector can give different texts. The CSV splitter has rules of its own for quotes
 * and line ends, laid down case by case in a table.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/Json.h"
#include "framework/StringApi.h"
#include "platform/engine/Culture.h"
#include "tests/support/WorldFixture.h"

using Vantor::ParseError;
using Vantor::StringApi;
using Vantor::StringSplitOptions;
using Fields = std::vector<std::string>;

namespace {

class StringApiTest : public testsupport::WorldFixture {};

}  // namespace

TEST_F(StringApiTest, SplitTrimsTheWholeTextButNotThePieces) {
    // After trimming, "1,2,,3" still has an empty piece between two separators, and that is not a
    // number.
    EXPECT_THROW(StringApi::SplitToList<int>(" 1,2,,3 ", ',', StringSplitOptions::None), ParseError);
    EXPECT_EQ(StringApi::SplitToList<int>(" 1,2,,3 ", ',', StringSplitOptions::RemoveEmptyEntries),
              (std::vector<int>{1, 2, 3}));
    // Only the outer blank goes: " b " keeps its own, and the separator at the end leaves an empty
    // last piece.
    EXPECT_EQ(StringApi::SplitToList<std::string>(" a, b ,", ',', StringSplitOptions::None),
              (Fields{"a", " b ", ""}));
    EXPECT_EQ(StringApi::SplitToArray<bool>("1|0|true", '|'), (std::vector<bool>{true, false, true}));
    // Blank text trims to nothing, and its single empty piece is then removed.
    EXPECT_TRUE(StringApi::SplitToList<int>("   ", ',', StringSplitOptions::RemoveEmptyEntries).empty());
}

TEST_F(StringApiTest, VectorsNeedEnoughPiecesAndIgnoreFurtherOnes) {
    auto v2 = StringApi::SplitToVector2("1.5,2,9", ',');
    EXPECT_FLOAT_EQ(v2.x, 1.5f);
    EXPECT_FLOAT_EQ(v2.y, 2.0f);
    auto v3 = StringApi::SplitToVector3("1;2;3", ';');
    EXPECT_FLOAT_EQ(v3.z, 3.0f);
    EXPECT_THROW(StringApi::SplitToVector2("1", ','), ParseError);
    EXPECT_THROW(StringApi::SplitToVector3("1,2", ','), ParseError);
    EXPECT_THROW(StringApi::SplitToVector2("1,,2", ','), ParseError);  // empty pieces are kept
}

TEST_F(StringApiTest, SerializeJoinsTextFormsBetweenStartAndEnd) {
    EXPECT_EQ(StringApi::SerializeList(std::vector<int>{1, 2, 3}, ";", "[", "]"), "[1;2;3]");
    EXPECT_EQ(StringApi::SerializeList(std::vector<int>{}, ";", "[", "]"), "[]");
    EXPECT_EQ(StringApi::SerializeArray(std::vector<bool>{true, false}, ","), "True,False");
    // One third is written with seven digits, while 0.1 shows no rounding remainder.
    EXPECT_EQ(StringApi::SerializeList(std::vector<float>{0.1f, 1.0f / 3.0f}, ","), "0.1,0.3333333");
    // A missing value becomes an empty text but keeps its separator, so the number of positions is
    // unchanged.
    EXPECT_EQ(StringApi::SerializeList(std::vector<std::optional<std::string>>{"a", std::nullopt}, ","),
              "a,");
    std::map<std::string, int> m{{"a", 1}, {"b", 2}};
    // The blanks inside the brackets belong to the format, and the separator stands only between
    // pairs. A std::map gives its keys in sorted order, which makes the text predictable.
    EXPECT_EQ(StringApi::SerializeDictionary(m, ",", "{", "}"), "{( a, 1),( b, 2)}");
    std::map<std::string, Vantor::Json> withNull{{"k", nullptr}};
    EXPECT_EQ(StringApi::SerializeDictionary(withNull, ","), "( k, )");
}

TEST_F(StringApiTest, VectorTextsUseTheShortFloatFormInTheCurrentCulture) {
    EXPECT_EQ(StringApi::SerializeVector2({1.5f, -2.0f}, ",", "(", ")"), "(1.5,-2)");
    EXPECT_EQ(StringApi::SerializeVector3({1.0f / 3.0f, 0.0f, 10.0f}, ";"), "0.3333333;0;10");
    // German uses a decimal comma, so the separator here is a semicolon; with a comma the two
    // numbers could not be told apart.
    engine::Culture::SetCurrent(*engine::Culture::Find("de-DE"));
    EXPECT_EQ(StringApi::SerializeVector2({1.5f, 2.25f}, ";"), "1,5;2,25");
}

TEST_F(StringApiTest, FormatWithSeparatorGroupsFromTheLeft) {
    // Counting starts at the left, so the short group comes last. This is not thousands grouping,
    // which would give "1,234,567".
    EXPECT_EQ(StringApi::FormatWithSeparator("1234567", 3, ","), "123,456,7");
    EXPECT_EQ(StringApi::FormatWithSeparator("123456", 3, ","), "123,456");
    EXPECT_EQ(StringApi::FormatWithSeparator("12", 3, ","), "12");
    EXPECT_EQ(StringApi::FormatWithSeparator("abcd", 1, "--"), "a--b--c--d");
    EXPECT_THROW(StringApi::FormatWithSeparator("abc", 0, ","), std::invalid_argument);
}

TEST_F(StringApiTest, SplitCsvLine) {
    struct Case {
        const char* line;
        Fields fields;
    };
    // A comma at the very end does not open another field: "a," gives one field and "a,," gives
    // two. A quoted field counts as such only when it has content and a closing quote; otherwise
    // its quotes stay in the text. The last case has a real line break inside the quotes, which is
    // kept.
    const Case cases[] = {
        // plain, quoted with a comma and a doubled quote (kept doubled), empty, last plain
        {R"(plain,"a, ""b""",,last)", {"plain", R"(a, ""b"")", "", "last"}},
        {"", {}},
        {"a,", {"a"}},
        {",a", {"", "a"}},
        {"a,,", {"a", ""}},
        {R"(x"y,z)", {R"(x"y)", "z"}},      // quotes inside a plain field stay
        {R"("",b)", {R"("")", "b"}},        // an empty quoted field is a plain field of two quotes
        {R"("open,b)", {R"("open)", "b"}},  // an unclosed quote is a plain field
        {R"("a"")", {"a", R"(")"}},         // the closing quote is taken from a doubled one
        {"a\r\n", {"a", "", ""}},           // CR and LF each end an empty field
        {R"("line1
line2",x)",
         {"line1\nline2", "x"}},
    };
    for (const auto& c : cases) EXPECT_EQ(StringApi::SplitCsvLine(c.line), c.fields) << c.line;
}
