#include "framework/AES.h"

#include <exception>

#include "framework/Crypto.h"
#include "framework/GlobalContext.h"
#include "framework/VtDebug.h"

namespace Vantor {
namespace {

std::string CheckedKey() {
    std::string key = AES::StrAesKey();
    if (key.size() != AES::KEY_LENGTH)
        throw CryptoError(key.empty() ? "The string cipher key is not set in the settings"
                                      : "The string cipher key must be 32 characters");
    return key;
}

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string AES::StrAesKey() {
    return GlobalContext::Environment().stringCipherKey;
}

std::string AES::Encrypt(std::string_view text) {
    if (text.empty()) return std::string();
    auto enciphered = TryEncrypt(text);
    return enciphered ? *std::move(enciphered) : std::string(text);
}

std::optional<std::string> AES::TryEncrypt(std::string_view text) {
    if (text.empty()) return std::string();
    try {
        return Crypto::Base64Encode(Crypto::AesEcbEncrypt(text, CheckedKey()));
    } catch (const std::exception& e) {
        // The text was meant to be kept secret: log its size, never the text itself.
        VtDebug::LogError(TAG, "Encrypt str: (" + std::to_string(text.size()) + " bytes), Exception: " + e.what());
        return std::nullopt;
    }
}

std::string AES::Decrypt(std::string_view text) {
    if (text.empty()) {
        VtDebug::LogError(TAG, "Decrypt Error: str is NullOrEmpty");
        return std::string();
    }
    std::string why;
    if (auto plain = TryDecrypt(text, why)) return *std::move(plain);
    // The text may be a secret that failed to decipher (a wrong key): its size only.
    VtDebug::LogError(TAG, "Decrypt str: (" + std::to_string(text.size()) + " bytes), Exception: " + why);
    return std::string(text);
}

std::optional<std::string> AES::TryDecrypt(std::string_view text, std::string& why) {
    if (text.empty()) {
        why = "the text is empty";
        return std::nullopt;
    }
    try {
        std::string key = CheckedKey();
        std::string plain = Crypto::AesEcbDecrypt(Crypto::Base64Decode(text), key);
        // A wrong key can still end in valid padding; such bytes are rarely UTF-8, and are refused then.
        if (!Crypto::IsUtf8(plain)) throw CryptoError("The deciphered bytes are not UTF-8 text");
        return plain;
    } catch (const std::exception& e) {
        why = e.what();
        return std::nullopt;
    }
}

bool AES::IsBase64String(std::string_view text) {
    // ^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$
    if (text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (IsBase64Char(c)) continue;
        if (c != '=') return false;
        size_t fromEnd = text.size() - i;  // 2 or 1 for the padding places
        if (fromEnd == 1) continue;
        if (fromEnd == 2 && text[i + 1] == '=') continue;
        return false;
    }
    return true;
}

}  // namespace Vantor
