/*
 * Runs the localization helper and its label component against small CSV tables and JSON settings
 * written to a temporary folder, and against the shipped assets. The fixture points the resource
 * search path at that folder and installs an environment that names the table. A test that needs
 * other files or settings puts them in place before it first asks the helper for a language, text
 * or font. The helper's language, tables, settings and font materials are shared state, and the
 * chosen language is also stored in the preferences. Label tests set up their components first and
 * then run a frame, because the text and font are applied then.
 */
#include "framework/LocalizationHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "framework/LocalizationUpdateText.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Label.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::SystemLanguage;
using Vantor::LocalizationHelper;
using Vantor::LocalizationUpdateText;

// English is the first language column, so falling back to English and falling back to the first
// language give the same text here. StartingLanguage relies on Finnish, Malay and Klingon having
// no column, and a new column also changes the list expected from AvailableLanguages.
constexpr const char* TABLE =
    "KEY,English,Filipino,Arabic,Japanese\n"
    "hello,Hello,Kumusta,Marhaba,Konnichiwa\n"
    "score,{0} pts,{0} puntos,{0} pts,{0} ten\n"
    "quoted,\"Hi, \"\"you\"\"\",Hoy,Ahlan,Yaa\n"
    "tag,<b>Bold</b> text,Makapal,<b>ab</b>cd,Futoi\n";

class LocalizationHelperTest : public testsupport::WorldFixture {
protected:
    // The base fixture goes first, so the search path, system language and environment set here
    // are the ones the test sees. No helper call is made here, which leaves a test free to replace
    // the table or settings before the first one.
    void SetUp() override {
        WorldFixture::SetUp();
        assets_ = engine::Paths::MakeTempFolder("keyrun-vt-localization");
        engine::Resources::SetSearchPaths({assets_});
        engine::Application::SetSystemLanguage(SystemLanguage::English);
        UseTable(TABLE);
    }
    // The world is torn down while the folder still exists. Passing an error_code keeps a failed
    // removal from throwing out of the teardown.
    void TearDown() override {
        WorldFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }
    // Creates missing parent folders, so names such as "Localization/English.json" work. Binary
    // mode keeps "\r\n" and "\n" exactly as given on each platform, which the carriage return test
    // depends on. The stream is a temporary, so the file is flushed and closed before the function
    // returns.
    void Write(const std::string& name, const std::string& text) {
        const auto path = std::filesystem::path(assets_) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Overwrites the same file on each call and installs a fresh environment. The setting holds
    // the resource name without ".txt", while the file on disk has it.
    void UseTable(const std::string& csv) {
        Write("vtLocalization.txt", csv);
        auto env = std::make_shared<Vantor::EnvironmentVariables>();
        env->localizationCsvFile = "vtLocalization";
        Vantor::GlobalContext::SetEnvironment(env);
    }
    std::string assets_;
};

TEST_F(LocalizationHelperTest, CsvLineFields) {
    struct Case {
        std::string line;
        std::vector<std::string> fields;
    };
    // Only the outer quotes go at this stage: "say ""hi""" keeps its inner pairs doubled. A
    // closing comma ends the field before it without starting another, so "," gives one empty
    // field and not two.
    const std::vector<Case> cases = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,c", {"a", "", "c"}},
        {"a,b,", {"a", "b"}},  // a comma at the end adds no field
        {"a,b\r", {"a", "b", ""}},  // a carriage return adds an empty field
        {"\"x, y\",z", {"x, y", "z"}},
        {"\"say \"\"hi\"\"\",z", {"say \"\"hi\"\"", "z"}},  // doubled quotes stay until the grid
        {"", {}},
        {",", {""}},
        {"\"\",b", {"\"\"", "b"}},  // an empty quoted field is read as plain text
    };
    for (const auto& c : cases) EXPECT_EQ(LocalizationHelper::SplitCsvLine(c.line), c.fields) << c.line;
}

