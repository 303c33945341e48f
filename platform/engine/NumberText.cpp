/*
 * Converts numbers to text and back under a culture's signs, separators and symbols. Formatting
 * first turns the value into a sign, a digit string and a decimal scale, rounded as the format
 * asks, and then a layout function places those digits, so layouts do no rounding. Format strings
 * are read either as a letter with an optional precision or as a custom pattern; an unknown one is
 * warned about once and written in the default form. Parsing goes the other way: it checks the
 * culture's notation by hand and leaves the conversion to from_chars.
 */
#include "platform/engine/NumberText.h"

// Sections: digit strings (Digits and how doubles and integers become one), layouts (general, fixed,
// exponent, custom), format dispatch, parsing.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <mutex>
#include <set>

#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"

namespace engine {
namespace {

// ---- Digit strings ----

// value = 0.digits x 10^scale; no leading or trailing zeros; zero has no digits.
struct Digits {
    // Kept apart from the digits so that a negative zero is still known as negative.
    bool negative = false;
    std::string digits;
    int scale = 0;
};

// Restores the form described above. Digits "00120" with scale 3 become "12" with scale 1, both
// 1.2; a string of zeros becomes empty with scale 0.
void Trim(Digits& d) {
    size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    d.digits.erase(0, lead);
    d.scale -= static_cast<int>(lead);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

// Reads "[-]d[.ddd]e[+-]xx" as to_chars writes it in scientific form.
Digits FromScientific(std::string_view s) {
    Digits d;
    if (!s.empty() && s[0] == '-') {
        d.negative = true;
        s.remove_prefix(1);
    }
    size_t e = s.find('e');
    std::string_view mant = s.substr(0, e);
    int exp = 0;
    // from_chars takes a minus sign but not a plus, so the plus is stepped over.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
    for (char ch : mant)
        if (ch != '.') d.digits.push_back(ch);
    // The mantissa has one digit before its point and this form has none, hence the 1: "1.25e+02"
    // becomes digits "125" with scale 3.
    d.scale = exp + 1;
    Trim(d);
    return d;
}

// Reads "[-]ddd[.ddd]" as to_chars writes it in fixed form.
Digits FromFixed(std::string_view s) {
    Digits d;
    if (!s.empty() && s[0] == '-') {
        d.negative = true;
        s.remove_prefix(1);
    }
    size_t dot = s.find('.');
    // The digits before the point give the scale: "0.05" starts as "005" with scale 1, and Trim
    // makes it "5" with scale -1.
    d.scale = static_cast<int>(dot == std::string_view::npos ? s.size() : dot);
    for (char ch : s)
        if (ch != '.') d.digits.push_back(ch);
    Trim(d);
    return d;
}

// Without a precision, to_chars writes the fewest digits that read back as the same value. The
// type matters: 0.1f gives the single digit 1, while the same value widened to double would need
// many more.
template <class F>
Digits Shortest(F v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    return FromScientific(std::string_view(buf, r.ptr - buf));
}

// Rounds from the exact binary value: 2.675 is stored slightly below that, so three digits give
// 2.67. The precision passed on counts digits after the point, hence the 1 taken off. The buffer
// suits up to 100 digits, which the cap in ParseSpec ensures.
Digits Significant(double v, int count) {
    char buf[160];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, std::max(count, 1) - 1);
    return FromScientific(std::string_view(buf, r.ptr - buf));
}

Digits Fixed(double v, int decimals) {
    // The largest double has 309 digits before the point; the rest of the 400 leaves room for the
    // sign and point, and the decimals are added on top.
    std::string buf(400 + decimals, '\0');
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, decimals);
    return FromFixed(std::string_view(buf.data(), r.ptr - buf.data()));
}

// The magnitude is unsigned, so the most negative 64-bit integer fits as well. 1200 becomes digits
// "12" with scale 4.
Digits FromInteger(bool negative, uint64_t magnitude) {
    Digits d;
    d.negative = negative;
    d.digits = std::to_string(magnitude);
    d.scale = static_cast<int>(d.digits.size());
    Trim(d);
    return d;
}

// Keeps the first `keep` digits, rounding half up (for integers, whose digits are exact).
void RoundHalfUp(Digits& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d.digits.clear();
        Trim(d);
        return;
    }
    // The first dropped digit alone decides, which is enough for half up.
    bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        // The carry ran through all the kept digits: 9996 kept to 3 turns "999" into "000", then
        // "1000", and the scale goes from 4 to 5, giving 10000.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.scale += 1;
        } else {
            d.digits[i] += 1;
        }
    }
    // The carry can leave trailing zeros, which this form doesn't allow.
    Trim(d);
}

