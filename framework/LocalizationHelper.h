#pragma once
// The framework's own text tables: key-to-text maps per language read from the CSV text asset the
// settings name (EnvironmentVariables::localizationCsvFile), the language in effect, and a font per
// language. The game's screens use ui::Localization instead; this one serves the developer panel and
// LocalizationUpdateText labels.
//
//   auto* loc = Vantor::LocalizationHelper::Instance();         // first use reads the table
//   std::string t = Vantor::LocalizationHelper::GetText("saveLanguage");
//   std::string s = Vantor::LocalizationHelper::FormatText("score", 120);  // "{0}" placeholders
//   loc->SetCurrentLanguage("Filipino");                          // not a column: English; stored
//
// CSV: lines split at every line feed (a carriage return before it stays in the line and reads as one
// more empty field at its end). Fields are separated by commas; a field in double quotes may hold commas
// and doubled quotes; an empty field between two commas is the empty text; a comma at the end of a line
// adds no field. The first line names the languages after the key column (empty or repeated names are
// skipped). A text missing in a language is logged ("Localization error, language = ..., key = ...")
// and replaced by the first language's text. Lines without a key are skipped; for a repeated key the
// first line wins.
//
// Language at start: a device reported as Finnish is Filipino when the locale's code says "fil" (else
// Finnish); an unknown device language is looked up by locale code (Malay, Filipino, Hindi, else
// English); otherwise the stored choice ("LocalizationHelper.CurrentLanguage"), else the device
// language's name. A name the table has no column for becomes "English", and the result is stored.
//
// Fonts: LocalizationSettings records from the JSON files of the resource folder "Localization"
// ({"language": "Japanese", "languageFont": "Fonts/fontJapanese"}), or added in code.
// State is static, dropped by engine::ResetWorld. Main thread only.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/LocalizationSettings.h"
#include "framework/Singleton.h"
#include "platform/engine/Format.h"
#include "platform/engine/Math.h"
#include "platform/engine/SystemLanguage.h"

namespace Vantor {

// The look a label's text is drawn with after a font change that keeps its shadow: the font and an
// outer underlay (a soft shadow) with its offset, dilation and softness.
struct LabelMaterial {
    std::string font;
    bool underlay = false;
    float offsetX = 0;
    float offsetY = 0;
    float dilation = 0;
    float softness = 0;
    engine::Color color = engine::Color(0, 0, 0, 0.5f);
    bool operator==(const LabelMaterial&) const = default;
};

class LocalizationHelper : public Singleton<LocalizationHelper> {
public:
    using Table = std::map<std::string, std::string>;
    // A CSV grid: grid[column][row]; cells past a line's fields are unset.
    using Cell = std::optional<std::string>;
    using Grid = std::vector<std::vector<Cell>>;

    static constexpr const char* DEFAULT_LANGUAGE = "English";
    static constexpr const char* PREF_CURRENT_LANGUAGE = "LocalizationHelper.CurrentLanguage";
    static constexpr const char* SETTINGS_FOLDER = "Localization";
    static constexpr const char* LOCALE_CLASS = "java.util.Locale";
    static constexpr const char* LOCALE_ERROR = "Error";

    void Initialize() override;

    // The target's table (empty target: the current language's), else English's; empty when neither.
    const Table& GetLanguageTable(const std::string& targetLanguage = "") const;
    // The key's text in GetLanguageTable(targetLanguage), or "" when the key is not there.
    static std::string GetText(const std::string& stringKey, const std::string& targetLanguage = "");
    // The key's text in the current language, "{0}", "{1}" ... filled with the arguments; "" when missing.
    static std::string FormatTextArgs(const std::string& stringKey, std::span<const engine::FormatArg> args);
    template <class... Args>
    static std::string FormatText(const std::string& stringKey, const Args&... args) {
        const engine::FormatArg list[] = {engine::FormatArg(args)..., engine::FormatArg(0)};
        return FormatTextArgs(stringKey, std::span<const engine::FormatArg>(list, sizeof...(Args)));
    }

    // The device language's English name as the engine names it ("ChineseTraditional").
    void SetCurrentLanguage(engine::SystemLanguage language);
    // The name when the table has such a column, else "English"; then stored.
    void SetCurrentLanguage(const std::string& selectLanguage);
    void Save() const;
    // The stored choice, else the device language's name.
    std::string Load() const;
    const std::string& GetCurrentLanguage() const;
    bool IsReversingWord() const;

    // The target's (empty: the current language's) settings font, else English's; empty when neither.
    std::string GetLanguageDefaultFontAsset(const std::string& targetLanguage = "") const;
    // Reads every settings file of the resource folder "Localization".
    void SetLocalizationSettings();
    // Enters one language's settings (a later one for the same language replaces it).
    static void AddLocalizationSettings(const LocalizationSettings& settings);

    // The device locale's language code and three-letter code through java.util.Locale; "Error" on failure.
    static std::string GetLanguageCode();
    static std::string GetISO3Language();
    static std::string CheckLanguageNameForUnknownDeviceLanguages();

    static Grid SplitCsvGrid(std::string_view csvText);
    static std::vector<std::string> SplitCsvLine(std::string_view line);
    static void CreateDictionary(const Grid& grid);

    static const std::vector<std::string>& AvailableLanguages();
    // Materials made for labels that keep their shadow, by font name and material number.
    static std::map<std::string, LabelMaterial>& FontMaterials();

private:
    struct State;
    static State& S();
};

}  // namespace Vantor
