/*
 * Feeds small CSV tables to Localization as text and checks the parsed rows, the texts looked up
 * by key and the choice of language. A successful load replaces the current table, and lookups
 * then go through the current language, with the first language standing in for an empty text. The
 * choice of language is also kept in Prefs and announced to listeners, so the tests read those two
 * places as well as the return values. One test leaves the loading to the first lookup and puts a
 * file on the resource search path instead.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "tests/support/WorldFixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;
using ui::Localization;

class LocalizationTest : public testsupport::WorldFixture {};

TEST_F(LocalizationTest, CsvReaderHandlesQuotesCommasLineBreaksAndLineEnds) {
    struct Case {
        const char* name;
        std::string text;
        Rows rows;
    };
    // In the byte-order mark row the hex escape ends before "key" because k is no hex digit. A
    // header starting with a letter from a to f would be read as part of the escape.
    const Case cases[] = {
        {"plain", "a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"no final line break", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"quoted comma", "k,\"Hello, world\"\n", {{"k", "Hello, world"}}},
        {"doubled quotes", "k,\"Say \"\"hi\"\"\",x\n", {{"k", "Say \"hi\"", "x"}}},
        {"line break inside quotes", "k,\"one\ntwo\",z\nn,m\n", {{"k", "one\ntwo", "z"}, {"n", "m"}}},
        {"CRLF", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"CRLF inside quotes is kept", "k,\"x\r\ny\"\r\n", {{"k", "x\r\ny"}}},
        {"empty fields", "k,,\n,v,\n", {{"k", "", ""}, {"", "v", ""}}},
        {"empty quoted field", "k,\"\",v\n", {{"k", "", "v"}}},
        {"byte-order mark", "\xEF\xBB\xBFkey,English\n", {{"key", "English"}}},
        {"a quote inside a plain field is text", "k,5\" tall\n", {{"k", "5\" tall"}}},
        {"lone carriage returns end rows", "a,b\r1,2\r", {{"a", "b"}, {"1", "2"}}},
        {"blank line", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the name tells
    // which one failed.
    for (const Case& c : cases) EXPECT_EQ(Localization::ParseCsv(c.text), c.rows) << c.name;
}

TEST_F(LocalizationTest, TextsByKeyInTheCurrentLanguage) {
    // The empty French cell of only_en is there for the fallback check below, and the blank line
    // shows that a row without a key does not make the load fail.
    ASSERT_TRUE(
        Localization::Load("KEY,English,French\n"
                           "title,\"Piano, tiles\",\"Piano, tuiles\"\n"
                           "only_en,Only English,\n"
                           "quote,\"He said \"\"go\"\"\",\"Il a dit \"\"va\"\"\"\n"
                           "\n"
                           "multi,\"line one\nline two\",\"ligne un\nligne deux\"\n"));
    EXPECT_EQ(Localization::Languages(), (std::vector<std::string>{"English", "French"}));
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_EQ(Localization::Get("title"), "Piano, tiles");
    EXPECT_EQ(Localization::Get("quote"), "He said \"go\"");
    EXPECT_EQ(Localization::Get("multi"), "line one\nline two");

    ASSERT_TRUE(Localization::SetLanguage("French"));
    EXPECT_EQ(Localization::Get("title"), "Piano, tuiles");
    EXPECT_EQ(Localization::Get("multi"), "ligne un\nligne deux");
    EXPECT_EQ(Localization::Get("only_en"), "Only English")
        << "an empty text falls back to the first language";

    EXPECT_EQ(Localization::Get("nope"), "nope");
    // The second lookup is deliberate: the key is returned both times, while the log count below
    // must stay at one.
    EXPECT_EQ(Localization::Get("nope"), "nope");
    EXPECT_EQ(LogLines().Count("Missing key nope"), 1u) << "a missing key is logged once";
    EXPECT_FALSE(Localization::Exists("nope"));
    EXPECT_TRUE(Localization::Exists("title"));
}

TEST_F(LocalizationTest, LanguageChoiceIsStoredAnnouncedAndLoadedBack) {
    ASSERT_TRUE(Localization::Load("KEY,English,Vietnamese\nhi,Hi,Xin chào\n"));
    std::vector<std::string> announced;
    // Added after the load, so the list starts empty and whatever the first load announces is not
    // in it.
    Localization::OnLanguageChanged().Add([&](const std::string& l) { announced.push_back(l); });

    EXPECT_TRUE(Localization::SetLanguage("vietnamese")) << "names match ignoring case";
    EXPECT_EQ(Localization::CurrentLanguage(), "Vietnamese");
    // The stored name has the spelling of the table's header, not the lower-case one passed to
    // SetLanguage.
    EXPECT_EQ(engine::Prefs::GetString(Localization::PREF_KEY), "Vietnamese");
    EXPECT_FALSE(Localization::SetLanguage("Klingon"));
    EXPECT_EQ(Localization::CurrentLanguage(), "Vietnamese");
    EXPECT_EQ(Localization::Get("hi"), "Xin chào");
    EXPECT_TRUE(Localization::SetLanguage("Vietnamese"));
    // Two entries come from the two accepted calls; the refused "Klingon" between them adds none.
    // The list is compared before the later loads, which may change the language too.
    EXPECT_EQ(announced, (std::vector<std::string>{"Vietnamese", "Vietnamese"}))
        << "choosing it again announces";

    // A new table without the current language selects the stored choice (as at the next launch).
    engine::Prefs::SetString(Localization::PREF_KEY, "Japanese");
    ASSERT_TRUE(Localization::Load("KEY,English,Japanese\nhi,Hi,こんにちは\n"));
    EXPECT_EQ(Localization::CurrentLanguage(), "Japanese");
    // A stored name the table lacks gives English; a table without English its first language.
    engine::Prefs::SetString(Localization::PREF_KEY, "Klingon");
    // Writing the preference changes nothing by itself; LoadLanguage reads it again and so moves
    // the current language from Japanese to English.
    Localization::LoadLanguage();
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    ASSERT_TRUE(Localization::Load("KEY,German,Korean\nhi,Hallo,안녕\n"));
    EXPECT_EQ(Localization::CurrentLanguage(), "German");
    EXPECT_EQ(Localization::Get("hi"), "Hallo");
}

TEST_F(LocalizationTest, ATableWithoutLanguagesIsRefusedAndTheOldOneKept) {
    ASSERT_TRUE(Localization::Load("KEY,English\nk,v\n"));
    // A header with the key column alone has no language to show, and an empty text has no header
    // at all. Both loads return false and leave the table from the line above in use.
    EXPECT_FALSE(Localization::Load("KEY\nk\n"));
    EXPECT_FALSE(Localization::Load(""));
    EXPECT_EQ(Localization::Get("k"), "v");
    EXPECT_TRUE(LogLines().Contains("names no language", engine::LogLevel::Error));
}

TEST_F(LocalizationTest, RepeatedKeysKeepTheFirstRow) {
    ASSERT_TRUE(Localization::Load("KEY,English\nk,first\nk,second\n"));
    EXPECT_EQ(Localization::Get("k"), "first");
    EXPECT_TRUE(LogLines().Contains("Repeated key k"));
}

TEST_F(LocalizationTest, TheTextAssetIsLoadedWhenFirstNeeded) {
    const std::string folder = DataDir() + "/assets";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Get below reads it.
    std::ofstream(folder + "/Localization.csv") << "KEY,English,French\nplay,Play,Jouer\n";
    engine::Resources::SetSearchPaths({folder});
    // Asking IsLoaded does not start the load; the lookup on the next line does.
    EXPECT_FALSE(Localization::IsLoaded());
    EXPECT_EQ(Localization::Get("play"), "Play");
    EXPECT_TRUE(Localization::IsLoaded());
}

TEST_F(LocalizationTest, ALanguageMayNameTheLabelsFont) {
    ASSERT_TRUE(Localization::Load("KEY,English,Japanese\nk,a,b\n"));
    Localization::SetLanguageFont("Japanese", "Fonts/fontJapanese");
    // English gets its font while it is the current language. The test then switches away and
    // back, so both fonts are seen to follow the language.
    Localization::SetLanguageFont("English", "Fonts/fontLatin");
    Localization::SetLanguage("Japanese");
    EXPECT_EQ(ui::Label::ReferenceFont(), "Fonts/fontJapanese");
    Localization::SetLanguage("English");
    EXPECT_EQ(ui::Label::ReferenceFont(), "Fonts/fontLatin");
}

}  // namespace
