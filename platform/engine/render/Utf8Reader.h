#pragma once
// Walks UTF-8 text code point by code point. Malformed bytes read as U+FFFD, one per bad byte, so any
// input ends.
#include <cstdint>
#include <string_view>

namespace engine {

class Utf8Reader {
public:
    static constexpr char32_t REPLACEMENT = 0xFFFD;

    explicit Utf8Reader(std::string_view text) : text_(text) {}
    bool Done() const { return pos_ >= text_.size(); }
    size_t Position() const { return pos_; }

    char32_t Next() {
        const auto byte = [this](size_t i) { return uint8_t(text_[i]); };
        const uint8_t b0 = byte(pos_);
        int length;
        char32_t c;
        if (b0 < 0x80) {
            ++pos_;
            return b0;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2, c = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3, c = b0 & 0x0F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4, c = b0 & 0x07;
        } else {
            ++pos_;
            return REPLACEMENT;
        }
        if (pos_ + length > text_.size()) {
            ++pos_;
            return REPLACEMENT;
        }
        for (int i = 1; i < length; ++i) {
            const uint8_t b = byte(pos_ + i);
            if ((b & 0xC0) != 0x80) {
                ++pos_;
                return REPLACEMENT;
            }
            c = (c << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr char32_t MIN_FOR_LENGTH[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < MIN_FOR_LENGTH[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            ++pos_;
            return REPLACEMENT;
        }
        pos_ += length;
        return c;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace engine
