/*
 * Turns text into cipher bytes and back. Encrypt derives key and vector, converts the text to
 * UTF-16LE and enciphers it; TryDecrypt runs the same path in reverse, and Decrypt wraps it. Both
 * text conversions go through single code points. Exceptions from the derivation, the conversions
 * or the cipher are caught in Encrypt and TryDecrypt. No state is kept between calls.
 */
#include "game/foundation/EncryptionHelper.h"

#include <cstdint>
#include <exception>
#include <stdexcept>

#include "framework/Crypto.h"
#include "platform/engine/Log.h"

namespace {

constexpr uint32_t REPLACEMENT = 0xFFFD;

// Checks neither range nor surrogates, so callers pass only valid code points. 0xE9 gives the two
// bytes C3 A9.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Low byte first. Bits above the sixteenth are dropped, so larger code points must be split into a
// pair beforehand.
void AppendUtf16(std::string& out, uint32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>((unit >> 8) & 0xFF);
}

// One code point from UTF-8 at i (advancing i); U+FFFD for a bad sequence, which consumes one byte.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    // Plain char may be signed; without the cast a byte such as 0xC3 could be negative and pass as
    // ASCII below.
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = b(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t n;
    // min is the smallest code point that needs n bytes; a lower result is an overlong form, as
    // with C0 80, which decodes to 0.
    uint32_t cp, min;
    if ((lead & 0xE0) == 0xC0) {
        n = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        ++i;
        return REPLACEMENT;
    }
    // Checked before the loop, so that it never reads past the end of the text.
    if (i + n > s.size()) {
        ++i;
        return REPLACEMENT;
    }
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the byte that broke the sequence is read afresh:
            // E2 41 42 gives U+FFFD, then "AB".
            ++i;
            return REPLACEMENT;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return REPLACEMENT;
    }
    i += n;
    return cp;
}

struct Derived {
    std::string key;
    std::string iv;
};

Derived Derive(std::string_view password, std::string_view salt) {
    // The minimum counts UTF-16 bytes, not characters: four ASCII characters make eight bytes and
    // pass.
    std::string saltBytes = EncryptionHelper::Utf8ToUtf16Le(salt);
    if (saltBytes.size() < EncryptionHelper::MIN_SALT_BYTES)
        throw std::invalid_argument("Salt is not at least eight bytes.");
    // The derivation restarted gives the same first bytes: the vector is the key's first 16 bytes.
    std::string key = Vantor::Crypto::Pbkdf2HmacSha1(password, saltBytes, EncryptionHelper::ITERATIONS,
                                                     Vantor::Crypto::AES256_KEY_BYTES);
    return {key, key.substr(0, Vantor::Crypto::AES_BLOCK_BYTES)};
}

void LogFailure(const char* what) {
    engine::Log::Warning(std::string("EncryptionHelper> ") + what);
}

}  // namespace

std::string EncryptionHelper::Utf8ToUtf16Le(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodePoint(text, i);
        if (cp >= 0x10000) {
            // Surrogate pair: U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten
            // DE00.
            cp -= 0x10000;
            AppendUtf16(out, 0xD800 + (cp >> 10));
            AppendUtf16(out, 0xDC00 + (cp & 0x3FF));
        } else {
            AppendUtf16(out, cp);
        }
    }
    return out;
}

std::string EncryptionHelper::Utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](size_t k) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[k])) |
               (static_cast<uint32_t>(static_cast<unsigned char>(bytes[k + 1])) << 8);
    };
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        uint32_t u = unit(i);
        // The size test makes sure a whole second unit is there before it is read.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                // With the loop's own step this passes all four bytes of the pair.
                i += 2;
                continue;
            }
        }
        // A surrogate without its partner takes only its own two bytes; the unit after it is
        // decoded by itself.
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? REPLACEMENT : u);
    }
    if (i < bytes.size()) AppendUtf8(out, REPLACEMENT);  // a lone last byte
    return out;
}

std::optional<std::string> EncryptionHelper::Encrypt(std::string_view dataToEncrypt,
                                                     std::string_view password, std::string_view salt) {
    try {
        Derived d = Derive(password, salt);
        return Vantor::Crypto::AesCbcEncrypt(Utf8ToUtf16Le(dataToEncrypt), d.key, d.iv);
    } catch (const std::exception& e) {
        LogFailure(e.what());
        return std::nullopt;
    }
}

std::optional<std::string> EncryptionHelper::TryDecrypt(std::string_view dataToDecrypt,
                                                        std::string_view password, std::string_view salt,
                                                        std::string* why) {
    try {
        Derived d = Derive(password, salt);
        return Utf16LeToUtf8(Vantor::Crypto::AesCbcDecrypt(dataToDecrypt, d.key, d.iv));
    } catch (const std::exception& e) {
        // The reason goes to one place only, and why is left untouched on success.
        if (why)
            *why = e.what();
        else
            LogFailure(e.what());
        return std::nullopt;
    }
}

std::string EncryptionHelper::Decrypt(std::string_view dataToDecrypt, std::string_view password,
                                      std::string_view salt) {
    return TryDecrypt(dataToDecrypt, password, salt).value_or(std::string());
}
