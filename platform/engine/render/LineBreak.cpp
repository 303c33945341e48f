/*
 * Fits text into lines by measuring growing pieces with a function the caller supplies. Lines cuts
 * the text at line feeds and passes each paragraph to WrapParagraph, which decodes it into
 * characters that keep their byte offsets. A line then grows character by character and ends at
 * the latest allowed break once it measures too wide. Positions are character indexes, which Piece
 * maps back to bytes, so a cut never splits a decoded character.
 */
#include "platform/engine/render/LineBreak.h"

#include <cstddef>
#include <string_view>

namespace engine::LineBreak {
namespace {

struct Char {
    char32_t code;
    size_t begin;  // byte offset in the paragraph
};

// UTF-8 decoding; a malformed byte stands for itself.
std::vector<Char> Decode(std::string_view s) {
    std::vector<Char> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        if (i + static_cast<size_t>(extra) >= s.size()) extra = 0;  // cut short
        // The shifted mask keeps the payload bits of the lead byte. For E3 81 82, extra is 2 and
        // E3 leaves 3; the next two bytes make it 0xC1, then 0x3042.
        char32_t code = extra == 0 ? b : (b & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back({code, i});
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

constexpr std::u32string_view CLOSING =
    U"!),.:;?]}\u00BB\u2019\u201D\u2026\u2025\u203C\u2047\u2048\u2049"
    U"\u3001\u3002\u3005\u3009\u300B\u300D\u300F\u3011\u3015\u3017\u3019\u301B\u301C\u301E\u301F\u303B"
    U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u3095\u3096\u309D\u309E"
    U"\u30A0\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u30FB\u30FC\u30FD\u30FE"
    U"\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\uFF5E\uFF60\uFF61\uFF63\uFF64";
constexpr std::u32string_view OPENING =
    U"([{\u00AB\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301A\u301D"
    U"\uFF08\uFF3B\uFF5B\uFF5F\uFF62";

// The end index is exclusive, and an index past the last character maps to the end of the string.
std::string_view Piece(std::string_view s, const std::vector<Char>& chars, size_t from, size_t to) {
    const size_t a = from < chars.size() ? chars[from].begin : s.size();
    const size_t b = to < chars.size() ? chars[to].begin : s.size();
    return s.substr(a, b - a);
}

// Breaking before chars[i] (0 < i < size) is allowed.
bool CanBreakBefore(const std::vector<Char>& chars, size_t i) {
    const char32_t prev = chars[i - 1].code, cur = chars[i].code;
    if (IsSpace(cur)) return false;  // spaces stay at the end of the line they follow
    // Tested before BreaksAround because the sets overlap: U+3001 is in both, so no line starts
    // with it, yet a break may follow it.
    if (IsClosing(cur) || IsOpening(prev)) return false;
    return IsSpace(prev) || BreaksAround(prev) || BreaksAround(cur);
}

void WrapParagraph(std::string_view s, float maxWidth, const Measure& width, std::vector<std::string>& out) {
    const std::vector<Char> chars = Decode(s);
    const size_t n = chars.size();
    auto trimmedEnd = [&](size_t from, size_t to) {
        while (to > from && IsSpace(chars[to - 1].code)) --to;
        return to;
    };
    // An empty paragraph still yields one line, so blank lines survive.
    if (n == 0) out.emplace_back();
    size_t start = 0;
    while (start < n) {
        size_t lastBreak = 0;  // 0: none yet on this line
        size_t end = n;
        // With one unit per character and a limit of 3, "aaa bbb" notes a break at 4, overflows at
        // j = 5 and emits "aaa"; the next line starts at 4. Trailing spaces are not measured. A
        // lone character is accepted however wide it is, so start moves forward with each line.
        for (size_t j = start + 1; j <= n; ++j) {
            // The line would hold chars [start, j).
            if (j - 1 > start && width(Piece(s, chars, start, trimmedEnd(start, j))) > maxWidth) {
                if (lastBreak) {
                    end = lastBreak;
                } else {
                    // One word wider than the line: cut it, keeping a closing mark with the character
                    // before it and an opening one with the character after it.
                    size_t cut = j - 1;
                    while (cut > start + 1 && (IsClosing(chars[cut].code) || IsOpening(chars[cut - 1].code))) --cut;
                    end = cut;
                }
                break;
            }
            if (j < n && CanBreakBefore(chars, j)) lastBreak = j;
        }
        out.emplace_back(Piece(s, chars, start, trimmedEnd(start, end)));
        start = end;
        while (start < n && IsSpace(chars[start].code)) ++start;
    }
}

}  // namespace

bool IsClosing(char32_t c) { return CLOSING.find(c) != std::u32string_view::npos; }

bool IsOpening(char32_t c) { return OPENING.find(c) != std::u32string_view::npos; }

// Hangul syllables (U+AC00 to U+D7A3) lie outside these ranges, which leaves Hangul words to break
// at spaces.
bool BreaksAround(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) ||  // CJK radicals
           (c >= 0x3000 && c <= 0x30FF) ||  // CJK symbols, hiragana, katakana
           (c >= 0x31F0 && c <= 0x31FF) ||  // katakana extensions
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||  // ideographs
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);
}

std::vector<std::string> Lines(std::string_view text, float maxWidth, const Measure& width) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (true) {
        const size_t feed = text.find('\n', from);
        std::string_view paragraph = text.substr(from, feed == std::string_view::npos ? text.size() - from : feed - from);
        // Drops the carriage return of a CR LF pair, so it is neither measured nor emitted.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        WrapParagraph(paragraph, maxWidth, width, lines);
        // Tested after wrapping, so the rest behind the last feed counts too: "a\n" gives "a" and
        // an empty line.
        if (feed == std::string_view::npos) break;
        from = feed + 1;
    }
    return lines;
}

}  // namespace engine::LineBreak
