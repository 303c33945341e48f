#pragma once
// The cryptographic primitives and encodings the framework and the game build on (OpenSSL underneath):
// MD5, AES-256 in ECB and CBC modes with PKCS7 padding, PBKDF2 with HMAC-SHA1 (RFC 2898) and Base64
// (standard alphabet, '=' padding, no line breaks). Bytes travel in std::string.
//
// Failures (a key of the wrong length, cipher text that is not whole blocks, bad padding, text that is not
// Base64) throw CryptoError with a readable message.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Vantor {

class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Crypto {
public:
    static constexpr size_t AES_BLOCK_BYTES = 16;
    static constexpr size_t AES256_KEY_BYTES = 32;

    // The 16-byte digest, and the same as 32 lower-case hexadecimal digits.
    static std::string Md5(std::string_view bytes);
    static std::string Md5Hex(std::string_view bytes);

    // AES-256, ECB (no vector), PKCS7 padding. key: 32 bytes.
    static std::string AesEcbEncrypt(std::string_view plain, std::string_view key);
    static std::string AesEcbDecrypt(std::string_view cipher, std::string_view key);
    // AES-256, CBC, PKCS7 padding. key: 32 bytes, iv: 16 bytes.
    static std::string AesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv);
    static std::string AesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv);

    // PBKDF2 with HMAC-SHA1: `length` derived bytes.
    static std::string Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                                      size_t length);

    static std::string Base64Encode(std::string_view bytes);
    // Strict: the standard alphabet in groups of four with '=' padding only at the end; ASCII white space
    // anywhere is skipped.
    static std::string Base64Decode(std::string_view text);

    // Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
    static bool IsUtf8(std::string_view bytes);
};

}  // namespace Vantor
