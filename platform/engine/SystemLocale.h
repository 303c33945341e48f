#pragma once
// The device's locale as the desktop finds it in the environment (LC_ALL, then LC_MESSAGES, then LANG,
// the first that is set and not empty): "de_DE.UTF-8" is language "de", country "DE". "C", "POSIX",
// an unset environment or an unreadable name give English without a country.
#include <string>
#include <string_view>

namespace engine {

struct SystemLocale {
    std::string language = "en";  // lower-case ISO 639 code, two or three letters
    std::string script;           // title-case ISO 15924 code ("Hant") or empty
    std::string country;          // upper-case ISO 3166 code ("US", or three digits) or empty

    // "en_US", "zh_TW", "en" without a country (the form Java's Locale.toString gives).
    std::string Tag() const;

    // A POSIX locale name ("pt_BR.UTF-8@euro") or a tag ("pt-BR", "zh-Hant-TW").
    static SystemLocale Parse(std::string_view name);
    static SystemLocale FromEnvironment();
};

}  // namespace engine
