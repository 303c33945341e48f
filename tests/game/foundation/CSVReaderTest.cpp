/*
 * Feeds short texts to CSVReader::LoadFromString and compares the delivered lines with
 * hand-written ones. The table test goes through Read, which collects what the callback receives,
 * while the second test passes its own callback because it needs only the list sizes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/foundation/CSVReader.h"

namespace {

using Lines = std::vector<std::vector<std::string>>;

Lines Read(std::string_view text) {
    Lines lines;
    CSVReader::LoadFromString(text, [&](int index, const std::vector<std::string>& line) {
        // The index is compared before the line is stored, so the first callback must carry 0 and
        // a later one the number of lines already delivered.
        EXPECT_EQ(index, static_cast<int>(lines.size()));
        lines.push_back(line);
    });
    return lines;
}

TEST(CSVReaderTest, LinesAndFieldsFollowTheCatalogueRules) {
    struct Case {
        const char* name;
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"line feed ends the line", "a,b\n", {{"a", "b"}}},
        {"last character ends the line", "a,b", {{"a", "b"}}},
        {"final comma adds no empty field", "a,b,", {{"a", "b"}}},
        {"comma then line feed leaves an empty field", "a,b,\nd", {{"a", "b", ""}, {"d"}}},
        {"quotes, doubled quotes, commas inside", "\"x,\"\"y\"\"\"", {{"x,\"y\""}}},
        {"carriage returns are ignored", "a\r\nb\r\n", {{"a"}, {"b"}}},
        {"a final carriage return delivers nothing", "a,b\r", {}},
        {"empty text", "", {}},
        {"blank line is one empty field", "a\n\nb", {{"a"}, {""}, {"b"}}},
        {"line feed inside quotes", "\"one\ntwo\",3\n", {{"one\ntwo", "3"}}},
        {"quote opens anywhere in a field", "ab\"c,d\"e", {{"abc,de"}}},
        {"an opening quote at the end delivers nothing", "a,\"", {}},
        {"a comma inside open quotes at the end delivers nothing", "a,\"b,", {}},
        {"an unclosed quote ending in a letter still ends the line", "\"abc", {{"abc"}}},
        {"UTF-8 passes through", "Đà Nẵng,ü\n", {{"Đà Nẵng", "ü"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.text), c.lines) << c.name;
}

// A list carried over from the first line would hold four fields at the second callback, a, b, c
// and d, instead of one.
TEST(CSVReaderTest, TheFieldListIsEmptiedAfterEveryLine) {
    std::vector<size_t> sizes;
    CSVReader::LoadFromString(
        "a,b,c\nd\n", [&](int, const std::vector<std::string>& line) { sizes.push_back(line.size()); });
    EXPECT_EQ(sizes, (std::vector<size_t>{3, 1}));
}

}  // namespace