TEST_F(LocalizationHelperTest, TablesByLanguageWithQuotesAndFallback) {
    auto* loc = LocalizationHelper::Instance();
    EXPECT_EQ(LocalizationHelper::AvailableLanguages(),
              (std::vector<std::string>{"English", "Filipino", "Arabic", "Japanese"}));
    EXPECT_EQ(loc->GetCurrentLanguage(), "English");
    // The comma inside the quotes does not split the cell, and each doubled quote becomes a single
    // one, which the line splitter alone does not do.
    EXPECT_EQ(LocalizationHelper::GetText("quoted"), "Hi, \"you\"");
    EXPECT_EQ(LocalizationHelper::GetText("hello", "Japanese"), "Konnichiwa");
    EXPECT_EQ(LocalizationHelper::GetText("hello", "Klingon"), "Hello");  // no such table: English
    // An unknown key gives an empty string instead of the key or an error, and FormatText below
    // does the same without formatting its argument.
    EXPECT_EQ(LocalizationHelper::GetText("missing"), "");
    EXPECT_EQ(LocalizationHelper::FormatText("score", 120), "120 pts");
    EXPECT_EQ(LocalizationHelper::FormatText("missing", 1), "");
}

TEST_F(LocalizationHelperTest, AMissingTextTakesTheFirstLanguagesAndIsLogged) {
    // The row "k,Hi," ends in a comma, so by the splitting rule it has two fields for three
    // columns and French has no text.
    UseTable("KEY,English,French\nk,Hi,\n");
    LocalizationHelper::Instance();
    EXPECT_EQ(LocalizationHelper::GetText("k", "French"), "Hi");
    EXPECT_EQ(LogLines().Count("Localization error, language = French, key = k"), 1u);
    // Counting the bare prefix as well shows that the one French line is the only error logged, so
    // neither the English text nor the header was reported.
    EXPECT_EQ(LogLines().Count("Localization error"), 1u);
}

// The carriage return touches only the last column, so Japanese is the one at risk. SplitCsvLine
// turns "a,b\r" into three fields, and the header must still not yield a third, empty language.
TEST_F(LocalizationHelperTest, CarriageReturnLineEndsReadTheSame) {
    UseTable("KEY,English,Japanese\r\nhello,Hello,Konnichiwa\r\nbye,Bye,Sayonara\r\n");
    EXPECT_EQ(LocalizationHelper::AvailableLanguages(), (std::vector<std::string>{"English", "Japanese"}));
    EXPECT_EQ(LocalizationHelper::GetText("hello", "Japanese"), "Konnichiwa");
    EXPECT_EQ(LocalizationHelper::GetText("bye", "Japanese"), "Sayonara");
    EXPECT_EQ(LocalizationHelper::GetText("bye", "English"), "Bye");
}

