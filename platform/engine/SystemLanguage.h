#pragma once
// The device's language as the engine names it. Languages without a name of their own (Malay,
// Filipino, Hindi, ...) are Unknown; callers that need them ask the locale's code instead.
#include <string>

#include "platform/engine/SystemLocale.h"

namespace engine {

enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};

// The English name: "English", "ChineseTraditional", "Unknown".
std::string SystemLanguageName(SystemLanguage language);
// By language code; Chinese is Traditional for Taiwan, Hong Kong, Macao or the Hant script, else
// Simplified.
SystemLanguage SystemLanguageOf(const SystemLocale& locale);

}  // namespace engine
