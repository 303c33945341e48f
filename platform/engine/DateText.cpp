/*
 * Splits a date pattern into tokens and walks them either to write a DateTime or to read one.
 * Format and ParseExact share Tokens, so they agree on what is a field and what is literal text.
 * ParseExact consumes the input from the front, gathers the fields in locals and builds the date
 * at the end, where FromParts refuses impossible ones. Parse tries a short list of patterns in
 * order and takes the first that fits the whole text.
 */
#include "platform/engine/DateText.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace engine {
namespace {

struct Token {
    char letter = 0;  // 0 for literal text
    int count = 0;
    std::string text;
};

// Tells whether a run of one letter is a field. A run too long for its letter becomes literal
// text, so "MMM" is written out as it stands, while a run of 'y' may have any length.
bool IsField(char ch, int count) {
    switch (ch) {
        case 'y': return true;
        case 'M':
        case 'd': return count <= 2;
        case 'H':
        case 'h':
        case 'm':
        case 's':
        case 't': return count <= 2;
        case 'f': return count <= 7;
        default: return false;
    }
}

std::vector<Token> Tokens(std::string_view p) {
    std::vector<Token> out;
    auto literal = [&](std::string_view text) {
        if (text.empty()) return;
        // Neighbouring literal pieces are joined into one token, so ParseExact sees white space
        // that continues across a quote or an escape as a single run.
        if (out.empty() || out.back().letter != 0) out.push_back({});
        out.back().text += text;
    };
    for (size_t i = 0; i < p.size();) {
        char ch = p[i];
        if (ch == '\'' || ch == '"') {
            size_t end = p.find(ch, i + 1);
            // A quote without a partner runs to the end of the pattern.
            if (end == std::string_view::npos) end = p.size();
            literal(p.substr(i + 1, end - i - 1));
            i = std::min(end + 1, p.size());
            continue;
        }
        // A backslash at the very end has nothing to escape and falls through to become a literal
        // backslash.
        if (ch == '\\' && i + 1 < p.size()) {
            literal(p.substr(i + 1, 1));
            i += 2;
            continue;
        }
        size_t run = 1;
        while (i + run < p.size() && p[i + run] == ch) ++run;
        if (IsField(ch, static_cast<int>(run))) {
            out.push_back({ch, static_cast<int>(run), {}});
        } else {
            literal(p.substr(i, run));
        }
        i += run;
    }
    return out;
}

// Adds leading zeros up to the width but does not shorten a longer number: 7 at width 2 gives
// "07", 2026 at width 1 stays "2026".
std::string Padded(int value, int width) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
    return s;
}

// The first character (UTF-8 sequence) of a text.
std::string FirstChar(const std::string& s) {
    if (s.empty()) return s;
    size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
    return s.substr(0, n);
}

bool IsSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

