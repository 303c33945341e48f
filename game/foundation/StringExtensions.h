#pragma once
// Text cleaning: Vietnamese accents to plain letters, spaces removed.
#include <array>
#include <string>
#include <string_view>

class StringExtensions {
public:
    // Row 0 lists the 14 plain letters; row i (1 to 14) the accented letters (UTF-8, one precomposed code
    // point each) replaced by letter i of row 0.
    static const std::array<std::string_view, 15> VietnameseSigns;

    static std::string Sanitize(std::string_view text) { return StripVietnameseAccent(text); }
    // Every accented letter of the table replaced by its plain letter; everything else as it was.
    static std::string StripVietnameseAccent(std::string_view str);
    // The text without its space characters (U+0020).
    static std::string StripWhiteSpace(std::string_view text);
};
