/*
 * Pins the exact bytes that EncryptionHelper produces, along with its round trips and failures.
 * Fixed Base64 results catch a change in key derivation or text encoding that a round trip through
 * the same code would hide. The last test checks the UTF-16 conversion by itself, without a
 * cipher.
 */
#include <gtest/gtest.h>

#include "framework/Crypto.h"
#include "game/foundation/EncryptionHelper.h"
#include "tests/support/WorldFixture.h"

namespace {

using Vantor::Crypto;

constexpr const char* SALT = "kr.data.salt.v1";

class EncryptionHelperTest : public testsupport::WorldFixture {};

TEST_F(EncryptionHelperTest, CipherBytesMatchPbkdf2KeyWithTheKeysFirstHalfAsVectorOverUtf16) {
    // Worked out independently: PBKDF2-HMAC-SHA1 (1000 rounds, UTF-16LE salt) and openssl's aes-256-cbc.
    auto cipher = EncryptionHelper::Encrypt("Hé 🎹", "secret pass", SALT);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(Crypto::Base64Encode(*cipher), "DxV7f4OfkKq2nobn3t8+Ng==");
    EXPECT_EQ(EncryptionHelper::Decrypt(*cipher, "secret pass", SALT), "Hé 🎹");
    // CBC padding fills a whole block when there is no text, so even the empty text gives 16
    // bytes, or 24 characters of Base64.
    EXPECT_EQ(Crypto::Base64Encode(*EncryptionHelper::Encrypt("", "secret pass", SALT)),
              "x7J0tcGyc9AbvEnmLJAU3g==");
}

TEST_F(EncryptionHelperTest, FailuresAreWarningsAndAnswerNothingOrTheEmptyText) {
    auto cipher = *EncryptionHelper::Encrypt("profile", "right", SALT);
    struct Case {
        const char* name;
        std::string bytes, password, salt;
    };
    const Case cases[] = {
        {"wrong password", cipher, "wrong", SALT},
        {"wrong salt", cipher, "right", "another salt"},
        {"not whole blocks", cipher.substr(0, 5), "right", SALT},
        {"salt under eight bytes", cipher, "right", "abc"},
    };
    for (const auto& c : cases) {
        LogLines().Clear();
        EXPECT_FALSE(EncryptionHelper::TryDecrypt(c.bytes, c.password, c.salt)) << c.name;
        EXPECT_EQ(EncryptionHelper::Decrypt(c.bytes, c.password, c.salt), "") << c.name;
        EXPECT_TRUE(LogLines().Contains("EncryptionHelper> ", engine::LogLevel::Warning)) << c.name;
    }
    EXPECT_FALSE(EncryptionHelper::Encrypt("text", "right", "abc"));
    EXPECT_TRUE(LogLines().Contains("Salt is not at least eight bytes.", engine::LogLevel::Warning));
}

TEST_F(EncryptionHelperTest, TextsTravelAsUtf16LittleEndianWithBadSequencesReplaced) {
    // The length is passed because the second byte is zero and would otherwise end the string: A
    // is 41 00, the euro sign AC 20.
    EXPECT_EQ(EncryptionHelper::Utf8ToUtf16Le("A€"), std::string("A\0\xAC\x20", 4));
    EXPECT_EQ(EncryptionHelper::Utf16LeToUtf8(EncryptionHelper::Utf8ToUtf16Le("x🎹y")), "x🎹y");
    EXPECT_EQ(EncryptionHelper::Utf8ToUtf16Le("\xFF"), std::string("\xFD\xFF", 2));
    // The first two bytes form D800, a high surrogate without its partner, and the A is half a
    // unit; each becomes U+FFFD. The literal is split because \xD8A would be read as one escape.
    EXPECT_EQ(EncryptionHelper::Utf16LeToUtf8(std::string("\x00\xD8"
                                                          "A",
                                                          3)),
              "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