// ---- Layouts ----

char DigitAt(const Digits& d, int index) {
    // Positions outside the stored digits read as zero, which gives back trimmed zeros on either
    // side: "12" with scale 4 reads as 1200.
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

std::string Group(const std::string& intDigits, const std::string& separator) {
    std::string out;
    const int n = static_cast<int>(intDigits.size());
    for (int i = 0; i < n; ++i) {
        // Counts from the right: in "1234567" a separator goes before indexes 1 and 4, giving
        // 1,234,567. The i > 0 test stops "123456" from starting with one.
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += intDigits[i];
    }
    return out;
}

// Empty for values below 1, whose scale is 0 or less; the callers decide whether a "0" stands
// there.
std::string IntegerPart(const Digits& d) {
    std::string out;
    for (int i = 0; i < d.scale; ++i) out += DigitAt(d, i);
    return out;
}

// Cuts without rounding, so the digits must already be rounded to this count. With scale -1 the
// first index is negative and reads as zero, so 0.05 gives "05".
std::string FractionPart(const Digits& d, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += DigitAt(d, d.scale + i);
    return out;
}

// Pads to a minimum width: -7 with two digits gives "E-07". The signs here are plain ASCII, not
// the culture's.
std::string ExponentText(int exponent, char e, int minDigits) {
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    return std::string(1, e) + (exponent < 0 ? "-" : "+") + digits;
}

// The sign of a text whose digits are all shown; a negative zero shows it only where the caller says.
std::string Sign(const Digits& d, const Culture& c) { return d.negative && !d.digits.empty() ? c.negativeSign : ""; }

std::string General(const Digits& d, int maxDigits, char e, const Culture& c, bool signedZero) {
    if (d.digits.empty()) return (d.negative && signedZero ? c.negativeSign : "") + "0";
    std::string out = d.negative ? c.negativeSign : "";
    // Switches to exponent form when the whole part needs more than maxDigits digits or the value
    // is below 0.0001: 0.0001 has scale -3 and stays plain, 0.00001 has scale -4 and becomes
    // "1E-05".
    if (d.scale > maxDigits || d.scale < -3) {
        out += d.digits[0];
        if (d.digits.size() > 1) out += c.decimalSeparator + d.digits.substr(1);
        return out + ExponentText(d.scale - 1, e, 2);
    }
    std::string intPart = IntegerPart(d);
    out += intPart.empty() ? "0" : intPart;
    // Digits left after the whole part: "5" with scale -1 needs 2 decimals, while "12" with scale
    // 4 gives -2 and so no point.
    int fraction = static_cast<int>(d.digits.size()) - d.scale;
    if (fraction > 0) out += c.decimalSeparator + FractionPart(d, fraction);
    return out;
}

// Expects digits already rounded to the decimals shown. -0.001 rounded to two decimals has no
// digits left, so Sign drops the minus and the text is "0.00".
std::string FixedLayout(const Digits& d, int decimals, bool grouped, const Culture& c) {
    std::string intPart = IntegerPart(d);
    if (intPart.empty()) intPart = "0";
    std::string out = Sign(d, c) + (grouped ? Group(intPart, c.groupSeparator) : intPart);
    if (decimals > 0) out += c.decimalSeparator + FractionPart(d, decimals);
    return out;
}

std::string ExponentLayout(const Digits& d, int decimals, char e, const Culture& c) {
    std::string out = Sign(d, c);
    out += DigitAt(d, 0);
    if (decimals > 0) {
        out += c.decimalSeparator;
        for (int i = 1; i <= decimals; ++i) out += DigitAt(d, i);
    }
    // Zero has scale 0, which would come out as exponent -1, so it is set to 0.
    return out + ExponentText(d.digits.empty() ? 0 : d.scale - 1, e, 3);
}

// What a custom pattern asks for: "#,##0.00" gives minInt 1, grouped, and both minFrac and maxFrac
// 2.
struct CustomPattern {
    std::string prefix, suffix;
    int minInt = 0;
    bool grouped = false;
    int minFrac = 0, maxFrac = 0;
};

// [prefix literals] [0 # ,]* [. [0 #]*] [suffix literals]; nullopt for anything else.
std::optional<CustomPattern> ParseCustom(std::string_view f) {
    CustomPattern p;
    // The part moves forward only, which fixes the order of the pattern's pieces.
    enum { Prefix, Int, Frac, Suffix } part = Prefix;
    bool sawPlaceholder = false, sawZero = false, pendingComma = false;
    for (size_t i = 0; i < f.size(); ++i) {
        char ch = f[i];
        bool literal = false;
        std::string text;
        if (ch == '\'' || ch == '"') {
            size_t end = f.find(ch, i + 1);
            // A quote that is never closed makes the pattern invalid.
            if (end == std::string_view::npos) return std::nullopt;
            text = std::string(f.substr(i + 1, end - i - 1));
            i = end;
            literal = true;
        } else if (ch == '\\') {
            if (i + 1 >= f.size()) return std::nullopt;
            text = std::string(1, f[++i]);
            literal = true;
        } else if (ch != '0' && ch != '#' && ch != '.' && ch != ',') {
            text = std::string(1, ch);
            literal = true;
        }
        if (literal) {
            if (part == Prefix) p.prefix += text;
            else {
                part = Suffix;
                p.suffix += text;
            }
            continue;
        }
        // A placeholder, point or comma after suffix text is refused, so "0 0" is not a pattern.
        if (part == Suffix) return std::nullopt;
        if (ch == '.') {
            if (part == Frac) return std::nullopt;
            part = Frac;
            continue;
        }
        if (ch == ',') {
            if (part == Frac) return std::nullopt;
            if (part == Prefix) part = Int;
            // A comma groups only between two whole-part placeholders: it needs one before it, and
            // stays pending until the next one arrives.
            pendingComma = sawPlaceholder;
            continue;
        }
        // '0' or '#'
        sawPlaceholder = true;
        if (part == Prefix) part = Int;
        if (part == Int) {
            if (pendingComma) p.grouped = true;
            pendingComma = false;
            if (ch == '0') sawZero = true;
            // From the first '0' on, a '#' also demands a digit: "#0#" gives minInt 2.
            if (sawZero) p.minInt += 1;
        } else {
            p.maxFrac += 1;
            // The last '0' sets the minimum, so a '#' before it is required too: "0.0#0#" gives
            // minFrac 3 and maxFrac 4.
            if (ch == '0') p.minFrac = p.maxFrac;
        }
    }
    if (!sawPlaceholder) return std::nullopt;
    return p;
}

// Pads before grouping so that padding zeros are grouped as well. Decimals beyond minFrac are
// dropped while they are zeros: 1.5 under "0.0##" is cut from "500" to "5". The sign goes before
// the prefix text.
std::string CustomLayout(const Digits& d, const CustomPattern& p, const Culture& c) {
    std::string intPart = IntegerPart(d);
    if (static_cast<int>(intPart.size()) < p.minInt) intPart.insert(0, p.minInt - intPart.size(), '0');
    if (p.grouped) intPart = Group(intPart, c.groupSeparator);
    std::string frac = FractionPart(d, p.maxFrac);
    while (static_cast<int>(frac.size()) > p.minFrac && frac.back() == '0') frac.pop_back();
    std::string out = Sign(d, c) + p.prefix + intPart;
    if (!frac.empty()) out += c.decimalSeparator + frac;
    return out + p.suffix;
}

// ---- Format dispatch ----

struct Spec {
    char letter = 0;  // 0 for the default form
    // -1 means no precision was given, which differs from an explicit 0.
    int precision = -1;
    bool custom = false;
};

Spec ParseSpec(std::string_view f) {
    Spec s;
    if (f.empty()) return s;
    bool letter = (f[0] >= 'A' && f[0] <= 'Z') || (f[0] >= 'a' && f[0] <= 'z');
    // At most nine digits follow the letter, so the number fits an int; anything longer is tried
    // as a custom pattern.
    bool digits = f.size() <= 10 && std::all_of(f.begin() + 1, f.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    if (letter && digits) {
        s.letter = f[0];
        if (f.size() > 1) std::from_chars(f.data() + 1, f.data() + f.size(), s.precision);
        // This cap keeps the padding and the fixed buffer in Significant within bounds; -1 passes
        // through unchanged.
        s.precision = std::min(s.precision, 99);
        return s;
    }
    s.custom = true;
    return s;
}

void WarnOnce(std::string_view format) {
    static std::mutex m;
    static std::set<std::string, std::less<>>* warned = [] {
        auto* w = new std::set<std::string, std::less<>>();
        RegisterReset([] {
            std::lock_guard lock(m);
            warned->clear();
        });
        return w;
    }();
    std::lock_guard lock(m);
    // Formats are the program's own, so a few; the cap bounds memory if outside text ever gets here.
    if (warned->size() >= 1000) return;
    // insert reports true only for a format not yet in the set. The log is called with m held, so
    // the lock order is m first, then the log's mutex.
    if (warned->insert(std::string(format)).second) {
        Log::Warning("NumberText: unknown number format \"" + std::string(format) + "\"; writing the default form");
    }
}

template <class F>
std::string FormatFloating(F value, std::string_view format, const Culture& c) {
    // NaN and infinities leave here because the digit readers below expect finite numbers as text.
    if (std::isnan(value)) return c.nanSymbol;
    if (std::isinf(value)) return value > 0 ? c.positiveInfinity : c.negativeInfinity;
    const int defaultDigits = std::is_same_v<F, float> ? 7 : 15;
    Spec s = ParseSpec(format);
    if (s.custom) {
        // Rounds to the most decimals the pattern can show, before any layout.
        if (auto p = ParseCustom(format)) return CustomLayout(Fixed(value, p->maxFrac), *p, c);
        WarnOnce(format);
        s = Spec{};
    }
    switch (s.letter) {
        case 'G':
        case 'g':
            if (s.precision > 0) {
                Digits d = Significant(value, s.precision);
                return General(d, s.precision, s.letter == 'g' ? 'e' : 'E', c, true);
            }
            [[fallthrough]];
        case 'R':
        case 'r':
        case 0: {
            Digits d = Shortest(value);
            // The limit grows with the digits needed, so 16777216f, with 8 digits, stays plain
            // although the float default is 7. 1e7f has one digit but scale 8, above 7, and
            // becomes "1E+07".
            return General(d, std::max(static_cast<int>(d.digits.size()), defaultDigits), 'E', c, true);
        }
        case 'F':
        case 'f':
        case 'N':
        case 'n': {
            int decimals = s.precision < 0 ? 2 : s.precision;
            return FixedLayout(Fixed(value, decimals), decimals, s.letter == 'N' || s.letter == 'n', c);
        }
        case 'E':
        case 'e': {
            int decimals = s.precision < 0 ? 6 : s.precision;
            // One digit stands before the point, so one more significant digit than decimals is
            // needed.
            return ExponentLayout(Significant(value, decimals + 1), decimals, s.letter, c);
        }
        default:
            WarnOnce(format);
            // An empty format yields letter 0, so this goes one level deep.
            return FormatFloating(value, {}, c);
    }
}

// ---- Parsing ----

bool IsSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

std::string_view TrimSpace(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower needs a value in unsigned char range; a plain char may be negative.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Removes the prefix only on a match and leaves the text as it was otherwise. An empty prefix
// counts as absent, so a culture without a given sign takes nothing.
bool TakePrefix(std::string_view& s, std::string_view prefix) {
    if (prefix.empty() || s.substr(0, prefix.size()) != prefix) return false;
    s.remove_prefix(prefix.size());
    return true;
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

template <class F>
std::optional<F> ParseFloating(std::string_view text, const Culture& c) {
    std::string_view s = TrimSpace(text);
    const Culture& inv = Culture::Invariant();
    // Symbols are tried before the sign is removed, since the one for negative infinity may itself
    // begin with it. The invariant culture's symbols are accepted beside the given culture's.
    for (const Culture* k : {&c, &inv}) {
        if (EqualsNoCase(s, k->nanSymbol)) return std::numeric_limits<F>::quiet_NaN();
        if (EqualsNoCase(s, k->positiveInfinity)) return std::numeric_limits<F>::infinity();
        if (EqualsNoCase(s, k->negativeInfinity)) return -std::numeric_limits<F>::infinity();
    }
    bool negative = TakePrefix(s, c.negativeSign);
    if (!negative) TakePrefix(s, c.positiveSign);

    std::string intDigits, fracDigits;
    while (!s.empty() && IsDigit(s.front())) {
        intDigits += s.front();
        s.remove_prefix(1);
    }
    if (TakePrefix(s, c.decimalSeparator)) {
        while (!s.empty() && IsDigit(s.front())) {
            fracDigits += s.front();
            s.remove_prefix(1);
        }
    }
    // One side of the separator may be empty, so "5." and ".5" pass, but a lone separator doesn't.
    if (intDigits.empty() && fracDigits.empty()) return std::nullopt;
    long exponent = 0;
    if (!s.empty() && (s.front() == 'e' || s.front() == 'E')) {
        s.remove_prefix(1);
        bool expNegative = false;
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
            expNegative = s.front() == '-';
            s.remove_prefix(1);
        }
        if (s.empty() || !IsDigit(s.front())) return std::nullopt;
        while (!s.empty() && IsDigit(s.front())) {
            // Capped so that a long run of exponent digits can't overflow; a million is far
            // outside the range of a double anyway.
            exponent = std::min(exponent * 10 + (s.front() - '0'), 1000000L);
            s.remove_prefix(1);
        }
        if (expNegative) exponent = -exponent;
    }
    // Anything left over fails the parse, group separators included.
    if (!s.empty()) return std::nullopt;

    // from_chars knows only '-' and '.', so the number is rebuilt in that form whatever the
    // culture uses.
    std::string ascii = (negative ? "-" : "") + (intDigits.empty() ? "0" : intDigits);
    if (!fracDigits.empty()) ascii += "." + fracDigits;
    ascii += "e" + std::to_string(exponent);
    F value{};
    auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Decide overflow or underflow from the decimal exponent of the first significant digit.
        std::string all = intDigits + fracDigits;
        size_t first = all.find_first_not_of('0');
        if (first == std::string::npos) return negative ? -F(0) : F(0);
        // from_chars reports too large and too small alike, so the place of the first nonzero
        // digit decides: "1e400" gives 401 and fails, "1e-400" gives -399 and becomes zero with
        // its sign kept.
        long magnitude = static_cast<long>(intDigits.size()) - static_cast<long>(first) + exponent;
        if (magnitude > 0) return std::nullopt;
        return negative ? -F(0) : F(0);
    }
    if (ec != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string NumberText::Format(double value, std::string_view format, const Culture& culture) {
    return FormatFloating(value, format, culture);
}

std::string NumberText::Format(float value, std::string_view format, const Culture& culture) {
    return FormatFloating(value, format, culture);
}

// Decimal forms work from the sign and magnitude, hexadecimal from the raw bits, so the caller
// must pass the bits at the width it wants shown. Rounding is half up on exact decimal digits, not
// on a binary value.
std::string NumberText::FormatInteger(bool negative, uint64_t magnitude, uint64_t bits, std::string_view format,
                                      const Culture& c) {
    Digits d = FromInteger(negative, magnitude);
    Spec s = ParseSpec(format);
    if (s.custom) {
        if (auto p = ParseCustom(format)) return CustomLayout(d, *p, c);
        WarnOnce(format);
        s = Spec{};
    }
    switch (s.letter) {
        case 0:
        case 'G':
        case 'g':
        case 'R':
        case 'r':
            if (s.precision > 0 && (s.letter == 'G' || s.letter == 'g')) {
                RoundHalfUp(d, s.precision);
                return General(d, s.precision, s.letter == 'g' ? 'e' : 'E', c, false);
            }
            // Integers in the default form show all their digits and never switch to an exponent.
            return Sign(d, c) + (d.digits.empty() ? "0" : IntegerPart(d));
        case 'D':
        case 'd': {
            std::string digits = d.digits.empty() ? "0" : IntegerPart(d);
            // The precision counts digits without the sign: -42 under "D5" is "-00042".
            if (static_cast<int>(digits.size()) < s.precision) digits.insert(0, s.precision - digits.size(), '0');
            return Sign(d, c) + digits;
        }
        case 'X':
        case 'x': {
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, bits, 16);
            std::string hex(buf, r.ptr);
            if (s.letter == 'X') std::transform(hex.begin(), hex.end(), hex.begin(), ::toupper);
            // Padding comes after the case change and uses zeros: 255 under "X4" is "00FF".
            if (static_cast<int>(hex.size()) < s.precision) hex.insert(0, s.precision - hex.size(), '0');
            return hex;
        }
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return FixedLayout(d, s.precision < 0 ? 2 : s.precision, s.letter == 'N' || s.letter == 'n', c);
        case 'E':
        case 'e': {
            int decimals = s.precision < 0 ? 6 : s.precision;
            // Rounded here because the layout only cuts: 12345 under "E3" keeps 4 digits, becomes
            // 1235 and prints as "1.235E+004".
            RoundHalfUp(d, decimals + 1);
            return ExponentLayout(d, decimals, s.letter, c);
        }
        default:
            WarnOnce(format);
            return FormatInteger(negative, magnitude, bits, {}, c);
    }
}

// Returns the sign separately and checks only that the magnitude fits 64 bits, so the range of a
// narrower or signed type is left to the caller. negative is set even when the result is empty.
std::optional<uint64_t> NumberText::ParseMagnitude(std::string_view text, const Culture& c, bool& negative) {
    std::string_view s = TrimSpace(text);
    negative = TakePrefix(s, c.negativeSign);
    if (!negative) TakePrefix(s, c.positiveSign);
    if (s.empty()) return std::nullopt;
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    // Requires the whole text to be used, so "12a" and "1.0" fail, as does a value above the
    // 64-bit maximum.
    if (ec != std::errc() || end != s.data() + s.size() || !IsDigit(s.front())) return std::nullopt;
    return value;
}

std::optional<float> NumberText::ParseFloat(std::string_view text, const Culture& culture) {
    return ParseFloating<float>(text, culture);
}

std::optional<double> NumberText::ParseDouble(std::string_view text, const Culture& culture) {
    return ParseFloating<double>(text, culture);
}

std::optional<bool> NumberText::ParseBool(std::string_view text) {
    std::string_view s = TrimSpace(text);
    while (!s.empty() && s.back() == '\0') s.remove_suffix(1);
    // Spaces may have stood before the trailing null characters, so the text is trimmed again once
    // those are gone.
    s = TrimSpace(s);
    if (EqualsNoCase(s, "true")) return true;
    if (EqualsNoCase(s, "false")) return false;
    return std::nullopt;
}

}  // namespace engine
