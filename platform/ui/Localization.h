#pragma once
// The UI toolkit's text table: texts by key, one column per language, and the language in effect.
//
// Table: CSV text. The first row is the header: a key column, then one column per language, named as the
// game names them ("English", "Vietnamese", ...). Every later row is a key and its texts. Fields are
// separated by commas; a field in double quotes may hold commas, line breaks and doubled quotes ("" is
// one "). Line ends may be LF or CRLF; a UTF-8 byte-order mark at the start is skipped. Rows without a key
// (blank lines) are skipped; for a repeated key the first row is kept (logged); header columns without a
// name are ignored. An empty text falls back to the first language's text.
//
// The table comes from the text asset "Localization" (Resources) the first time it is needed, unless
// Load was given a text before. Load replaces the whole table.
//
// Language: SetLanguage selects a column by name (exact, else ignoring case), remembers it in the
// preference "Language" and announces it; LoadLanguage selects the remembered one, else "English", else
// the first column, without writing the preference. Every announcement (also after Load) refreshes the
// labels that show a localization key. A language may name a font (SetLanguageFont); selecting it makes
// that font the labels' reference font.
//
// Get(key) answers the text in the current language; a key the table lacks answers the key itself and
// is logged once. Static state, reset by engine::ResetWorld. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Delegate.h"

namespace ui {

class Localization {
public:
    static constexpr const char* ASSET_NAME = "Localization";
    static constexpr const char* PREF_KEY = "Language";
    static constexpr const char* DEFAULT_LANGUAGE = "English";

    // Replaces the table with this CSV text. False (logged, table unchanged) when it names no language.
    static bool Load(std::string_view csv);
    // Loads the named text asset. False (logged) when it is missing or names no language.
    static bool LoadFromResources(std::string_view name = ASSET_NAME);
    static bool IsLoaded();

    static const std::vector<std::string>& Languages();
    static bool HasLanguage(std::string_view language);
    static const std::string& CurrentLanguage();
    // Selects a language of the table and stores it. False (logged) when the table has no such column.
    static bool SetLanguage(std::string_view language);
    static void LoadLanguage();

    static std::string Get(std::string_view key);
    static bool Exists(std::string_view key);

    static void SetLanguageFont(const std::string& language, const std::string& font);
    // The font named for a language, or empty.
    static std::string LanguageFont(const std::string& language);

    // Raised with the language's name when it is selected, and after Load.
    static Delegate<const std::string&>& OnLanguageChanged();

    // The CSV reader: rows of fields.
    static std::vector<std::vector<std::string>> ParseCsv(std::string_view text);
};

}  // namespace ui
