/*
 * Checks how numbers become text and are read back, in the invariant and the German culture.
 * Tables fix the default shortest texts, the standard and custom formats and their rounding, and
 * lists of bad input fix how strict the parsers are. Parsing answers an empty optional instead of
 * a partial value, and an unknown format falls back to the default text with a warning. A final
 * loop over random bit patterns ties both directions together: the default text must give back the
 * same bits.
 */
#include "platform/engine/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "tests/support/WorldFixture.h"

namespace {

using engine::Culture;
using engine::NumberText;

class NumberTextTest : public testsupport::WorldFixture {
protected:
    // The copy is made on the first call and kept for the whole run, so the returned reference
    // stays valid. Find's result is dereferenced unchecked, so "de-DE" must be known.
    const Culture& De() {
        static const Culture de = *Culture::Find("de-DE");
        return de;
    }
};

TEST_F(NumberTextTest, DoublesDefaultToTheShortestRoundTripText) {
    struct Case {
        double value;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Exponents appear from 1E+15 upwards and from 1E-05 downwards and have at least two digits;
    // 123456789012345 and 0.0001 lie just inside the plain range. Negative zero keeps its sign.
    const Case cases[] = {
        {0.5, "0.5"},
        {3.0, "3"},
        {-42.0, "-42"},
        {1e21, "1E+21"},
        {1e15, "1E+15"},
        {123456789012345.0, "123456789012345"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e-7, "1.5E-07"},
        {1e100, "1E+100"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-0.0, "-0"},
        {0.0, "0"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {std::nan(""), "NaN"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText::Format(c.value), c.text) << c.text;
}

TEST_F(NumberTextTest, FloatsDefaultToTheShortestFloatText) {
    struct Case {
        float value;
        const char* format;
        const char* text;
    };
    // 1E+07 has a single significant digit and takes the exponent, while the larger 16777216 needs
    // all its eight digits and is written in full. G7 limits the digits to seven, so 1234.5678
    // becomes 1234.568.
    const Case cases[] = {
        {0.1f, "", "0.1"},
        {1.f / 3.f, "", "0.33333334"},
        {1e7f, "", "1E+07"},
        {16777216.f, "", "16777216"},
        {1234567.f, "", "1234567"},
        {std::numeric_limits<float>::max(), "", "3.4028235E+38"},
        {1.f / 3.f, "G7", "0.3333333"},
        {1234.5678f, "G7", "1234.568"},
        {12345678.f, "G7", "1.234568E+07"},
        {1.f, "R", "1"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText::Format(c.value, c.format), c.text) << c.text;
}

TEST_F(NumberTextTest, StandardFormatsForDoubles) {
    struct Case {
        double value;
        const char* format;
        const char* invariant;
        const char* german;
    };
    // Rounding looks at the exact binary value, and true halves go to the even digit: 2.5 gives 2
    // and 3.5 gives 4. A negative value that rounds to zero loses its sign under F2, unlike -0.0
    // in the default text. E writes at least three exponent digits, G two. In custom patterns the
    // comma and point are placeholders that the culture replaces, and "#" drops a zero that "0"
    // would write.
    const Case cases[] = {
        {2.675, "F2", "2.67", "2,67"},  // 2.675 is 2.67499999... in binary
        {0.125, "F2", "0.12", "0,12"},  // an exact half goes to the even digit
        {0.135, "F2", "0.14", "0,14"},
        {3.0, "F2", "3.00", "3,00"},
        {3.14159, "F", "3.14", "3,14"},
        {2.5, "F0", "2", "2"},
        {3.5, "F0", "4", "4"},
        {-0.001, "F2", "0.00", "0,00"},
        {-1.5, "F1", "-1.5", "-1,5"},
        {1234567.5, "N0", "1,234,568", "1.234.568"},
        {1234.5, "N2", "1,234.50", "1.234,50"},
        {-999.999, "N", "-1,000.00", "-1.000,00"},
        {12345.678, "E3", "1.235E+004", "1,235E+004"},
        {12345.678, "e2", "1.23e+004", "1,23e+004"},
        {0.0, "E2", "0.00E+000", "0,00E+000"},
        {1234.5, "G4", "1234", "1234"},
        {12345.0, "G4", "1.234E+04", "1,234E+04"},  // a half, to even
        {12346.0, "G4", "1.235E+04", "1,235E+04"},
        {0.5, "0.00", "0.50", "0,50"},
        {0.5, "#.##", ".5", ",5"},
        {1234.5, "#,##0.##", "1,234.5", "1.234,5"},
        {5.0, "00", "05", "05"},
        {2.0, "0.#", "2", "2"},
        {3.14159, "'$'0.00", "$3.14", "$3,14"},
        {-3.14159, "0.0 pts", "-3.1 pts", "-3,1 pts"},
        {std::numeric_limits<double>::infinity(), "F2", "Infinity", "\u221E"},
    };
    // The culture is passed each time, so the results do not depend on the current one.
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText::Format(c.value, c.format, Culture::Invariant()), c.invariant) << c.format;
        EXPECT_EQ(NumberText::Format(c.value, c.format, De()), c.german) << c.format;
    }
}

TEST_F(NumberTextTest, StandardFormatsForIntegers) {
    EXPECT_EQ(NumberText::Format(42), "42");
    EXPECT_EQ(NumberText::Format(-7), "-7");
    EXPECT_EQ(NumberText::Format(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(NumberText::Format(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(NumberText::Format(uint8_t{200}), "200");
    EXPECT_EQ(NumberText::Format(5, "D2"), "05");
    // The precision of D counts digits without the sign and is a minimum: -5 gets three digits,
    // and 12345 is not cut to two.
    EXPECT_EQ(NumberText::Format(-5, "D3"), "-005");
    EXPECT_EQ(NumberText::Format(12345, "D2"), "12345");
    EXPECT_EQ(NumberText::Format(255, "X"), "FF");
    EXPECT_EQ(NumberText::Format(255, "x4"), "00ff");
    // The width of a negative hex value follows the argument's type: eight digits for a 32-bit
    // int, two for int8_t.
    EXPECT_EQ(NumberText::Format(-1, "X"), "FFFFFFFF");
    EXPECT_EQ(NumberText::Format(int8_t{-1}, "X"), "FF");
    EXPECT_EQ(NumberText::Format(1234567, "N0"), "1,234,567");
    EXPECT_EQ(NumberText::Format(1234567, "N0", De()), "1.234.567");
    EXPECT_EQ(NumberText::Format(3, "F2"), "3.00");
    // Integers round a half away from zero, so 125 becomes 1.3E+02; the double 12345.0 with G4
    // goes to the even digit instead.
    EXPECT_EQ(NumberText::Format(125, "G2"), "1.3E+02");
    EXPECT_EQ(NumberText::Format(12345, "E2"), "1.23E+004");
    EXPECT_EQ(NumberText::Format(3, "0.00"), "3.00");
    // "#" writes no digit for zero, which leaves the text empty.
    EXPECT_EQ(NumberText::Format(0, "#"), "");
    // Every digit must be exact; a detour through double would end in 808.
    EXPECT_EQ(NumberText::Format(std::numeric_limits<int64_t>::max(), "N0"), "9,223,372,036,854,775,807");
}

TEST_F(NumberTextTest, UnknownFormatWritesTheDefaultAndWarnsOnce) {
    EXPECT_EQ(NumberText::Format(1.5, "Q"), "1.5");
    // The second call must give the same text but add no warning, as the count below shows.
    EXPECT_EQ(NumberText::Format(1.5, "Q"), "1.5");
    EXPECT_EQ(NumberText::Format(1.5, "D2"), "1.5") << "D is for integers";
    EXPECT_EQ(NumberText::Format(7, "abc"), "7");
    EXPECT_EQ(LogLines().Count("unknown number format \"Q\""), 1u);
    EXPECT_EQ(LogLines().Count("unknown number format \"D2\""), 1u);
    EXPECT_EQ(LogLines().Count("unknown number format \"abc\""), 1u);
}

TEST_F(NumberTextTest, TheCurrentCultureIsTheDefault) {
    EXPECT_EQ(NumberText::Format(0.5), "0.5");
    // Changes what calls without a culture argument use, for writing and reading alike. The point
    // then no longer counts as a decimal sign, so "0.5" is refused.
    Culture::SetCurrent(De());
    EXPECT_EQ(NumberText::Format(0.5), "0,5");
    EXPECT_EQ(NumberText::ParseDouble("0,5"), 0.5);
    EXPECT_EQ(NumberText::ParseDouble("0.5"), std::nullopt);
}

TEST_F(NumberTextTest, IntegersParseStrictly) {
    EXPECT_EQ(NumberText::ParseInt(" 42 "), 42);
    EXPECT_EQ(NumberText::ParseInt("\t+7\n"), 7);
    EXPECT_EQ(NumberText::ParseInt("-0"), 0);
    EXPECT_EQ(NumberText::ParseInt("-2147483648"), std::numeric_limits<int>::min());
    // One above the largest int: the value is refused, not wrapped or clamped, while ParseInt64
    // takes it.
    EXPECT_EQ(NumberText::ParseInt("2147483648"), std::nullopt);
    EXPECT_EQ(NumberText::ParseInt64("2147483648"), 2147483648LL);
    EXPECT_EQ(NumberText::ParseInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(NumberText::ParseInt64("-9223372036854775809"), std::nullopt);
    EXPECT_EQ(NumberText::ParseInt64("99999999999999999999"), std::nullopt);
    EXPECT_EQ(NumberText::ParseInteger<uint8_t>("255"), 255);
    EXPECT_EQ(NumberText::ParseInteger<uint8_t>("256"), std::nullopt);
    EXPECT_EQ(NumberText::ParseInteger<uint8_t>("-1"), std::nullopt);
    EXPECT_EQ(NumberText::ParseInteger<uint64_t>("18446744073709551615"), std::numeric_limits<uint64_t>::max());
    // White space is allowed around a number but not inside it, and only one sign is accepted.
    // Group separators, exponents, hex and digits outside ASCII, as in the last entry, are refused
    // as well.
    for (const char* bad : {"", " ", "-", "+", "4.0", "1,000", "1 2", "0x10", "--1", "+-1", "1e3", "one", "٣"}) {
        EXPECT_EQ(NumberText::ParseInt(bad), std::nullopt) << bad;
    }
}

TEST_F(NumberTextTest, FloatsParseStrictlyInTheCulture) {
    const Culture& inv = Culture::Invariant();
    EXPECT_EQ(NumberText::ParseDouble(" 1.25 ", inv), 1.25);
    EXPECT_EQ(NumberText::ParseDouble("1e3", inv), 1000.0);
    EXPECT_EQ(NumberText::ParseDouble("-1.5E-3", inv), -0.0015);
    EXPECT_EQ(NumberText::ParseDouble(".5", inv), 0.5);
    EXPECT_EQ(NumberText::ParseDouble("5.", inv), 5.0);
    EXPECT_EQ(NumberText::ParseDouble("+2", inv), 2.0);
    EXPECT_EQ(NumberText::ParseDouble("0,5", De()), 0.5);
    EXPECT_EQ(NumberText::ParseDouble("0.5", De()), std::nullopt);
    // Too large and too small are treated differently: 1e39 does not fit a float and gives no
    // value, while 1e-50 becomes 0. That holds even when the exponent itself is too big for a
    // 64-bit double, as in 1e-99999999999.
    EXPECT_EQ(NumberText::ParseFloat("1e39", inv), std::nullopt);
    EXPECT_EQ(NumberText::ParseDouble("1e400", inv), std::nullopt);
    EXPECT_EQ(NumberText::ParseFloat("1e-50", inv), 0.f);
    EXPECT_EQ(NumberText::ParseDouble("1e-99999999999", inv), 0.0);
    EXPECT_TRUE(std::isnan(*NumberText::ParseDouble("NaN", inv)));
    EXPECT_EQ(NumberText::ParseDouble("infinity", inv), std::numeric_limits<double>::infinity());
    EXPECT_EQ(NumberText::ParseDouble("-Infinity", inv), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(NumberText::ParseDouble("\u221E", De()), std::numeric_limits<double>::infinity());
    // Forms that C's strtod would accept in full or in part, such as "0x1p3", "inf" or "1.5f",
    // must fail as a whole.
    for (const char* bad : {"", ".", "-", "1.0.0", "1e", "e5", "1e+", "1,000.5", "0x1p3", "1.5f", "- 1", "inf"}) {
        EXPECT_EQ(NumberText::ParseDouble(bad, inv), std::nullopt) << bad;
    }
}

TEST_F(NumberTextTest, DefaultTextsReadBackExactly) {
    // A fixed seed makes failures repeatable, and random bits reach very large, very small and
    // subnormal values that a plain range would hardly touch.
    std::mt19937_64 rng(7);
    for (const Culture* c : {&Culture::Invariant(), &De()}) {
        for (int i = 0; i < 3000; ++i) {
            double d = std::bit_cast<double>(rng());
            float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
            // The text "NaN" does not carry the bits of a particular NaN, so these cannot be
            // compared. Infinities are not skipped and must read back too.
            if (std::isnan(d) || std::isnan(f)) continue;
            auto d2 = NumberText::ParseDouble(NumberText::Format(d, "", *c), *c);
            auto f2 = NumberText::ParseFloat(NumberText::Format(f, "", *c), *c);
            ASSERT_TRUE(d2 && f2);
            // Bits are compared because 0.0 == -0.0 would hide a lost sign.
            ASSERT_EQ(std::bit_cast<uint64_t>(*d2), std::bit_cast<uint64_t>(d)) << NumberText::Format(d, "", *c);
            ASSERT_EQ(std::bit_cast<uint32_t>(*f2), std::bit_cast<uint32_t>(f)) << NumberText::Format(f, "", *c);
        }
    }
}

// Letter case and surrounding spaces do not matter, but only the two words count; "1" and "0" are
// refused.
TEST_F(NumberTextTest, BoolsParseLikeTheRuntime) {
    EXPECT_EQ(NumberText::ParseBool("True"), true);
    EXPECT_EQ(NumberText::ParseBool(" TRUE "), true);
    EXPECT_EQ(NumberText::ParseBool("false"), false);
    for (const char* bad : {"yes", "1", "0", "", "T", "truex"}) EXPECT_EQ(NumberText::ParseBool(bad), std::nullopt) << bad;
    EXPECT_EQ(NumberText::Format(true), "True");
}

}  // namespace
