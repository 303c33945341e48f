/*
 * Turns a CSV table into texts per language and looks them up by key. The first row names the
 * languages from the second column on, and each later row holds a key and its texts. Lookups such
 * as Get first call EnsureLoaded, which tries the default text asset once. Load replaces the table
 * and then picks a language, ending in Select, which sets the font and raises the change event
 * that labels listen to.
 */
#include "platform/ui/Localization.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Label.h"

namespace ui {
namespace {

// languages, columns and each vector in texts share one index, and current is that index or -1
// while no language is selected. Reordering one of them means reordering all.
struct State {
    bool loaded = false;
    bool triedAsset = false;
    std::vector<std::string> languages;
    std::vector<size_t> columns;                                      // CSV column of each language
    std::unordered_map<std::string, std::vector<std::string>> texts;  // key -> text per language
    int current = -1;
    std::string currentName;
    // std::less<> lets find take a string_view without building a string.
    std::set<std::string, std::less<>> missingLogged;
    std::map<std::string, std::string> fonts;
    Delegate<const std::string&> changed;
};

State& S() {
    static State* s = [] {
        auto* st = new State();
        // Puts back a fresh State: table, language, fonts and subscribers all go, and with
        // triedAsset false again the next lookup loads the asset anew.
        engine::RegisterReset([] { S() = State(); });
        return st;
    }();
    return *s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters: std::tolower is undefined for negative values, which bytes
               // above 0x7F can be as plain char.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

int FindLanguage(std::string_view name) {
    auto& s = S();
    // An exact match beats one that differs in case: with "EN" and "en" in the table, "en" finds
    // the second and "En" the first.
    for (size_t i = 0; i < s.languages.size(); ++i)
        if (s.languages[i] == name) return static_cast<int>(i);
    for (size_t i = 0; i < s.languages.size(); ++i)
        if (EqualsIgnoreCase(s.languages[i], name)) return static_cast<int>(i);
    return -1;
}

void EnsureLoaded() {
    auto& s = S();
    if (s.loaded || s.triedAsset) return;
    // Marked before the attempt, so an absent asset is tried once and not on each lookup.
    s.triedAsset = true;
    Localization::LoadFromResources();
}

void Select(int index) {
    auto& s = S();
    s.current = index;
    s.currentName = index >= 0 ? s.languages[static_cast<size_t>(index)] : std::string();
    // The font changes before the event, so labels that fetch their new text are measured with the
    // new font. A language without an entry leaves the reference font as it is.
    if (auto it = s.fonts.find(s.currentName); it != s.fonts.end()) Label::SetReferenceFont(it->second);
    // A copy, because a handler may switch the language again and overwrite currentName during the
    // call.
    const std::string name = s.currentName;
    s.changed.Invoke(name);
}

}  // namespace

std::vector<std::vector<std::string>> Localization::ParseCsv(std::string_view text) {
    // Skips a UTF-8 byte order mark. Left in, it would join the first field and keep an opening
    // quote there from counting as one.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.remove_prefix(3);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool inQuotes = false;
    bool quoted = false;  // the field began with a quote
    bool rowHasContent = false;
    auto endField = [&] {
        row.push_back(std::move(field));
        field.clear();
        quoted = false;
    };
    auto endRow = [&] {
        endField();
        rows.push_back(std::move(row));
        row.clear();
        rowHasContent = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Inside quotes, commas and line breaks are plain text and a doubled quote is one quote:
        // "a ""b"", c" reads as the single field a "b", c.
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        switch (c) {
            case '"':
                // A quote opens a quoted field only at its start; in 5" wide it is an ordinary
                // character.
                if (field.empty() && !quoted) {
                    inQuotes = quoted = true;
                    rowHasContent = true;
                } else {
                    field += c;
                }
                break;
            case ',':
                endField();
                rowHasContent = true;
                break;
            case '\r':
                // CR LF thus ends one row, not two, while a lone CR ends a row by itself.
                if (i + 1 < text.size() && text[i + 1] == '\n') break;  // the LF ends the row
                endRow();
                break;
            case '\n':
                endRow();
                break;
            default:
                field += c;
                rowHasContent = true;
                break;
        }
    }
    // Keeps a last row that has no line break after it; text ending in a line break gets no extra
    // empty row.
    if (rowHasContent || !field.empty() || !row.empty()) endRow();
    return rows;
}

bool Localization::Load(std::string_view csv) {
    auto rows = ParseCsv(csv);
    std::vector<std::string> languages;
    std::vector<size_t> columns;
    if (!rows.empty()) {
        for (size_t c = 1; c < rows[0].size(); ++c) {
            // Unnamed columns are skipped but the CSV position is kept: key,en,,fr gives the
            // languages en and fr with columns 1 and 3.
            if (rows[0][c].empty()) continue;
            languages.push_back(rows[0][c]);
            columns.push_back(c);
        }
    }
    // Tested before the shared state is touched, so a bad table changes nothing.
    if (languages.empty()) {
        engine::Log::Error("[Localization] The table names no language; keeping the texts there were");
        return false;
    }
    auto& s = S();
    const std::string previous = s.currentName;
    s.languages = std::move(languages);
    s.columns = std::move(columns);
    s.texts.clear();
    s.missingLogged.clear();
    for (size_t r = 1; r < rows.size(); ++r) {
        auto& row = rows[r];
        if (row.empty() || row[0].empty()) continue;
        // Sized for all languages up front: cells a short row lacks stay empty, and Get then falls
        // back to the first language.
        std::vector<std::string> texts(s.languages.size());
        for (size_t j = 0; j < s.columns.size(); ++j)
            if (s.columns[j] < row.size()) texts[j] = std::move(row[s.columns[j]]);
        // row[0] is still intact here, since columns start at 1 and only those cells were moved.
        // emplace does not overwrite an existing key.
        if (!s.texts.emplace(row[0], std::move(texts)).second)
            engine::Log::Warning("[Localization] Repeated key " + row[0] + "; the first is kept");
    }
    s.loaded = true;
    s.triedAsset = true;
    // Looked up by name, as the new table may hold the language at another index. Selecting it
    // again also raises the event, so labels fetch the new texts.
    const int keep = previous.empty() ? -1 : FindLanguage(previous);
    if (keep >= 0)
        Select(keep);
    else
        LoadLanguage();
    return true;
}

bool Localization::LoadFromResources(std::string_view name) {
    S().triedAsset = true;
    auto text = engine::Resources::LoadText(name);
    if (!text) {
        engine::Log::Warning("[Localization] No text asset " + std::string(name));
        return false;
    }
    return Load(*text);
}

bool Localization::IsLoaded() {
    return S().loaded;
}

const std::vector<std::string>& Localization::Languages() {
    EnsureLoaded();
    return S().languages;
}

bool Localization::HasLanguage(std::string_view language) {
    EnsureLoaded();
    return FindLanguage(language) >= 0;
}

const std::string& Localization::CurrentLanguage() {
    EnsureLoaded();
    return S().currentName;
}

bool Localization::SetLanguage(std::string_view language) {
    EnsureLoaded();
    const int index = FindLanguage(language);
    if (index < 0) {
        engine::Log::Warning("[Localization] No language " + std::string(language) + " in the table");
        return false;
    }
    // Saves the table's spelling, not the caller's: asking for "EN" where the table has "en"
    // stores "en".
    engine::Prefs::SetString(PREF_KEY, S().languages[static_cast<size_t>(index)]);
    Select(index);
    return true;
}

void Localization::LoadLanguage() {
    EnsureLoaded();
    auto& s = S();
    if (s.languages.empty()) return;
    // The saved choice comes first, then the default language, then the table's first one.
    int index = FindLanguage(engine::Prefs::GetString(PREF_KEY));
    if (index < 0) index = FindLanguage(DEFAULT_LANGUAGE);
    if (index < 0) index = 0;
    Select(index);
}

std::string Localization::Get(std::string_view key) {
    EnsureLoaded();
    auto& s = S();
    auto it = s.texts.find(std::string(key));
    if (it == s.texts.end() || s.current < 0) {
        // Each missing key is logged once until the next successful Load clears the set; the key
        // itself serves as the text.
        if (s.missingLogged.find(key) == s.missingLogged.end()) {
            s.missingLogged.emplace(key);
            engine::Log::Warning("[Localization] Missing key " + std::string(key));
        }
        return std::string(key);
    }
    const auto& texts = it->second;
    const std::string& text = texts[static_cast<size_t>(s.current)];
    // An untranslated cell shows the first language's text, which may be empty too.
    return text.empty() ? texts[0] : text;
}

bool Localization::Exists(std::string_view key) {
    EnsureLoaded();
    return S().texts.count(std::string(key)) > 0;
}

void Localization::SetLanguageFont(const std::string& language, const std::string& font) {
    // Select finds fonts by the exact name in the table, so the spelling and case here must match
    // it.
    S().fonts[language] = font;
    if (language == S().currentName) Label::SetReferenceFont(font);
}

std::string Localization::LanguageFont(const std::string& language) {
    auto it = S().fonts.find(language);
    return it == S().fonts.end() ? std::string() : it->second;
}

Delegate<const std::string&>& Localization::OnLanguageChanged() {
    // Does not load the table. Load leaves the subscribers in place, so one can be added before
    // the texts are there.
    return S().changed;
}

}  // namespace ui
