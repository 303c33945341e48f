/*
 * Simplifies text by replacing accented Vietnamese letters with plain ones or by dropping spaces.
 * The accent path works on UTF-8 bytes through a lookup map, built from VietnameseSigns on first
 * use and kept afterwards.
 */
#include "game/foundation/StringExtensions.h"

#include <unordered_map>

// Row 0 lists the replacements, and row r maps to its letter r - 1: row 1 gives 'a', row 11 gives
// 'd'. Adding or moving a row means changing row 0 to match.
const std::array<std::string_view, 15> StringExtensions::VietnameseSigns = {
    "aAeEoOuUiIdDyY",
    "áàạảãâấầậẩẫăắằặẳẵ",
    "ÁÀẠẢÃÂẤẦẬẨẪĂẮẰẶẲẴ",
    "éèẹẻẽêếềệểễ",
    "ÉÈẸẺẼÊẾỀỆỂỄ",
    "óòọỏõôốồộổỗơớờợởỡ",
    "ÓÒỌỎÕÔỐỒỘỔỖƠỚỜỢỞỠ",
    "úùụủũưứừựửữ",
    "ÚÙỤỦŨƯỨỪỰỬỮ",
    "íìịỉĩ",
    "ÍÌỊỈĨ",
    "đ",
    "Đ",
    "ýỳỵỷỹ",
    "ÝỲỴỶỸ",
};

namespace {

size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // A stray continuation byte counts as one, so a loop stepping by this length still advances.
    return 1;
}

// Each accented letter's UTF-8 bytes to its plain letter. The replacements are plain ASCII letters outside
// the table, so one pass gives what replacing row by row, letter by letter, gives.
const std::unordered_map<std::string_view, char>& Replacements() {
    static const auto table = [] {
        std::unordered_map<std::string_view, char> map;
        std::string_view plain = StringExtensions::VietnameseSigns[0];
        for (size_t row = 1; row < StringExtensions::VietnameseSigns.size(); ++row) {
            std::string_view signs = StringExtensions::VietnameseSigns[row];
            for (size_t i = 0; i < signs.size();) {
                size_t n = Utf8Length(static_cast<unsigned char>(signs[i]));
                // The keys are views into the string literals, which live as long as the program,
                // so the map owns no text.
                map.emplace(signs.substr(i, n), plain[row - 1]);
                i += n;
            }
        }
        return map;
    }();
    return table;
}

}  // namespace

std::string StringExtensions::StripVietnameseAccent(std::string_view str) {
    const auto& table = Replacements();
    std::string out;
    out.reserve(str.size());
    for (size_t i = 0; i < str.size();) {
        auto lead = static_cast<unsigned char>(str[i]);
        // Lower values are ASCII or continuation bytes and cannot start an accented letter, so
        // they skip the lookup.
        if (lead >= 0xC0) {
            size_t n = Utf8Length(lead);
            // A sequence cut off by the end of the input is copied through unchanged.
            if (i + n <= str.size()) {
                auto it = table.find(str.substr(i, n));
                if (it != table.end()) {
                    out += it->second;
                    i += n;
                    continue;
                }
            }
        }
        // An unmatched multi-byte letter stays whole, as its remaining bytes are copied by the
        // following steps.
        out += str[i];
        ++i;
    }
    return out;
}

// Drops only the space character; tabs and line breaks are kept.
std::string StringExtensions::StripWhiteSpace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}
