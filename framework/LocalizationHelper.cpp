/*
 * Loads a CSV grid of translations into one key-to-text table per language and answers lookups
 * from it. Initialize runs the chain: SplitCsvGrid cuts the text into cells, CreateDictionary
 * turns columns into tables, then a language is chosen from the device, locale or stored
 * preference, and the font settings are read. Lookups by GetText and FormatTextArgs go through
 * GetLanguageTable, which falls back to English. All of it lives in one static State reached
 * through S(), so the languages must be loaded before one can be selected.
 */
#include "framework/LocalizationHelper.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/GlobalContext.h"
#include "framework/Json.h"
#include "framework/VtDebug.h"
#include "platform/android/JavaClass.h"
#include "platform/android/JavaObject.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Resources.h"

namespace Vantor {

// Both maps are keyed by language name, spelled as in the CSV header and the settings files. The
// list keeps header order, which the maps do not.
struct LocalizationHelper::State {
    std::map<std::string, Table> translateTable;
    std::map<std::string, LocalizationSettings> localizationSettingsTable;
    std::vector<std::string> availableLanguageList;
    std::string currentLanguage = DEFAULT_LANGUAGE;
    std::map<std::string, LabelMaterial> fontMaterialDictionary;
};

// A reset assigns a fresh State to the same object, so a table reference taken earlier must not be
// kept across it.
LocalizationHelper::State& LocalizationHelper::S() {
    static State state;
    static bool registered = [] {
        engine::RegisterReset([] { S() = State(); });
        return true;
    }();
    (void)registered;
    return state;
}

// The order matters: SetCurrentLanguage accepts only names that CreateDictionary has listed.
// Without a CSV asset the grid has no language columns, the choice ends as English and lookups
// return empty text.
void LocalizationHelper::Initialize() {
    Singleton::Initialize();
    std::string csv;
    if (auto text = GlobalContext::Environment().LocalizationCsvFile()) csv = *text;
    CreateDictionary(SplitCsvGrid(csv));

    std::string name;
    // The stored choice is consulted in the default branch only; for the other two the locale
    // decides at each start, and the result overwrites what was stored.
    switch (engine::Application::SystemLanguage()) {
        case engine::SystemLanguage::Finnish:
            name = (GetLanguageCode() == "fil" || GetISO3Language() == "fil") ? "Filipino" : "Finnish";
            break;
        case engine::SystemLanguage::Unknown: name = CheckLanguageNameForUnknownDeviceLanguages(); break;
        default: name = Load(); break;
    }
    SetCurrentLanguage(name);
    SetLocalizationSettings();
}

// The fallback is for a whole table, not for a single key: a key missing from a table that was
// found is not looked up in English. The static empty table gives the returned reference something
// to refer to when there is no English either.
const LocalizationHelper::Table& LocalizationHelper::GetLanguageTable(const std::string& targetLanguage) const {
    static const Table empty;
    const auto& tables = S().translateTable;
    const std::string& wanted = targetLanguage.empty() ? S().currentLanguage : targetLanguage;
    if (auto it = tables.find(wanted); it != tables.end()) return it->second;
    if (auto it = tables.find(DEFAULT_LANGUAGE); it != tables.end()) return it->second;
    return empty;
}

// Going through Instance() makes the first lookup load the tables. An empty result can mean a
// missing key or an empty text.
std::string LocalizationHelper::GetText(const std::string& stringKey, const std::string& targetLanguage) {
    const Table& table = Instance()->GetLanguageTable(targetLanguage);
    auto it = table.find(stringKey);
    return it == table.end() ? std::string() : it->second;
}

// Placeholders are filled by the rules of the current culture, which is separate from the language
// selected here.
std::string LocalizationHelper::FormatTextArgs(const std::string& stringKey, std::span<const engine::FormatArg> args) {
    const Table& table = Instance()->GetLanguageTable();
    auto it = table.find(stringKey);
    if (it == table.end()) return {};
    return engine::FormatArgs(engine::Culture::Current(), it->second, args);
}

void LocalizationHelper::SetCurrentLanguage(engine::SystemLanguage language) {
    SetCurrentLanguage(engine::SystemLanguageName(language));
}

// The match is exact, including case: "japanese" does not find a "Japanese" column and selects
// English. English is taken without checking that it has a column.
void LocalizationHelper::SetCurrentLanguage(const std::string& selectLanguage) {
    const auto& list = S().availableLanguageList;
    S().currentLanguage =
        std::find(list.begin(), list.end(), selectLanguage) != list.end() ? selectLanguage : DEFAULT_LANGUAGE;
    Save();
}

void LocalizationHelper::Save() const { engine::Prefs::SetString(PREF_CURRENT_LANGUAGE, S().currentLanguage); }

// The name returned is not checked against the table; SetCurrentLanguage does that.
std::string LocalizationHelper::Load() const {
    return engine::Prefs::GetString(PREF_CURRENT_LANGUAGE,
                                    engine::SystemLanguageName(engine::Application::SystemLanguage()));
}

const std::string& LocalizationHelper::GetCurrentLanguage() const { return S().currentLanguage; }

bool LocalizationHelper::IsReversingWord() const { return S().currentLanguage == "Arabic"; }

// Settings with an empty font count as missing, so a language listed without a font also gets the
// English one.
std::string LocalizationHelper::GetLanguageDefaultFontAsset(const std::string& targetLanguage) const {
    const auto& settings = S().localizationSettingsTable;
    const std::string& wanted = targetLanguage.empty() ? S().currentLanguage : targetLanguage;
    if (auto it = settings.find(wanted); it != settings.end() && !it->second.languageFont.empty())
        return it->second.languageFont;
    if (auto it = settings.find(DEFAULT_LANGUAGE); it != settings.end()) return it->second.languageFont;
    return {};
}

void LocalizationHelper::SetLocalizationSettings() {
    namespace fs = std::filesystem;
    // Files in name order, the first search folder's first; a later file for a language replaces it.
    for (const std::string& root : engine::Resources::SearchPaths()) {
        // With an error code, a missing folder is skipped instead of raising an exception.
        std::error_code ec;
        const fs::path folder = fs::path(root) / SETTINGS_FOLDER;
        if (!fs::is_directory(folder, ec)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
        // Directory iteration has no defined order, so sorting is what makes the winner
        // predictable: if a.json and b.json both describe Japanese, b.json stays.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // Exceptions are switched off here, so bad JSON comes back as a discarded value. An
            // unreadable file gives empty text and ends the same way.
            Json json = Json::parse(text.str(), nullptr, false);
            // The tests run left to right: the indexing at the end needs an object, and would add
            // the member if it were absent.
            if (json.is_discarded() || !json.is_object() || !json.contains("language") ||
                !json["language"].is_string()) {
                engine::Log::Warning("Localization settings '" + file.filename().string() + "' are not readable");
                continue;
            }
            LocalizationSettings settings;
            settings.language = json["language"].get<std::string>();
            // The font is optional; left empty, it leads to the English font at lookup.
            if (json.contains("languageFont") && json["languageFont"].is_string())
                settings.languageFont = json["languageFont"].get<std::string>();
            AddLocalizationSettings(settings);
        }
    }
}

void LocalizationHelper::AddLocalizationSettings(const LocalizationSettings& settings) {
    S().localizationSettingsTable[settings.language] = settings;
}

namespace {

std::string AskLocale(const char* method) {
    android::JavaClass locale(LocalizationHelper::LOCALE_CLASS);
    android::JavaObject current = locale.CallStatic("getDefault").AsObject();
    android::JavaValue answer = current.Call(method);
    // An answer that is not text becomes "Error", which matches none of the codes compared in this
    // class, so callers drop to their default language.
    std::string code = answer.IsText() ? answer.AsText() : std::string(LocalizationHelper::LOCALE_ERROR);
    current.Dispose();
    return code;
}

}  // namespace

std::string LocalizationHelper::GetLanguageCode() { return AskLocale("getLanguage"); }

std::string LocalizationHelper::GetISO3Language() { return AskLocale("getISO3Language"); }

// The three-letter code is asked for only when the first code is neither "ms" nor "tl", which
// saves a second trip through Java.
std::string LocalizationHelper::CheckLanguageNameForUnknownDeviceLanguages() {
    const std::string code = GetLanguageCode();
    if (code == "ms") return "Malay";
    if (code == "tl" || GetISO3Language() == "fil") return "Filipino";
    if (code == "hi") return "Hindi";
    return DEFAULT_LANGUAGE;
}

// Each turn of the loop takes one field and at most one comma after it. The line a,"b,c", gives
// two fields, a and b,c, because nothing is left after the last comma.
std::vector<std::string> LocalizationHelper::SplitCsvLine(std::string_view line) {
    std::vector<std::string> fields;
    size_t pos = 0;
    const size_t n = line.size();
    auto separator = [](char c) { return c == ',' || c == '\r' || c == '\n'; };
    while (pos < n) {
        const char c = line[pos];
        if (separator(c)) {
            // An empty field; a comma is taken with it, a line end is stepped over.
            fields.emplace_back();
            ++pos;
            continue;
        }
        if (c == '"') {
            // A quoted field: one or more of (not a quote | a doubled quote), then a closing quote.
            size_t i = pos + 1;
            // Needed when the scan reaches the end without finding a closing quote. The last
            // doubled quote is then split and its first half closes the field: "ab"" gives ab, and
            // reading goes on at the final quote.
            size_t lastPair = std::string_view::npos;  // where the last doubled quote began
            while (i < n) {
                if (line[i] != '"') {
                    ++i;
                } else if (i + 1 < n && line[i + 1] == '"') {
                    lastPair = i;
                    i += 2;
                } else {
                    break;
                }
            }
            size_t close = std::string_view::npos;
            if (i < n && i > pos + 1) close = i;                                    // the closing quote
            else if (lastPair != std::string_view::npos && lastPair > pos + 1) close = lastPair;  // gave one back
            if (close != std::string_view::npos) {
                // Doubled quotes inside the field are still doubled here; SplitCsvGrid reduces
                // them.
                fields.emplace_back(line.substr(pos + 1, close - pos - 1));
                pos = close + 1;
                if (pos < n && line[pos] == ',') ++pos;
                continue;
            }
        }
        // A quote in the middle of an unquoted field is an ordinary character.
        size_t end = pos;
        while (end < n && !separator(line[end])) ++end;
        fields.emplace_back(line.substr(pos, end - pos));
        pos = end;
        // Only a comma is stepped over. A carriage return stays for the next turn, so a,b followed
        // by one yields a third, empty field.
        if (pos < n && line[pos] == ',') ++pos;
    }
    return fields;
}

// Lines are cut before quotes are looked at, so a quoted field cannot span lines. A text ending in
// a line feed yields one last line without fields, whose key cell stays unset.
LocalizationHelper::Grid LocalizationHelper::SplitCsvGrid(std::string_view csvText) {
    std::vector<std::vector<std::string>> lines;
    size_t start = 0;
    while (true) {
        const size_t lf = csvText.find('\n', start);
        lines.push_back(SplitCsvLine(csvText.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start)));
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    size_t width = 0;
    for (const auto& fields : lines) width = std::max(width, fields.size());
    // One spare column and, below, one spare row stay unset. CreateDictionary's loop bounds leave
    // both out, so the two functions must change together: two lines of two fields make a grid of
    // 3 columns by 3 rows.
    width += 1;
    const size_t height = lines.size() + 1;
    Grid grid(width, std::vector<Cell>(height));
    for (size_t r = 0; r < lines.size(); ++r) {
        for (size_t k = 0; k < lines[r].size(); ++k) {
            std::string text = lines[r][k];
            // The search resumes after the quote just written, so that quote is not paired again:
            // four quotes become two, not one. Unquoted fields are treated alike.
            for (size_t at = text.find("\"\""); at != std::string::npos; at = text.find("\"\"", at + 1))
                text.replace(at, 2, "\"");
            grid[k][r] = std::move(text);
        }
    }
    return grid;
}

// Adds to what is already loaded: new languages join the list, while a language that has a table
// keeps it unchanged.
void LocalizationHelper::CreateDictionary(const Grid& grid) {
    auto& state = S();
    // Without this check the subtraction below would wrap around for an empty column.
    if (grid.empty() || grid[0].empty()) return;
    const size_t width = grid.size();
    const size_t lineCount = grid[0].size() - 1;
    for (size_t x = 1; x + 1 < width; ++x) {
        const Cell& name = grid[x][0];
        if (!name || name->empty()) continue;
        if (std::find(state.availableLanguageList.begin(), state.availableLanguageList.end(), *name) ==
            state.availableLanguageList.end())
            state.availableLanguageList.push_back(*name);
    }
    for (size_t j = 0; j < state.availableLanguageList.size(); ++j) {
        const std::string& language = state.availableLanguageList[j];
        if (state.translateTable.count(language)) continue;
        // The column of the j-th language; the header's names are distinct, so it is column j + 1.
        size_t column = j + 1;
        // The search matters when the header has gaps or repeats. In key,English,,French the list
        // holds French at j = 1, giving a first guess of column 2, and the search moves it to 3.
        for (size_t x = 1; x + 1 < width; ++x)
            if (grid[x][0] && *grid[x][0] == language) {
                column = x;
                break;
            }
        Table table;
        for (size_t r = 1; r < lineCount; ++r) {
            const Cell& key = grid[0][r];
            if (!key || key->empty()) continue;
            const Cell& text = column < width ? grid[column][r] : Cell{};
            std::string value;
            // A short line leaves the cell unset and is handled like an empty text. With columns
            // English and Spanish, the line hi,Hello logs an error for Spanish and stores "Hello"
            // there. For the first language itself the text stays empty.
            if (!text || text->empty()) {
                VtDebug::LogError("Localization error, language = " + language + ", key = " + *key);
                value = width > 1 && grid[1][r] ? *grid[1][r] : std::string();
            } else {
                value = *text;
            }
            // An existing entry is left alone by emplace, which is how the first of several lines
            // with the same key wins.
            table.emplace(*key, std::move(value));
        }
        state.translateTable.emplace(language, std::move(table));
    }
}

const std::vector<std::string>& LocalizationHelper::AvailableLanguages() {
    // Called for its side effect: the list is filled by Initialize, so the instance must exist
    // before it is read.
    Instance();
    return S().availableLanguageList;
}

// Hands out the map itself for callers to fill. It belongs to the shared State, so a reset empties
// it with the rest.
std::map<std::string, LabelMaterial>& LocalizationHelper::FontMaterials() { return S().fontMaterialDictionary; }

}  // namespace Vantor
