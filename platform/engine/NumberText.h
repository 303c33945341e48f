#pragma once
// Numbers to text and back, in a culture (the current one unless given).
//
// Formats, as a C#-like runtime's ToString(format) has them:
//   ""  "G"  "R"   shortest text that reads back to the same value: 0.5 -> "0.5", 3 -> "3", 1e21 -> "1E+21",
//                 1e-5 -> "1E-05", -0.0 -> "-0". Exponent form when the exponent is at least 15 for a double
//                 (7 for a float, unless more digits are needed) or below -4.
//   "G7"          at most 7 significant digits (the short float form), same exponent rule with 7.
//   "F2"          fixed, 2 decimals ("F" alone: 2).      "N0"  grouped: 1234567 -> "1,234,567" ("N": 2).
//   "E3"          1.235E+004 ("E": 6).                    "D2"  integers, at least 2 digits: 5 -> "05".
//   "X4" "x"      integers in hexadecimal (two's complement of the type's width).
//   "0.00" "#,##0.##" "00" custom: '0' a digit always shown, '#' a digit shown when significant, ',' in the
//                 integer part groups by thousands, '.' the decimal point; literal text before and after the
//                 placeholders is copied ('quoted' or \escaped for placeholder characters).
// Rounding is exact on the binary value, halves to even (2.675 "F2" -> "2.67", 0.125 "F2" -> "0.12");
// integers round halves up. A fixed or custom text that rounds to zero has no minus sign. NaN and the
// infinities are the culture's symbols. An unknown format writes the default form and logs a warning once.
//
// Parsing is strict: white space around the text is allowed, nothing else. Integers: optional sign,
// ASCII digits; "4.0" and "1,000" fail, as does a value out of the type's range. Floats: optional sign,
// digits with the culture's decimal separator (so "0.5" fails in a decimal-comma culture), optional
// exponent, or the NaN and infinity symbols; no group separators; too large for the type fails, too small
// reads as zero.
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/engine/Culture.h"

namespace engine {

template <class T>
concept IntegerNumber = std::integral<T> && !std::same_as<T, bool>;

class NumberText {
public:
    static std::string Format(double value, std::string_view format = {}, const Culture& culture = Culture::Current());
    static std::string Format(float value, std::string_view format = {}, const Culture& culture = Culture::Current());
    template <IntegerNumber T>
    static std::string Format(T value, std::string_view format = {}, const Culture& culture = Culture::Current()) {
        using U = std::make_unsigned_t<T>;
        bool negative = false;
        uint64_t magnitude = static_cast<uint64_t>(static_cast<U>(value));
        if constexpr (std::is_signed_v<T>) {
            negative = value < 0;
            if (negative) magnitude = uint64_t(0) - static_cast<uint64_t>(static_cast<int64_t>(value));
        }
        return FormatInteger(negative, magnitude, static_cast<uint64_t>(static_cast<U>(value)), format, culture);
    }

    template <IntegerNumber T>
    static std::optional<T> ParseInteger(std::string_view text, const Culture& culture = Culture::Current()) {
        bool negative = false;
        auto magnitude = ParseMagnitude(text, culture, negative);
        if (!magnitude) return std::nullopt;
        if (!negative) {
            if (!std::in_range<T>(*magnitude)) return std::nullopt;
            return static_cast<T>(*magnitude);
        }
        if (*magnitude == 0) return T(0);
        if constexpr (std::is_unsigned_v<T>) {
            return std::nullopt;
        } else {
            // -(2^63) is the one magnitude beyond int64's positive range.
            if (*magnitude - 1 > static_cast<uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
            return static_cast<T>(-static_cast<int64_t>(*magnitude - 1) - 1);
        }
    }
    static std::optional<int> ParseInt(std::string_view text, const Culture& culture = Culture::Current()) {
        return ParseInteger<int>(text, culture);
    }
    static std::optional<int64_t> ParseInt64(std::string_view text, const Culture& culture = Culture::Current()) {
        return ParseInteger<int64_t>(text, culture);
    }
    static std::optional<float> ParseFloat(std::string_view text, const Culture& culture = Culture::Current());
    static std::optional<double> ParseDouble(std::string_view text, const Culture& culture = Culture::Current());

    // "True" or "False" in any letter case, white space around allowed.
    static std::optional<bool> ParseBool(std::string_view text);
    static std::string Format(bool value) { return value ? "True" : "False"; }

private:
    static std::string FormatInteger(bool negative, uint64_t magnitude, uint64_t bits, std::string_view format,
                                     const Culture& culture);
    static std::optional<uint64_t> ParseMagnitude(std::string_view text, const Culture& culture, bool& negative);
};

}  // namespace engine
