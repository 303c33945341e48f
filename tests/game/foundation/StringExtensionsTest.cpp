/*
 * Checks the text helpers that turn accented Vietnamese letters into plain ones and drop spaces.
 * The replacement table is tested through the very function that uses it.
 */
#include <gtest/gtest.h>

#include "game/foundation/StringExtensions.h"

namespace {

TEST(StringExtensionsTest, VietnameseAccentsBecomePlainLetters) {
    EXPECT_EQ(StringExtensions::StripVietnameseAccent("Tiếng Việt"), "Tieng Viet");
    EXPECT_EQ(StringExtensions::Sanitize("Đà Nẵng, Huế"), "Da Nang, Hue");
    EXPECT_EQ(StringExtensions::StripVietnameseAccent("ƯỚC MƠ ỷ"), "UOC MO y");
    // Letters outside the table, and bytes that are not UTF-8, stay as they are.
    EXPECT_EQ(StringExtensions::StripVietnameseAccent("ñ ü \xC3"), "ñ ü \xC3");
}

TEST(StringExtensionsTest, EveryTableRowHasOneReplacementLetter) {
    EXPECT_EQ(StringExtensions::VietnameseSigns[0].size(), 14u);
    // Row 0 holds the replacement letters, and each later row must turn into the letter one
    // position lower, so row 1 pairs with index 0. Any other character left in the stripped row is
    // found and reported.
    for (size_t row = 1; row < StringExtensions::VietnameseSigns.size(); ++row) {
        std::string stripped =
            StringExtensions::StripVietnameseAccent(StringExtensions::VietnameseSigns[row]);
        EXPECT_EQ(stripped.find_first_not_of(StringExtensions::VietnameseSigns[0][row - 1]),
                  std::string::npos)
            << "row " << row << ": " << stripped;
    }
}

TEST(StringExtensionsTest, StripWhiteSpaceRemovesOnlySpaces) {
    EXPECT_EQ(StringExtensions::StripWhiteSpace(" a b\tc  "), "ab\tc");
}

}  // namespace
