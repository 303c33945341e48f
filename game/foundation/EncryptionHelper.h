#pragma once
// The game's password cipher for its data files: AES-256-CBC with PKCS7 padding over the UTF-16LE bytes of
// the text. Key and vector come from PBKDF2 with HMAC-SHA1 (1000 iterations) over the password's UTF-8
// bytes with the salt's UTF-16LE bytes (at least 8): the key is the first 32 derived bytes and the vector
// the first 16 (the derivation restarted), so the vector equals the key's first half. Both are derived
// anew on every call. The same text, password and salt always give the same cipher bytes.
//
// Failures never reach the caller: they are logged as warnings ("EncryptionHelper> ...") and answer
// nothing (Encrypt) or the empty text (Decrypt).
#include <optional>
#include <string>
#include <string_view>

class EncryptionHelper {
public:
    static constexpr int ITERATIONS = 1000;
    static constexpr size_t MIN_SALT_BYTES = 8;

    // The cipher bytes of the text (UTF-8 in, UTF-16LE enciphered), or nothing after a failure.
    static std::optional<std::string> Encrypt(std::string_view dataToEncrypt, std::string_view password,
                                              std::string_view salt);
    // The deciphered text (UTF-8), or the empty text after a failure (wrong password or salt, damaged
    // bytes, bad padding).
    static std::string Decrypt(std::string_view dataToDecrypt, std::string_view password,
                               std::string_view salt);
    // As Decrypt, but tells a failure (nothing) from a text that deciphers to empty. With `why` the failure
    // is told there instead of the log (a reader that logs one line of its own).
    static std::optional<std::string> TryDecrypt(std::string_view dataToDecrypt, std::string_view password,
                                                 std::string_view salt, std::string* why = nullptr);

    // UTF-8 text to UTF-16LE bytes and back; bad sequences become U+FFFD.
    static std::string Utf8ToUtf16Le(std::string_view text);
    static std::string Utf16LeToUtf8(std::string_view bytes);
};