TEST_F(LocalizationHelperTest, StartingLanguage) {
    struct Case {
        SystemLanguage device;
        const char* locale;
        const char* stored;  // nullptr: nothing stored
        bool filipinoColumn;
        const char* expected;
    };
    // For Finnish and Unknown devices the locale decides and the stored language does not count:
    // "ms_MY" gives English although Japanese is stored. For the other devices a stored language
    // beats the device's own. A stored name without a column leads to English, even on a Japanese
    // device that could have had Japanese.
    const std::vector<Case> cases = {
        // Finnish on a Filipino locale: Filipino whatever was stored, English without the column.
        {SystemLanguage::Finnish, "fil_PH.UTF-8", "Japanese", true, "Filipino"},
        {SystemLanguage::Finnish, "fil_PH.UTF-8", nullptr, false, "English"},
        {SystemLanguage::Finnish, "fi_FI.UTF-8", "Japanese", true, "English"},  // Finnish: no column
        {SystemLanguage::Unknown, "tl_PH.UTF-8", nullptr, true, "Filipino"},
        {SystemLanguage::Unknown, "ms_MY.UTF-8", "Japanese", true, "English"},  // Malay: no column
        {SystemLanguage::Japanese, "ja_JP.UTF-8", nullptr, true, "Japanese"},
        {SystemLanguage::English, "en_US.UTF-8", "Japanese", true, "Japanese"},
        {SystemLanguage::Japanese, "ja_JP.UTF-8", "Klingon", true, "English"},  // stored, not a column
    };
    for (const auto& c : cases) {
        // Each case needs a newly started helper, since the starting language is chosen only once.
        // The search path and table are set again after the reset and before Instance() is called.
        engine::ResetWorld();
        engine::Resources::SetSearchPaths({assets_});
        UseTable(c.filipinoColumn ? TABLE : "KEY,English,Japanese\nhello,Hello,Konnichiwa\n");
        // Lives until the end of the loop body, so the locale is still in force when Instance()
        // picks the language.
        testsupport::ScopedEnv locale("LC_ALL", std::string(c.locale));
        engine::Application::SetSystemLanguage(c.device);
        // Every case ends with its language in the preferences, so a case with nothing stored has
        // to delete the key or the previous result could decide it.
        if (c.stored) engine::Prefs::SetString(LocalizationHelper::PREF_CURRENT_LANGUAGE, c.stored);
        else engine::Prefs::DeleteKey(LocalizationHelper::PREF_CURRENT_LANGUAGE);
        EXPECT_EQ(LocalizationHelper::Instance()->GetCurrentLanguage(), c.expected) << c.locale;
        // The choice is written back even when it overrules what was stored: "Klingon" is replaced
        // by "English".
        EXPECT_EQ(engine::Prefs::GetString(LocalizationHelper::PREF_CURRENT_LANGUAGE), c.expected) << c.locale;
    }
}

TEST_F(LocalizationHelperTest, LocaleCodesAndUnknownLanguageNames) {
    struct Case {
        const char* locale;
        const char* code;
        const char* name;
    };
    // The code is the part before the underscore, whether or not the language is known: "de" is
    // returned as it is, but its name falls back to English. Names are not checked against the
    // table, as Malay and Hindi have no column in it.
    for (const Case& c : {Case{"ms_MY.UTF-8", "ms", "Malay"}, Case{"hi_IN.UTF-8", "hi", "Hindi"},
                          Case{"tl_PH.UTF-8", "tl", "Filipino"}, Case{"de_DE.UTF-8", "de", "English"}}) {
        testsupport::ScopedEnv locale("LC_ALL", std::string(c.locale));
        EXPECT_EQ(LocalizationHelper::GetLanguageCode(), c.code);
        EXPECT_EQ(LocalizationHelper::CheckLanguageNameForUnknownDeviceLanguages(), c.name);
    }
}

TEST_F(LocalizationHelperTest, SettingALanguageFallsBackAndStores) {
    auto* loc = LocalizationHelper::Instance();
    loc->SetCurrentLanguage(SystemLanguage::Japanese);
    EXPECT_EQ(loc->GetCurrentLanguage(), "Japanese");
    EXPECT_EQ(LocalizationHelper::GetText("hello"), "Konnichiwa");
    // A name without a column switches to English; it does not keep the Japanese set just before.
    // The fallback is what gets stored, not the name asked for.
    loc->SetCurrentLanguage(std::string("Esperanto"));
    EXPECT_EQ(loc->GetCurrentLanguage(), "English");
    EXPECT_EQ(engine::Prefs::GetString(LocalizationHelper::PREF_CURRENT_LANGUAGE), "English");
    EXPECT_FALSE(loc->IsReversingWord());
    loc->SetCurrentLanguage(std::string("Arabic"));
    EXPECT_TRUE(loc->IsReversingWord());
}

