#pragma once
// One language's settings for the framework's text tables: the language's name as the table's header
// names it and the font its labels use (a font name as engine::TextStyle takes it).
#include <string>

namespace Vantor {

struct LocalizationSettings {
    std::string language;
    std::string languageFont;

    const std::string& Language() const { return language; }
    const std::string& LanguageFont() const { return languageFont; }
};

}  // namespace Vantor
