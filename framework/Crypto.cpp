/*
 * Wraps OpenSSL's digests, AES-256 and PBKDF2, and adds its own Base64 and UTF-8 code. The four
 * AES methods differ only in the mode and direction they give RunCipher, which checks sizes, pads
 * and reports errors. Inputs and results are raw bytes held in strings, so cipher text has to go
 * through Base64Encode before it is used as text, and through Base64Decode before it is
 * deciphered. Failures are thrown as CryptoError, while IsUtf8 just answers yes or no.
 */
#include "framework/Crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>
#include <vector>

namespace Vantor {
namespace {

// Reports the oldest queued OpenSSL error, then empties the queue so that leftovers don't turn up
// in the message of a later, unrelated failure. With nothing queued the text is `what` alone.
std::string OpenSslError(const char* what) {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    std::string text = what;
    if (code != 0) {
        char buf[256];
        ERR_error_string_n(code, buf, sizeof buf);
        text += ": ";
        text += buf;
    }
    return text;
}

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

std::string RunCipher(const EVP_CIPHER* cipher, bool encrypt, std::string_view input, std::string_view key,
                      std::string_view iv) {
    if (key.size() != Crypto::AES256_KEY_BYTES)
        throw CryptoError("Specified key is not a valid size for this algorithm (" +
                          std::to_string(key.size()) + " bytes, 32 expected)");
    // ECB has an IV length of 0, so its callers pass an empty IV and skip this check; CBC must
    // bring exactly 16 bytes.
    if (EVP_CIPHER_iv_length(cipher) > 0 && iv.size() != Crypto::AES_BLOCK_BYTES)
        throw CryptoError("Specified initialization vector does not match the block size (" +
                          std::to_string(iv.size()) + " bytes, 16 expected)");
    // Only deciphering needs whole blocks: when enciphering, padding fills the last one, so any
    // length will do, even 0.
    if (!encrypt && input.size() % Crypto::AES_BLOCK_BYTES != 0)
        throw CryptoError("The input data is not a complete block (" + std::to_string(input.size()) +
                          " bytes)");
    if (!encrypt && input.empty()) throw CryptoError("The input data is empty");

    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw CryptoError(OpenSslError("Cannot make a cipher context"));
    auto keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    auto ivBytes = iv.empty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.data());
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, keyBytes, ivBytes, encrypt ? 1 : 0) != 1)
        throw CryptoError(OpenSslError("Cannot start the cipher"));
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);

    // PKCS7 padding adds 1 to 16 bytes, so one extra block is always enough: 5 bytes become 16,
    // and 16 become 32.
    std::string out(input.size() + Crypto::AES_BLOCK_BYTES, '\0');
    int written = 0;
    auto outBytes = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1)
        throw CryptoError(OpenSslError("Cipher failure"));
    int last = 0;
    // When deciphering, this step checks and strips the padding, so a wrong key usually shows up
    // here. The message is fixed, so the OpenSSL queue is cleared by hand.
    if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &last) != 1) {
        ERR_clear_error();
        throw CryptoError(encrypt ? "Cipher failure" : "Padding is invalid and cannot be removed.");
    }
    // Cuts the spare room off. For 32 cipher bytes holding 20 of text, the update writes 16, the
    // final step 4, and 20 remain.
    out.resize(static_cast<size_t>(written + last));
    return out;
}

// The inverse of the alphabet in Base64Encode: 'A' is 0, 'a' is 26, '0' is 52. Anything else gives
// -1, including '=', which the decoder handles before calling this.
int Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

// Returns the 16 raw digest bytes, which may include zeros; Md5Hex gives the printable form.
std::string Crypto::Md5(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1)
        throw CryptoError(OpenSslError("MD5 failed"));
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string Crypto::Md5Hex(std::string_view bytes) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string digest = Md5(bytes);
    std::string out;
    out.reserve(digest.size() * 2);
    // The bytes must be unsigned here: a negative char would shift to a negative index into HEX.
    // 0x3A gives 3 and 10, written "3a".
    for (unsigned char c : digest) {
        out += HEX[c >> 4];
        out += HEX[c & 15];
    }
    return out;
}