// The unreadable file is reported by name and skipped, and the other two still load. All three are
// written before the helper is first used.
TEST_F(LocalizationHelperTest, FontsPerLanguageFromTheSettingsFolder) {
    Write("Localization/English.json", R"({"language": "English", "languageFont": "Fonts/fontLatin"})");
    Write("Localization/Japanese.json", R"({"language": "Japanese", "languageFont": "Fonts/fontJapanese"})");
    Write("Localization/Broken.json", "not json");
    auto* loc = LocalizationHelper::Instance();
    EXPECT_EQ(loc->GetLanguageDefaultFontAsset("Japanese"), "Fonts/fontJapanese");
    EXPECT_EQ(loc->GetLanguageDefaultFontAsset("Filipino"), "Fonts/fontLatin");  // no settings: English's
    EXPECT_EQ(loc->GetLanguageDefaultFontAsset(), "Fonts/fontLatin");
    EXPECT_TRUE(LogLines().Contains("Localization settings 'Broken.json' are not readable"));
}

TEST_F(LocalizationHelperTest, ShippedSettingsNameAFontForEachLanguage) {
    // Replaces the search path instead of extending it, so only the shipped settings can answer.
    // The Arabic check passes with settings of its own or through the fallback to English's font.
    engine::Resources::SetSearchPaths({engine::Paths::AssetsPath()});
    auto* loc = LocalizationHelper::Instance();
    EXPECT_EQ(loc->GetLanguageDefaultFontAsset("English"), "Fonts/fontLatin");
    EXPECT_EQ(loc->GetLanguageDefaultFontAsset("Japanese"), "Fonts/fontJapanese");
    EXPECT_EQ(loc->GetLanguageDefaultFontAsset("Korean"), "Fonts/fontKorean");
    EXPECT_EQ(loc->GetLanguageDefaultFontAsset("Arabic"), "Fonts/fontLatin");
}

// Placeholders and tags move as whole units while the characters around them reverse:
// "<b>ab</b>cd" is read from the end as d, c, "</b>", b, a, "<b>". Each Arabic letter in the last
// case takes two bytes, whose order must survive, or the result would not be valid UTF-8.
TEST(LocalizationReverseText, ArabicOrderKeepsPlaceholdersAndTags) {
    struct Case {
        std::string text, reversed;
    };
    const std::vector<Case> cases = {
        {"{0} pts", "stp {0}"},
        {"a{0}b", "b{0}a"},
        {"abc", "cba"},
        {"<b>ab</b>cd", "dc</b>ba<b>"},
        {"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", "\xD9\x85\xD8\xA7\xD9\x84\xD8\xB3"},  // whole characters
    };
    for (const auto& c : cases) EXPECT_EQ(LocalizationUpdateText::ReverseText(c.text), c.reversed) << c.text;
}

class LocalizationUpdateTextTest : public LocalizationHelperTest {
protected:
    // Keys are assigned after the component is added, which works because it reads them on the
    // next frame and not on creation. Through out, a test can set further fields before that
    // frame. The "placeholder" text shows whether the component wrote to the label at all.
    ui::Label& MakeLabel(const std::vector<std::string>& keys, LocalizationUpdateText** out = nullptr) {
        auto& object = engine::GameObject::Create("Label");
        auto& label = object.AddComponent<ui::Label>();
        label.SetText("placeholder");
        auto& text = object.AddComponent<LocalizationUpdateText>();
        text.stringKey = keys;
        if (out) *out = &text;
        return label;
    }
};

TEST_F(LocalizationUpdateTextTest, JoinsKeysOnceAtStart) {
    LocalizationUpdateText* text = nullptr;
    // "hello" gives "Hello", the empty key adds nothing, and "missing" shows up as the key itself,
    // although GetText returns an empty string for it.
    auto& label = MakeLabel({"hello", "", "missing"}, &text);
    RunFrames(1);
    EXPECT_EQ(label.Text(), "Hellomissing");
    EXPECT_EQ(text->GetDefaultString(), "Hellomissing");
    // A later change of language leaves the label as it is.
    LocalizationHelper::Instance()->SetCurrentLanguage(std::string("Japanese"));
    RunFrames(1);
    EXPECT_EQ(label.Text(), "Hellomissing");

    auto& arabic = MakeLabel({"score"});
    // Must come before the frame, since a label takes its text only once. The Arabic cell "{0}
    // pts" is then reversed with its placeholder intact.
    LocalizationHelper::Instance()->SetCurrentLanguage(std::string("Arabic"));
    RunFrames(1);
    EXPECT_EQ(arabic.Text(), "stp {0}");
}

