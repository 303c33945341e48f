/*
 * Checks AES::Encrypt, AES::Decrypt and AES::IsBase64String against fixed ciphers, round trips and
 * failing input. The fixture puts an environment holding a cipher key into GlobalContext, and the
 * AES calls take their key from there, so a test changes the key through env_ or by setting
 * another environment. Failing calls return their input unchanged and write an error line, so the
 * tests look at the result and the log together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/AES.h"
#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "tests/support/WorldFixture.h"

using Vantor::AES;

namespace {

constexpr const char* KEY = "0123456789abcdefghijklmnopqrstuv";

class AESTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        env_ = std::make_shared<Vantor::EnvironmentVariables>();
        env_->stringCipherKey = KEY;
        Vantor::GlobalContext::SetEnvironment(env_);
    }
    bool Logged(const std::string& text) { return LogLines().Contains(text, engine::LogLevel::Error); }
    std::shared_ptr<Vantor::EnvironmentVariables> env_;
};

}  // namespace

TEST_F(AESTest, EnciphersAsAes256EcbInBase64) {
    // The same bytes as `openssl enc -aes-256-ecb` under the key's UTF-8 bytes.
    EXPECT_EQ(AES::Encrypt("hello"), "h3rqZGDa3JwIzrImJFTaaA==");
    EXPECT_EQ(AES::Encrypt(R"({"score":12})"), "iEZzHV8p9q+OfXsbC/pRFQ==");
    // n bytes become 16 * (n / 16 + 1) cipher bytes.
    for (size_t n : {1u, 15u, 16u, 17u, 100u}) {
        std::string cipher = AES::Encrypt(std::string(n, 'x'));
        // For n = 16 this is 16 * 2 = 32 cipher bytes and (32 + 2) / 3 * 4 = 44 characters; for n
        // = 15 it is 16 bytes and 24 characters.
        EXPECT_EQ(cipher.size(), (16 * (n / 16 + 1) + 2) / 3 * 4) << n;
    }
}

TEST_F(AESTest, RoundTripsEveryText) {
    // The explicit length 8 keeps the nul inside the last text; without it the string would end at
    // "with".
    for (std::string text : {std::string("a"), std::string("{\"k\":[1,2,3]}"),
                             std::string("caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB9"),
                             std::string(1000, 'z'), std::string("with\0nul", 8)}) {
        std::string cipher = AES::Encrypt(text);
        EXPECT_NE(cipher, text);
        EXPECT_TRUE(AES::IsBase64String(cipher));
        EXPECT_EQ(AES::Decrypt(cipher), text);
    }
    EXPECT_FALSE(Logged("Encryption> "));
}

TEST_F(AESTest, EmptyTextsStayEmpty) {
    EXPECT_EQ(AES::Encrypt(""), "");
    EXPECT_FALSE(Logged("Encryption> "));
    EXPECT_EQ(AES::Decrypt(""), "");
    EXPECT_TRUE(Logged("Encryption> Decrypt Error: str is NullOrEmpty"));
}

TEST_F(AESTest, UndecipherableTextsComeBackUnchangedWithAnErrorLine) {
    const std::string other = [] {
        auto env = std::make_shared<Vantor::EnvironmentVariables>();
        env->stringCipherKey = "vutsrqponmlkjihgfedcba9876543210";
        Vantor::GlobalContext::SetEnvironment(env);
        return AES::Encrypt("secret under another key");
    }();
    // Puts the first key back, so that the text in other is deciphered with a key that didn't make
    // it.
    Vantor::GlobalContext::SetEnvironment(env_);
    for (std::string text :
         {std::string(R"({"plain":"json"})"), std::string("QUJD"), other, std::string("not base64 at all")}) {
        // Each round starts with an empty log, or the line of an earlier text could satisfy the
        // checks.
        LogLines().Clear();
        EXPECT_EQ(AES::Decrypt(text), text);
        // The size only: an undecipherable text may be a secret (the endpoint address, a save text).
        EXPECT_TRUE(Logged("Encryption> Decrypt str: (" + std::to_string(text.size()) + " bytes), Exception: "))
            << text;
        EXPECT_FALSE(LogLines().Contains(text)) << text;
    }
}

TEST_F(AESTest, WithoutAKeyNothingIsEncipheredAndEachUseLogs) {
    env_->stringCipherKey = "";
    EXPECT_EQ(AES::Encrypt("save text"), "save text");
    EXPECT_TRUE(Logged("Encryption> Encrypt str: (9 bytes), Exception: The string cipher key is not set"));
    EXPECT_FALSE(LogLines().Contains("save text")) << "text meant to be enciphered never reaches the log";
    EXPECT_EQ(AES::Decrypt("h3rqZGDa3JwIzrImJFTaaA=="), "h3rqZGDa3JwIzrImJFTaaA==");
    // The key is changed in place and the next call reports the new fault, so it is not kept from
    // the earlier use.
    env_->stringCipherKey = "too short";
    EXPECT_EQ(AES::Encrypt("x"), "x");
    EXPECT_TRUE(Logged("must be 32 characters"));
    EXPECT_FALSE(LogLines().Contains("too short"));  // the key itself is never logged
}

TEST_F(AESTest, IsBase64StringFollowsThePattern) {
    for (const char* good : {"", "QUJD", "QUI=", "QQ==", "h3rqZGDa3JwIzrImJFTaaA=="})
        EXPECT_TRUE(AES::IsBase64String(good)) << good;
    // Covers a short group, padding out of place, text after padding and white space. The line
    // break is refused here although Crypto::Base64Decode skips it.
    for (const char* bad : {"QUJ", "Q===", "QU=D", "QUJD\n", "QQ==QQ==", "QU I"})
        EXPECT_FALSE(AES::IsBase64String(bad)) << bad;
}
