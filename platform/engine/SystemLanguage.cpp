/*
 * Maps a parsed locale to the engine's language enum, and the enum to its English name. Both are
 * table lookups, but Chinese is decided in code because its variant depends on script and country.
 * What matches nothing ends as Unknown.
 */
#include "platform/engine/SystemLanguage.h"

#include <map>

namespace engine {

std::string SystemLanguageName(SystemLanguage language) {
    // Indexed by the enum's value, so the entries must stay in the order of SystemLanguage; a
    // language inserted in only one of the two shifts every later name.
    static const char* const names[] = {
        "Afrikaans",
        "Arabic",
        "Basque",
        "Belarusian",
        "Bulgarian",
        "Catalan",
        "Chinese",
        "Czech",
        "Danish",
        "Dutch",
        "English",
        "Estonian",
        "Faroese",
        "Finnish",
        "French",
        "German",
        "Greek",
        "Hebrew",
        "Hungarian",
        "Icelandic",
        "Indonesian",
        "Italian",
        "Japanese",
        "Korean",
        "Latvian",
        "Lithuanian",
        "Norwegian",
        "Polish",
        "Portuguese",
        "Romanian",
        "Russian",
        "SerboCroatian",
        "Slovak",
        "Slovenian",
        "Spanish",
        "Swedish",
        "Thai",
        "Turkish",
        "Ukrainian",
        "Vietnamese",
        "ChineseSimplified",
        "ChineseTraditional",
        "Unknown",
    };
    // The unsigned cast turns a negative value into a huge one, so a single bound check covers
    // both ends.
    auto i = static_cast<size_t>(language);
    return i < std::size(names) ? names[i] : "Unknown";
}

SystemLanguage SystemLanguageOf(const SystemLocale& locale) {
    using L = SystemLanguage;
    // Several codes may share a language: "iw" and "in" are older codes for Hebrew and Indonesian,
    // and "nb" and "nn" both give Norwegian. Keys are lower case, as Parse delivers the language.
    static const std::map<std::string, L, std::less<>> byCode = {
        {"af", L::Afrikaans},     {"ar", L::Arabic},        {"eu", L::Basque},
        {"be", L::Belarusian},    {"bg", L::Bulgarian},     {"ca", L::Catalan},
        {"cs", L::Czech},         {"da", L::Danish},        {"nl", L::Dutch},
        {"en", L::English},       {"et", L::Estonian},      {"fo", L::Faroese},
        {"fi", L::Finnish},       {"fr", L::French},        {"de", L::German},
        {"el", L::Greek},         {"he", L::Hebrew},        {"iw", L::Hebrew},
        {"hu", L::Hungarian},     {"is", L::Icelandic},     {"id", L::Indonesian},
        {"in", L::Indonesian},    {"it", L::Italian},       {"ja", L::Japanese},
        {"ko", L::Korean},        {"lv", L::Latvian},       {"lt", L::Lithuanian},
        {"no", L::Norwegian},     {"nb", L::Norwegian},     {"nn", L::Norwegian},
        {"pl", L::Polish},        {"pt", L::Portuguese},    {"ro", L::Romanian},
        {"ru", L::Russian},       {"sh", L::SerboCroatian}, {"sr", L::SerboCroatian},
        {"hr", L::SerboCroatian}, {"bs", L::SerboCroatian}, {"sk", L::Slovak},
        {"sl", L::Slovenian},     {"es", L::Spanish},       {"sv", L::Swedish},
        {"th", L::Thai},          {"tr", L::Turkish},       {"uk", L::Ukrainian},
        {"vi", L::Vietnamese},
    };
    // The script wins over the country: "zh-Hans-TW" is Simplified, "zh_HK" without a script is
    // Traditional, and bare "zh" is Simplified. L::Chinese is not returned here.
    if (locale.language == "zh") {
        const auto& c = locale.country;
        bool traditional =
            locale.script == "Hant" || (locale.script.empty() && (c == "TW" || c == "HK" || c == "MO"));
        return traditional ? L::ChineseTraditional : L::ChineseSimplified;
    }
    auto it = byCode.find(locale.language);
    return it == byCode.end() ? L::Unknown : it->second;
}

}  // namespace engine