TEST_F(LocalizationUpdateTextTest, NoKeysLeaveTheLabelsText) {
    auto& label = MakeLabel({""});
    RunFrames(1);
    EXPECT_EQ(label.Text(), "placeholder");
}

TEST_F(LocalizationUpdateTextTest, FontsFollowTheLanguageAndShareMaterials) {
    LocalizationHelper::AddLocalizationSettings({"English", "Fonts/fontLatin"});
    LocalizationHelper::AddLocalizationSettings({"Japanese", "Fonts/fontJapanese"});
    LocalizationHelper::Instance()->SetCurrentLanguage(std::string("Japanese"));

    auto& plain = MakeLabel({"hello"});
    LocalizationUpdateText* own = nullptr;
    auto& custom = MakeLabel({"hello"}, &own);
    // The component's own list wins over the shared settings: its Japanese entry gives fontKorean
    // where the settings say fontJapanese.
    own->languageFont = {{"English", "Fonts/other"}, {"Japanese", "Fonts/fontKorean"}};
    LocalizationUpdateText* first = nullptr;
    auto& shadedA = MakeLabel({"hello"}, &first);
    first->IsRemainShadeSetting = true;
    first->fontMatID = 3;
    first->fontMaterial.offsetX = 2;
    first->fontMaterial.offsetY = -3;
    LocalizationUpdateText* second = nullptr;
    // Its offsets stay unset on purpose: matching the shared material later proves that they came
    // from the first label and not from its own fields.
    auto& shadedB = MakeLabel({"hello"}, &second);
    second->IsRemainShadeSetting = true;
    second->fontMatID = 3;  // same font and number: the first label's material
    RunFrames(1);

    EXPECT_EQ(plain.FontName(), "Fonts/fontJapanese");
    EXPECT_EQ(custom.FontName(), "Fonts/fontKorean");
    EXPECT_EQ(shadedA.FontName(), "Fonts/fontJapanese");
    EXPECT_EQ(shadedB.FontName(), "Fonts/fontJapanese");
    const auto& materials = LocalizationHelper::FontMaterials();
    // Materials are keyed by font name followed by number, here "Fonts/fontJapanese" and 3. The
    // two shaded labels share that entry, and the plain and custom ones add none.
    ASSERT_EQ(materials.size(), 1u);
    const auto& material = materials.at("Fonts/fontJapanese3");
    EXPECT_TRUE(material.underlay);
    EXPECT_EQ(material.offsetX, 2);
    EXPECT_EQ(second->fontMaterial, material);
    EXPECT_EQ(shadedB.ShadowColor(), material.color);
    EXPECT_EQ(plain.Text(), "Konnichiwa");
}

}  // namespace

namespace {

// The program's settings name the shipped table, so the framework's texts follow the language there too.
TEST_F(LocalizationHelperTest, TheShippedSettingsGiveTheShippedTable) {
    engine::Resources::SetSearchPaths({engine::Paths::AssetsPath(), engine::Paths::GeneratedAssetsPath()});
    engine::Application::SetSystemLanguage(SystemLanguage::English);
    auto env = Vantor::EnvironmentVariables::Load();
    // Stops the test before the null pointer would be used. The next assertion prints the
    // configured table name, so a table that cannot be found shows up there and not as an empty
    // text.
    ASSERT_NE(env, nullptr);
    Vantor::GlobalContext::SetEnvironment(env);
    ASSERT_TRUE(env->LocalizationCsvFile().has_value()) << env->localizationCsvFile;
    auto* helper = LocalizationHelper::Instance();
    EXPECT_EQ(LocalizationHelper::GetText("loading_title"), "Loading...");
    helper->SetCurrentLanguage("Japanese");
    EXPECT_EQ(LocalizationHelper::GetText("loading_title"), "読み込み中...");
}

}  // namespace