std::string Crypto::AesEcbEncrypt(std::string_view plain, std::string_view key) {
    return RunCipher(EVP_aes_256_ecb(), true, plain, key, {});
}
std::string Crypto::AesEcbDecrypt(std::string_view cipher, std::string_view key) {
    return RunCipher(EVP_aes_256_ecb(), false, cipher, key, {});
}
std::string Crypto::AesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv) {
    return RunCipher(EVP_aes_256_cbc(), true, plain, key, iv);
}
std::string Crypto::AesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv) {
    return RunCipher(EVP_aes_256_cbc(), false, cipher, key, iv);
}

std::string Crypto::Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                                   size_t length) {
    if (iterations < 1) throw CryptoError("PBKDF2 needs at least one iteration");
    // The derived key is written straight into this string, so its size is the key length asked
    // for.
    std::string out(length, '\0');
    if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                               reinterpret_cast<const unsigned char*>(salt.data()),
                               static_cast<int>(salt.size()), iterations, static_cast<int>(length),
                               reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw CryptoError(OpenSslError("PBKDF2 failed"));
    return out;
}

std::string Crypto::Base64Encode(std::string_view bytes) {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form 24 bits, cut into four 6-bit indexes: "Man" gives 19, 22, 5, 46, which
        // is "TWFu". The uint8_t casts stop bytes above 0x7F from being sign-extended over their
        // neighbours.
        uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) |
                     uint8_t(bytes[i + 2]);
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += ALPHABET[(v >> 6) & 63];
        out += ALPHABET[v & 63];
    }
    size_t rest = bytes.size() - i;
    // One byte left fills two characters ("M" becomes "TQ=="), two bytes fill three ("Ma" becomes
    // "TWE="). The missing low bits are zero.
    if (rest == 1) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8);
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += ALPHABET[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string Crypto::Base64Decode(std::string_view text) {
    std::vector<unsigned char> chars;
    chars.reserve(text.size());
    for (unsigned char c : text)
        if (!IsSpace(c)) chars.push_back(c);
    const char* notBase64 = "The input is not a valid Base-64 string";
    // Counted after white space is dropped, so text broken into lines is accepted. Empty input
    // passes and decodes to nothing.
    if (chars.size() % 4 != 0) throw CryptoError(notBase64);
    std::string out;
    out.reserve(chars.size() / 4 * 3);
    for (size_t i = 0; i < chars.size(); i += 4) {
        bool lastGroup = i + 4 == chars.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            unsigned char c = chars[i + k];
            if (c == '=') {
                // Padding only in the last group, only in its last one or two places.
                if (!lastGroup || k < 2) throw CryptoError(notBase64);
                ++pad;
                v[k] = 0;
                continue;
            }
            // Once padding has begun only more padding may follow, so "TQ=a" is refused.
            if (pad > 0) throw CryptoError(notBase64);
            v[k] = Base64Value(c);
            if (v[k] < 0) throw CryptoError(notBase64);
        }
        uint32_t bits =
            (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
        out += char((bits >> 16) & 0xFF);
        // Each '=' stands for one byte less: "TQ==" has pad 2 and yields only "M", and "TWE="
        // yields "Ma".
        if (pad < 2) out += char((bits >> 8) & 0xFF);
        if (pad < 1) out += char(bits & 0xFF);
    }
    return out;
}

bool Crypto::IsUtf8(std::string_view bytes) {
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        // Lead bytes 0xC0 and 0xC1 could only start overlong forms, and those above 0xF4 would
        // pass 0x10FFFF, so they fall through to the refusal, as do stray continuation bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the input is refused before its bytes are read.
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29
            // = 0xE9.
            cp = (cp << 6) | (d & 0x3F);
        }
        // Refuses what the lead byte alone can't rule out: overlong forms (E0 80 80 gives 0),
        // surrogates, and values past the Unicode limit (F4 90 80 80 gives 0x110000). Two-byte
        // forms need no check, since 0xC2 already starts at 0x80.
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

}  // namespace Vantor
