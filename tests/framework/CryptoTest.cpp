/*
 * Checks Crypto against published test vectors, round trips and input it has to refuse. Binary
 * keys, blocks and results are held in std::string, and Hex and Unhex turn them into readable text
 * and back. Refused input shows as a thrown CryptoError, except in IsUtf8, which answers with
 * false.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/Crypto.h"

using Vantor::Crypto;
using Vantor::CryptoError;

namespace {

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // unsigned char keeps bytes from 0x80 up positive, so c >> 4 stays a valid index: 0xF3 gives
    // 15 and 3, written f3.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string Unhex(const std::string& hex) {
    std::string out;
    // Takes two digits per byte, so "6b" gives 0x6b. A lone last digit is ignored.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

const std::string NIST_KEY = Unhex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const std::string NIST_PLAIN = Unhex("6bc1bee22e409f96e93d7e117393172a");

}  // namespace

TEST(CryptoTest, Md5KnownDigests) {
    EXPECT_EQ(Crypto::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Crypto::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Crypto::Md5("abc").size(), 16u);
}

TEST(CryptoTest, AesMatchesTheStandardVectorsAndPads) {
    // SP 800-38A F.1.5 and F.2.5: the first block; PKCS7 adds a whole block of padding.
    std::string ecb = Crypto::AesEcbEncrypt(NIST_PLAIN, NIST_KEY);
    ASSERT_EQ(ecb.size(), 32u);
    EXPECT_EQ(Hex(ecb.substr(0, 16)), "f3eed1bdb5d2a03c064b5a7e3db181f8");
    EXPECT_EQ(Crypto::AesEcbDecrypt(ecb, NIST_KEY), NIST_PLAIN);

    std::string iv = Unhex("000102030405060708090a0b0c0d0e0f");
    std::string cbc = Crypto::AesCbcEncrypt(NIST_PLAIN, NIST_KEY, iv);
    EXPECT_EQ(Hex(cbc.substr(0, 16)), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
    EXPECT_EQ(Crypto::AesCbcDecrypt(cbc, NIST_KEY, iv), NIST_PLAIN);

    // Even an empty text gives one block, all padding. This is why deciphering an empty string is
    // refused in the next test.
    EXPECT_EQ(Crypto::AesEcbEncrypt("", NIST_KEY).size(), 16u);
}

TEST(CryptoTest, AesRefusesBadKeysBlocksAndPadding) {
    EXPECT_THROW(Crypto::AesEcbEncrypt("x", "short"), CryptoError);
    EXPECT_THROW(Crypto::AesCbcEncrypt("x", NIST_KEY, "short iv"), CryptoError);
    EXPECT_THROW(Crypto::AesEcbDecrypt("fifteen bytes!!", NIST_KEY), CryptoError);
    EXPECT_THROW(Crypto::AesEcbDecrypt("", NIST_KEY), CryptoError);
    std::string cipher = Crypto::AesEcbEncrypt("some text", NIST_KEY);
    // The 9 bytes of text and their 7 bytes of padding share a single block, so changing one
    // cipher byte garbles text and padding alike.
    cipher.back() ^= 0x5A;  // the padding block no longer deciphers to valid padding
    EXPECT_THROW(Crypto::AesEcbDecrypt(cipher, NIST_KEY), CryptoError);
}

TEST(CryptoTest, Pbkdf2MatchesRfc6070) {
    EXPECT_EQ(Hex(Crypto::Pbkdf2HmacSha1("password", "salt", 1, 20)),
              "0c60c80f961f0e71f3a9b524af6012062fe037a6");
    EXPECT_EQ(Hex(Crypto::Pbkdf2HmacSha1("password", "salt", 4096, 20)),
              "4b007901b765489abead49d926f721d065a429c1");
    // 25 bytes are more than the 20 of one SHA-1 result, so this case also joins a second block
    // and cuts it short.
    EXPECT_EQ(Hex(Crypto::Pbkdf2HmacSha1("passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt",
                                         4096, 25)),
              "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
    EXPECT_THROW(Crypto::Pbkdf2HmacSha1("p", "s", 0, 20), CryptoError);
}

TEST(CryptoTest, Base64RoundTripsAndIsStrict) {
    struct Case {
        const char* plain;
        const char* encoded;
    };
    // Lengths 1, 2 and 3 leave two, one and no padding characters.
    for (auto c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                   Case{"foobar", "Zm9vYmFy"}}) {
        EXPECT_EQ(Crypto::Base64Encode(c.plain), c.encoded);
        EXPECT_EQ(Crypto::Base64Decode(c.encoded), c.plain);
    }
    // Every byte value goes through, the nul included, which the short texts above don't cover.
    std::string all;
    for (int i = 0; i < 256; ++i) all += char(i);
    EXPECT_EQ(Crypto::Base64Decode(Crypto::Base64Encode(all)), all);
    EXPECT_EQ(Crypto::Base64Decode("Zm9v\r\nYmFy"), "foobar");  // white space is skipped
    // In order: a short group, padding before a character, too much padding, text after padding,
    // and characters outside the alphabet.
    for (const char* bad : {"Zm9", "Zm=v", "Z===", "Zg==Zg==", "Zm9v!", "{\"a\":1}"})
        EXPECT_THROW(Crypto::Base64Decode(bad), CryptoError) << bad;
}

TEST(CryptoTest, Utf8Check) {
    EXPECT_TRUE(Crypto::IsUtf8("plain ascii"));
    EXPECT_TRUE(Crypto::IsUtf8("\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xB9"));  // é 日 🎹
    EXPECT_FALSE(Crypto::IsUtf8("\xC3"));                                 // cut short
    EXPECT_FALSE(Crypto::IsUtf8("\xC0\xAF"));                             // overlong
    EXPECT_FALSE(Crypto::IsUtf8("\xED\xA0\x80"));                         // a surrogate
    EXPECT_FALSE(Crypto::IsUtf8("\xFF"));
}
