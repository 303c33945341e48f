/*
 * Checks turning dates into text and back, by culture or by custom pattern. Format and Parse fall
 * back to the current culture when none is given, which is invariant until a test changes it.
 * Parsing answers with an optional, so a bad text is nullopt and not an exception. Most cases hold
 * fixed texts, and one test sends dates through every known culture and back.
 */
#include "platform/engine/DateText.h"

#include <gtest/gtest.h>

#include "tests/support/WorldFixture.h"

namespace {

using engine::Culture;
using engine::DateText;
using engine::DateTime;
using engine::DateTimeKind;

class DateTextTest : public testsupport::WorldFixture {};

// value() throws when the parts do not form a date, so a mistyped date fails its test instead of
// being compared as something else.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return DateTime::FromParts(y, mo, d, h, mi, s, ms).value();
}

Culture Named(const char* name) { return Culture::Find(name).value(); }

TEST_F(DateTextTest, GeneralPatternPerCulture) {
    const DateTime t = At(2026, 12, 27, 13, 55, 20);
    struct Case {
        const char* culture;
        const char* text;
    };
    // The same moment throughout, with an hour after noon to show the 12-hour clocks: 13 becomes
    // 1, with the marker behind the time in en-US and before it in ko-KR.
    const Case cases[] = {
        {"", "12/27/2026 13:55:20"},
        {"de-DE", "27.12.2026 13:55:20"},
        {"en-US", "12/27/2026 1:55:20 PM"},
        {"en-GB", "27/12/2026 13:55:20"},
        {"ja-JP", "2026/12/27 13:55:20"},
        {"ko-KR", "2026-12-27 \uC624\uD6C4 1:55:20"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateText::Format(t, Named(c.culture)), c.text) << c.culture;
    EXPECT_EQ(DateText::Format(t), "12/27/2026 13:55:20") << "invariant by default";
    EXPECT_EQ(DateText::Format(At(2026, 3, 4, 5, 6, 7), Named("de-DE")), "04.03.2026 05:06:07");
    // Midnight is hour 12 on a 12-hour clock, and en-US does not pad the month, day or hour.
    EXPECT_EQ(DateText::Format(At(2026, 3, 4, 0, 6, 7), Named("en-US")), "3/4/2026 12:06:07 AM");
}

TEST_F(DateTextTest, TheMinimumDateHasItsText) {
    EXPECT_EQ(DateText::Format(DateTime::MinValue()), "01/01/0001 00:00:00");
    EXPECT_EQ(DateText::Parse("01/01/0001 00:00:00"), DateTime::MinValue());
}

TEST_F(DateTextTest, EveryKnownCultureRoundTrips) {
    // Midnight, just after noon and the ends of the year range are where clocks and padding go
    // wrong most easily. None of the times has milliseconds, because the general patterns would
    // not carry them.
    const DateTime times[] = {At(2026, 12, 27, 13, 55, 20), At(2026, 1, 2, 0, 0, 0), At(1999, 7, 9, 12, 0, 1),
                              At(2030, 11, 30, 23, 59, 59), DateTime::MinValue(), At(9999, 12, 31, 23, 59, 59)};
    // Takes the names from the culture table, so a culture added there is tested without a change
    // here.
    for (const auto& name : Culture::KnownNames()) {
        Culture c = Named(name.c_str());
        for (const DateTime& t : times) {
            std::string text = DateText::Format(t, c);
            auto back = DateText::Parse(text, c);
            ASSERT_TRUE(back.has_value()) << name << ": " << text;
            EXPECT_EQ(*back, t) << name << ": " << text;
        }
    }
}

TEST_F(DateTextTest, ParseIsLenientAboutDigitsAndSpaces) {
    EXPECT_EQ(DateText::Parse("1/2/2026 3:04:05"), At(2026, 1, 2, 3, 4, 5));
    EXPECT_EQ(DateText::Parse("  12/27/2026   13:55:20 "), At(2026, 12, 27, 13, 55, 20));
    // A date without a time means midnight.
    EXPECT_EQ(DateText::Parse("12/27/2026"), At(2026, 12, 27));
    EXPECT_EQ(DateText::Parse("2026-12-27T13:55:20"), At(2026, 12, 27, 13, 55, 20));
    // The form that starts with the year is also read under de-DE, whose own pattern puts the day
    // first.
    EXPECT_EQ(DateText::Parse("2026-12-27 13:55:20", Named("de-DE")), At(2026, 12, 27, 13, 55, 20));
    EXPECT_EQ(DateText::Parse("12/27/2026 1:55:20 pm", Named("en-US")), At(2026, 12, 27, 13, 55, 20));
    // 12 AM must become hour 0; adding nothing to the 12 would give noon.
    EXPECT_EQ(DateText::Parse("12/27/2026 12:00:00 AM", Named("en-US")), At(2026, 12, 27, 0, 0, 0));
}

TEST_F(DateTextTest, ParseRejectsWhatIsNotADate) {
    // Read with the invariant culture. A time may be left out entirely but not in part, and the
    // last two fail on the wrong separator and on a month of three digits.
    const char* bad[] = {
        "",
        "13/01/2026 00:00:00",          // month 13
        "02/30/2026 00:00:00",          // February 30
        "12/27/2026 24:00:00",          // hour 24
        "12/27/2026 13:55:20 extra",    // trailing text
        "27.12.2026 13:55:20",          // another culture's form
        "12/27/2026 13:55",             // no seconds
        "12-27-2026 13:55:20",
        "123/27/2026 13:55:20",
    };
    for (const char* text : bad) EXPECT_EQ(DateText::Parse(text), std::nullopt) << text;
    // A 24-hour time with a marker is refused, not read as 13:55.
    EXPECT_EQ(DateText::Parse("12/27/2026 13:55:20 PM", Named("en-US")), std::nullopt) << "hour 13 on a 12-hour clock";
    EXPECT_EQ(DateText::Parse("12/27/2026 13:55:20", Named("de-DE")), std::nullopt);
}

TEST_F(DateTextTest, ParseUsesTheCurrentCultureAndTheGivenKind) {
    // From here on a call without a culture uses the German form, which is why the last check
    // refuses the invariant text.
    Culture::SetCurrent(Named("de-DE"));
    EXPECT_EQ(DateText::Format(At(2026, 12, 27, 13, 55, 20)), "27.12.2026 13:55:20");
    auto t = DateText::Parse("27.12.2026 13:55:20", Culture::Current(), DateTimeKind::Local);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(*t, At(2026, 12, 27, 13, 55, 20));
    EXPECT_EQ(t->Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateText::Parse("12/27/2026 13:55:20"), std::nullopt);
}

TEST_F(DateTextTest, CustomPatterns) {
    const DateTime t = At(2026, 3, 4, 5, 6, 7, 89);
    EXPECT_EQ(DateText::Format(t, "yyyy-MM-dd HH:mm:ss.fff"), "2026-03-04 05:06:07.089");
    // Single letters write numbers without padding, yy keeps the last two digits of the year, and
    // t gives only the first letter of AM.
    EXPECT_EQ(DateText::Format(t, "d/M/yy h:m:s t"), "4/3/26 5:6:7 A");
    // Quotes and backslashes protect letters that would otherwise be pattern codes, such as the y
    // in Day and the t in at.
    EXPECT_EQ(DateText::Format(t, "'Day' dd \\a\\t HH"), "Day 04 at 05");
    EXPECT_EQ(DateText::ParseExact("2026-03-04 05:06:07.089", "yyyy-MM-dd HH:mm:ss.fff"), t);
    // Two-digit years turn at 50: 49 is read as 2049 and 50 as 1950.
    EXPECT_EQ(DateText::ParseExact("4/3/49", "d/M/yy"), At(2049, 3, 4));
    EXPECT_EQ(DateText::ParseExact("4/3/50", "d/M/yy"), At(1950, 3, 4));
    // fff demands exactly as many digits as it has letters, so .08 is refused and not read as 80
    // milliseconds.
    EXPECT_EQ(DateText::ParseExact("2026-03-04 05:06:07.08", "yyyy-MM-dd HH:mm:ss.fff"), std::nullopt);
}

}  // namespace
