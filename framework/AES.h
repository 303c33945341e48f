#pragma once
// The framework's string cipher: AES-256 in ECB mode with PKCS7 padding under the build's 32-character
// key (the settings' stringCipherKey; its UTF-8 bytes are the key), written as Base64. It never fails its
// caller: on any failure it logs an error (tag "Encryption") and hands the input back unchanged, so a
// plain text given to Decrypt comes back as it was.
#include <optional>
#include <string>
#include <string_view>

namespace Vantor {

class AES {
public:
    static constexpr const char* TAG = "Encryption";
    static constexpr size_t KEY_LENGTH = 32;

    // The Base64 form of the cipher text of the text's UTF-8 bytes; the empty text stays empty.
    static std::string Encrypt(std::string_view text);
    // Encrypt for callers that must not fall back to the plain text: none (after the same error line)
    // when the text cannot be enciphered.
    static std::optional<std::string> TryEncrypt(std::string_view text);
    // The UTF-8 text of the deciphered Base64 input. The empty text is logged and returned as it is.
    static std::string Decrypt(std::string_view text);
    // Decrypt for a reader that logs one line of its own: none, with the reason in `why`, where Decrypt
    // would log and hand the input back.
    static std::optional<std::string> TryDecrypt(std::string_view text, std::string& why);
    // Whether the text has the form of Base64 (standard alphabet, '=' padding, no white space).
    static bool IsBase64String(std::string_view text);

    // The cipher key from the settings (a build setting; never logged). Empty when the build has none,
    // which makes every Encrypt and Decrypt fail with its error line.
    static std::string StrAesKey();
};

}  // namespace Vantor