std::string_view TrimSpace(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    // An empty prefix counts as no match, so an empty designator is not taken as found in
    // ParseExact.
    if (prefix.empty() || s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

}  // namespace

std::string DateText::Format(const DateTime& t, const Culture& culture) {
    return Format(t, culture.GeneralPattern(), culture);
}

std::string DateText::Format(const DateTime& t, std::string_view pattern, const Culture& culture) {
    std::string out;
    const int hour = t.Hour();
    const std::string& designator = hour < 12 ? culture.amDesignator : culture.pmDesignator;
    for (const Token& tok : Tokens(pattern)) {
        const int n = tok.count;
        switch (tok.letter) {
            case 0: out += tok.text; break;
            case 'y': out += n <= 2 ? Padded(t.Year() % 100, n) : Padded(t.Year(), n); break;
            case 'M': out += Padded(t.Month(), n); break;
            case 'd': out += Padded(t.Day(), n); break;
            case 'H': out += Padded(hour, n); break;
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            case 'h': out += Padded(hour % 12 == 0 ? 12 : hour % 12, n); break;
            case 'm': out += Padded(t.Minute(), n); break;
            case 's': out += Padded(t.Second(), n); break;
            // The ticks within the second are padded to seven digits and then cut, not rounded:
            // 512345 ticks become "0512345", and "fff" writes "051".
            case 'f': out += Padded(static_cast<int>(t.Ticks() % DateTime::TICKS_PER_SECOND), 7).substr(0, n); break;
            case 't': out += n == 1 ? FirstChar(designator) : designator; break;
        }
    }
    return out;
}

std::optional<DateTime> DateText::ParseExact(std::string_view text, std::string_view pattern, const Culture& culture,
                                             DateTimeKind kind) {
    std::string_view s = TrimSpace(text);
    // Fields that the pattern lacks keep these values, so a pattern with only a time gives that
    // time on 0001-01-01, and one with only a date gives midnight.
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int64_t fraction = 0;
    bool twelveHour = false;
    std::optional<bool> pm;

    for (const Token& tok : Tokens(pattern)) {
        if (tok.letter == 0) {
            for (size_t i = 0; i < tok.text.size(); ++i) {
                char ch = tok.text[i];
                if (IsSpace(ch)) {
                    if (s.empty() || !IsSpace(s.front())) return std::nullopt;
                    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
                    while (i + 1 < tok.text.size() && IsSpace(tok.text[i + 1])) ++i;
                } else {
                    if (s.empty() || s.front() != ch) return std::nullopt;
                    s.remove_prefix(1);
                }
            }
            continue;
        }
        if (tok.letter == 't') {
            std::string am = tok.count == 1 ? FirstChar(culture.amDesignator) : culture.amDesignator;
            std::string pmText = tok.count == 1 ? FirstChar(culture.pmDesignator) : culture.pmDesignator;
            // The longer designator first, in case one starts with the other.
            bool amFirst = am.size() >= pmText.size();
            for (int k = 0; k < 2 && !pm; ++k) {
                bool tryAm = (k == 0) == amFirst;
                const std::string& d = tryAm ? am : pmText;
                if (StartsWithNoCase(s, d)) {
                    pm = !tryAm;
                    s.remove_prefix(d.size());
                }
            }
            if (!pm && !(am.empty() && pmText.empty())) return std::nullopt;
            continue;
        }
        // The digit limit lets fields stand without separators: "yyyyMMdd" splits "20261227" into
        // 2026, 12 and 27. A fraction needs exactly as many digits as its letters. No field takes
        // more than nine digits, so the casts to int below cannot overflow.
        const int maxDigits = tok.letter == 'f' ? tok.count : tok.letter == 'y' && tok.count > 2 ? std::clamp(tok.count, 4, 9) : 2;
        const int minDigits = tok.letter == 'f' ? tok.count : 1;
        int digits = 0;
        int64_t value = 0;
        while (digits < maxDigits && !s.empty() && s.front() >= '0' && s.front() <= '9') {
            value = value * 10 + (s.front() - '0');
            s.remove_prefix(1);
            ++digits;
        }
        if (digits < minDigits) return std::nullopt;
        switch (tok.letter) {
            // Two-digit years turn at 50: 49 is read as 2049 and 50 as 1950.
            case 'y': year = tok.count <= 2 ? static_cast<int>(value < 50 ? 2000 + value : 1900 + value) : static_cast<int>(value); break;
            case 'M': month = static_cast<int>(value); break;
            case 'd': day = static_cast<int>(value); break;
            case 'H': hour = static_cast<int>(value); break;
            case 'h':
                hour = static_cast<int>(value);
                twelveHour = true;
                break;
            case 'm': minute = static_cast<int>(value); break;
            case 's': second = static_cast<int>(value); break;
            case 'f':
                fraction = value;
                // Scales the digits to ticks: "051" under "fff" is 51, and four multiplications by
                // ten make it 510000 ticks, which is 0.051 seconds.
                for (int i = tok.count; i < 7; ++i) fraction *= 10;
                break;
        }
    }
    // Leftover text is a failure, which keeps Parse from accepting a date followed by a time under
    // the short date pattern and dropping the time.
    if (!s.empty()) return std::nullopt;
    if (twelveHour) {
        if (hour < 1 || hour > 12) return std::nullopt;
        // Taking 12 to 0 first makes both halves of the day work: 12 AM is 0, 12 PM is 0 + 12 =
        // 12, and 3 PM is 15. Without a designator the hour counts as AM; with an H field instead,
        // the designator is read but changes nothing.
        hour %= 12;
        if (pm.value_or(false)) hour += 12;
    }
    auto t = DateTime::FromParts(year, month, day, hour, minute, second, 0, kind);
    if (!t) return std::nullopt;
    // FromParts takes nothing finer than milliseconds, so the fraction is added afterwards in
    // ticks.
    return t->AddTicks(fraction);
}

std::optional<DateTime> DateText::Parse(std::string_view text, const Culture& culture, DateTimeKind kind) {
    for (const std::string& pattern : {culture.GeneralPattern(), culture.shortDatePattern,
                                       std::string("yyyy-MM-dd HH:mm:ss"), std::string("yyyy-MM-dd'T'HH:mm:ss")}) {
        if (auto t = ParseExact(text, pattern, culture, kind)) return t;
    }
    return std::nullopt;
}

}  // namespace engine
