/*
 * Checks text formatting with numbered placeholders that may carry a width and a format, as in
 * {0,5} or {0:F2}. Format uses the current culture and FormatWith the one it is given. A malformed
 * placeholder never fails the call: it stays in the text and is logged.
 */
#include "platform/engine/Format.h"

#include <gtest/gtest.h>

#include "platform/engine/Reset.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::Culture;
using engine::Format;
using engine::FormatWith;

class FormatTest : public testsupport::WorldFixture {};

// Stands for any user type that formats itself through a ToString member.
struct Version {
    std::string text;
    int index;
    std::string ToString() const { return Format("{0}-{1}", text, index); }
};

enum class Level { Low = 1, High = 5 };

TEST_F(FormatTest, PlaceholdersTakeArgumentsAndFormats) {
    EXPECT_EQ(Format("{0} of {1}", 3, 10), "3 of 10");
    EXPECT_EQ(Format("{1} before {0}", "a", "b"), "b before a");
    EXPECT_EQ(Format("{0}{0}", 'x'), "xx");
    EXPECT_EQ(Format("speed {0:F2}x", 1.5f), "speed 1.50x");
    // 0.25 is exact in binary, so this is a true tie, and it goes to 0.2, not 0.3.
    EXPECT_EQ(Format("{0:D3}|{1:N0}|{2:0.0}", 7, 1234567, 0.25), "007|1,234,567|0.2");
    EXPECT_EQ(Format("{0} {1} {2}", true, 0.1f, 1e21), "True 0.1 1E+21");
    // A positive width pads on the left, a negative one on the right, and a text longer than its
    // width is not cut.
    EXPECT_EQ(Format("[{0,5}] [{0,-5}] [{1,2}]", 42, "long"), "[   42] [42   ] [long]");
    EXPECT_EQ(Format("{0,3}", "\u00E9"), "  \u00E9") << "width counts characters, not bytes";
    // Doubled braces become single ones, read from the left: {{{0}}} is an escaped brace, the
    // placeholder, and another escaped brace.
    EXPECT_EQ(Format("{{0}} {{{0}}}", 1), "{0} {1}");
    EXPECT_EQ(Format("no placeholders"), "no placeholders");
    EXPECT_EQ(Format("{0}", Version{"1.0.2", 9}), "1.0.2-9");
    // An enum without a text of its own prints its number.
    EXPECT_EQ(Format("{0}", Level::High), "5");
    const char* none = nullptr;
    EXPECT_EQ(Format("[{0}]", none), "[]");
    std::string_view view = "view";
    EXPECT_EQ(Format("{0}", view), "view");
}

TEST_F(FormatTest, DatesUseTheGeneralPatternOrTheGivenOne) {
    auto t = engine::DateTime::FromParts(2026, 12, 27, 13, 55, 20).value();
    EXPECT_EQ(Format("at {0}", t), "at 12/27/2026 13:55:20");
    EXPECT_EQ(Format("{0:yyyy-MM-dd}", t), "2026-12-27");
}

TEST_F(FormatTest, TheCultureDecidesNumberAndDateTexts) {
    const Culture de = *Culture::Find("de-DE");
    auto t = engine::DateTime::FromParts(2026, 12, 27, 13, 55, 20).value();
    // The culture is passed for this call only; the current one changes in the next step, and
    // ResetWorld restores the default.
    EXPECT_EQ(FormatWith(de, "{0} {1:N2} {2}", 0.5, 1234.5, t), "0,5 1.234,50 27.12.2026 13:55:20");
    Culture::SetCurrent(de);
    EXPECT_EQ(Format("{0}", 0.5), "0,5");
    engine::ResetWorld();
    EXPECT_EQ(Format("{0}", 0.5), "0.5");
}

TEST_F(FormatTest, BadPlaceholdersStayAsWrittenAndAreLoggedOnce) {
    struct Case {
        const char* format;
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"a {1} b", "a {1} b", "without an argument (1 given)"},
        {"{x} {0}", "{x} 7", "bad placeholder {x}"},
        {"{ 0}", "{ 0}", "bad placeholder"},
        {"{0:F2", "{0:F2", "unclosed '{'"},
        {"a } b {0}", "a } b 7", "lone '}'"},
        {"{0,x}", "{0,x}", "bad placeholder"},
        {"{}", "{}", "bad placeholder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format(c.format, 7), c.text) << c.format;
        EXPECT_EQ(Format(c.format, 7), c.text) << c.format;
        // The log line quotes the format, so two calls with one format must leave a single match.
        // A format added to the table must not be contained in another's log line.
        EXPECT_EQ(LogLines().Count(c.format), 1u) << c.format;
        EXPECT_TRUE(LogLines().Contains(c.why, engine::LogLevel::Error)) << c.format;
    }
    EXPECT_EQ(Format("{0}"), "{0}");
}

}  // namespace
