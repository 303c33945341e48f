/*
 * Checks how a locale name from the operating system is split into language, script and country,
 * and which display language the result selects. Both tests walk a table of raw names and feed
 * them to SystemLocale::Parse. The first compares the parsed parts and the tag built from them,
 * the second passes the parsed value on to the lookup by language and its text name. They share no
 * state, so a row can be added to either table by itself.
 */
#include <gtest/gtest.h>

#include "platform/engine/SystemLanguage.h"
#include "platform/engine/SystemLocale.h"

namespace {

using engine::SystemLanguage;
using engine::SystemLocale;

// A name without a usable language code, such as "C", "", or "12_34", comes out as plain "en" and
// not as an error. Encoding and modifier are dropped, and the country is upper-cased: "pt-br"
// gives "BR". Tag() leaves out the script, so "zh-Hant-TW" becomes "zh_TW".
TEST(SystemLocaleTest, ParsesPosixNamesAndTags) {
    struct Case {
        const char* name;
        const char* language;
        const char* script;
        const char* country;
        const char* tag;
    };
    const std::vector<Case> cases = {
        {"en_US.UTF-8", "en", "", "US", "en_US"},
        {"de_DE.UTF-8@euro", "de", "", "DE", "de_DE"},
        {"pt-br", "pt", "", "BR", "pt_BR"},
        {"zh-Hant-TW", "zh", "Hant", "TW", "zh_TW"},
        {"es_419", "es", "", "419", "es_419"},
        {"fil_PH", "fil", "", "PH", "fil_PH"},
        {"sr_RS@latin", "sr", "", "RS", "sr_RS"},
        {"ja", "ja", "", "", "ja"},
        {"C", "en", "", "", "en"},
        {"C.UTF-8", "en", "", "", "en"},
        {"POSIX", "en", "", "", "en"},
        {"", "en", "", "", "en"},
        {"english_united-states.437", "en", "", "", "en"},
        {"12_34", "en", "", "", "en"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = SystemLocale::Parse(c.name);
        EXPECT_EQ(l.language, c.language);
        EXPECT_EQ(l.script, c.script);
        EXPECT_EQ(l.country, c.country);
        EXPECT_EQ(l.Tag(), c.tag);
    }
}

// Codes are matched whole: "fil" must not be taken for "fi". For Chinese a script outranks the
// country, so "zh-Hans-HK" is simplified although "zh_HK" is traditional.
TEST(SystemLocaleTest, LanguagesByCode) {
    struct Case {
        const char* name;
        SystemLanguage language;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"en_GB", SystemLanguage::English, "English"},
        {"fi_FI", SystemLanguage::Finnish, "Finnish"},
        {"fil_PH", SystemLanguage::Unknown, "Unknown"},
        {"ms_MY", SystemLanguage::Unknown, "Unknown"},
        {"hi_IN", SystemLanguage::Unknown, "Unknown"},
        {"zh_CN", SystemLanguage::ChineseSimplified, "ChineseSimplified"},
        {"zh_TW", SystemLanguage::ChineseTraditional, "ChineseTraditional"},
        {"zh_HK", SystemLanguage::ChineseTraditional, "ChineseTraditional"},
        {"zh-Hant", SystemLanguage::ChineseTraditional, "ChineseTraditional"},
        {"zh-Hans-HK", SystemLanguage::ChineseSimplified, "ChineseSimplified"},
        {"nb_NO", SystemLanguage::Norwegian, "Norwegian"},
        {"iw_IL", SystemLanguage::Hebrew, "Hebrew"},
        {"in_ID", SystemLanguage::Indonesian, "Indonesian"},
        {"hr_HR", SystemLanguage::SerboCroatian, "SerboCroatian"},
        {"vi_VN", SystemLanguage::Vietnamese, "Vietnamese"},
        {"hu_HU", SystemLanguage::Hungarian, "Hungarian"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto language = engine::SystemLanguageOf(SystemLocale::Parse(c.name));
        EXPECT_EQ(language, c.language);
        EXPECT_EQ(engine::SystemLanguageName(language), c.text);
    }
}

}  // namespace
