/*
 * Checks the desktop Java classes that answer for Android's secure settings and for
 * java.util.Locale, through the same JavaClass and JavaObject calls an ordinary caller makes. The
 * secure id tests share one piece of state, the android_id file in the data folder: reading the id
 * creates or repairs that file, and a world reset that points back at the same folder plays the
 * part of an app restart. The locale tests vary environment variables around each lookup instead.
 * A failed call shows up as a none or null result with an error line in the log, so the failure
 * tests look at both.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>

#include "platform/android/JavaClass.h"
#include "platform/android/Player.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "platform/engine/SafeFile.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/WorldFixture.h"

namespace {

using android::JavaClass;
using android::JavaObject;
using android::JavaValue;
using engine::LogLevel;

// Java's binary name for a nested class joins the outer and inner names with a dollar sign, and
// lookup by name needs that form.
constexpr const char* SECURE = "android.provider.Settings$Secure";

using testsupport::ScopedEnv;

class DesktopStandInsTest : public testsupport::WorldFixture {
protected:
    // The way the system reads the secure id: activity, resolver, Settings$Secure, every object released.
    static JavaValue ReadAndroidId() {
        JavaObject activity = android::Player::CurrentActivity();
        JavaObject resolver = activity.Call("getContentResolver").AsObject();
        JavaValue id = JavaClass(SECURE).CallStatic("getString", {resolver, "android_id"});
        resolver.Dispose();
        activity.Dispose();
        return id;
    }
    // The path is set again after the reset, so that the new world looks in the same folder and
    // finds the id the previous one stored.
    void Restart() {
        engine::ResetWorld();
        engine::Paths::SetPersistentDataPath(DataDir());
    }
};

TEST_F(DesktopStandInsTest, SecureIdIsStableAcrossRestartsAndNewPerDevice) {
    std::string first = ReadAndroidId().AsText();
    // regex_match must cover the whole text, so the id is exactly 16 lowercase hex digits; a
    // longer text or an uppercase digit fails.
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{16}"))) << first;
    EXPECT_EQ(ReadAndroidId().AsText(), first);
    Restart();
    EXPECT_EQ(ReadAndroidId().AsText(), first) << "kept in the data folder";

    // Another data folder is another device.
    std::string otherDevice = engine::Paths::MakeTempFolder("keyrun-other-device");
    // Restart() would go back to DataDir(), so the two steps are repeated here with the other
    // folder.
    engine::ResetWorld();
    engine::Paths::SetPersistentDataPath(otherDevice);
    EXPECT_NE(ReadAndroidId().AsText(), first);
    std::filesystem::remove_all(otherDevice);
    EXPECT_FALSE(LogLines().Contains("Java", LogLevel::Error));
}

TEST_F(DesktopStandInsTest, DamagedStoredIdIsReplaced) {
    // This text cannot pass for 16 hex digits, so the first read has to make a new id. The read
    // after the restart then shows that the new id was stored over the bad text, not merely
    // returned.
    engine::SafeFile::Write((std::filesystem::path(DataDir()) / "android_id").string(), "not an id");
    std::string id = ReadAndroidId().AsText();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{16}")));
    Restart();
    EXPECT_EQ(ReadAndroidId().AsText(), id);
}

TEST_F(DesktopStandInsTest, TheSecureIdIsStoredWithABackupThatServesWhenTheFileIsDamaged) {
    const std::string path = (std::filesystem::path(DataDir()) / "android_id").string();
    std::string id = ReadAndroidId().AsText();
    EXPECT_EQ(engine::SafeFile::ReadBackup(path), id) << "kept twice from the first write";

    // An id stored before backups were kept gets one at the next start.
    engine::SafeFile::Delete(path);
    // A plain stream bypasses SafeFile, so this writes the main file alone. The temporary stream
    // closes at the end of the statement, which puts the id on disk before the restart reads it.
    std::ofstream(path) << id;
    Restart();
    EXPECT_EQ(ReadAndroidId().AsText(), id);
    EXPECT_EQ(engine::SafeFile::ReadBackup(path), id);

    // Seven of the 16 characters remain: the file exists but holds no valid id, so the full id can
    // come only from the backup. The log is cleared after the restart so that the count of one
    // damage line below covers this single read.
    std::ofstream(path, std::ios::trunc) << id.substr(0, 7);
    Restart();
    LogLines().Clear();
    EXPECT_EQ(ReadAndroidId().AsText(), id);
    EXPECT_EQ(LogLines().Count(path + " is damaged"), 1u);
    EXPECT_EQ(engine::SafeFile::Read(path), id) << "both copies written again";
    EXPECT_EQ(engine::SafeFile::ReadBackup(path), id);
}

TEST_F(DesktopStandInsTest, OtherSettingsAreNullAndAResolverIsRequired) {
    JavaObject resolver = android::Player::CurrentActivity().Call("getContentResolver").AsObject();
    // A setting with no value is an ordinary null answer, not a failed call, so nothing may reach
    // the error log.
    EXPECT_TRUE(JavaClass(SECURE).CallStatic("getString", {resolver, "bluetooth_name"}).IsNone());
    EXPECT_FALSE(LogLines().Contains("Java", LogLevel::Error));

    // Two unsuitable first arguments follow: a null, and then an activity, which is a real object
    // of the wrong class. Checking for null alone would let the second one through.
    EXPECT_TRUE(JavaClass(SECURE).CallStatic("getString", {JavaValue(), "android_id"}).IsNone());
    EXPECT_TRUE(LogLines().Contains("getString needs a content resolver", LogLevel::Error));
    // Both failures log the same text, so without this the first line would satisfy the second
    // check.
    LogLines().Clear();
    EXPECT_TRUE(JavaClass(SECURE)
                    .CallStatic("getString", {android::Player::CurrentActivity(), "android_id"})
                    .IsNone());
    EXPECT_TRUE(LogLines().Contains("getString needs a content resolver", LogLevel::Error));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(DataDir()) / "android_id"))
        << "no id made for a failed call";
}

TEST_F(DesktopStandInsTest, DefaultLocaleFollowsTheEnvironment) {
    // nullopt stands for a variable that is not set, which differs from one set to an empty text.
    // The last three members are the expected answers.
    struct Case {
        std::optional<std::string> lcAll, lcMessages, lang;
        const char* language;
        const char* iso3;
        const char* text;
    };
    // LC_ALL beats LANG, and an empty LC_ALL is passed over: with LC_MESSAGES at ja_JP.UTF-8 and
    // LANG at de_DE.UTF-8 the result is ja_JP. The encoding after the dot and the modifier after
    // the @ are dropped, so de_DE.UTF-8@euro gives de_DE. C, POSIX and no setting at all fall back
    // to plain en, and a language without a country prints without an underscore.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, "en_US.UTF-8", "en", "eng", "en_US"},
        {std::nullopt, std::nullopt, "de_DE.UTF-8@euro", "de", "deu", "de_DE"},
        {"fr_CA.UTF-8", std::nullopt, "de_DE.UTF-8", "fr", "fra", "fr_CA"},
        {"", "ja_JP.UTF-8", "de_DE.UTF-8", "ja", "jpn", "ja_JP"},
        {std::nullopt, std::nullopt, "fil_PH.UTF-8", "fil", "fil", "fil_PH"},
        {std::nullopt, std::nullopt, "tl_PH", "tl", "tgl", "tl_PH"},
        {std::nullopt, std::nullopt, "ms", "ms", "msa", "ms"},
        {std::nullopt, std::nullopt, "C.UTF-8", "en", "eng", "en"},
        {std::nullopt, std::nullopt, "POSIX", "en", "eng", "en"},
        {std::nullopt, std::nullopt, std::nullopt, "en", "eng", "en"},
    };
    for (auto& c : cases) {
        // All three variables are handled in each pass, so the settings of the machine running the
        // test cannot decide a row. The guards end with the pass, before the next row sets its
        // own.
        ScopedEnv a("LC_ALL", c.lcAll), m("LC_MESSAGES", c.lcMessages), l("LANG", c.lang);
        SCOPED_TRACE(c.text);
        JavaObject locale = JavaClass("java.util.Locale").CallStatic("getDefault").AsObject();
        ASSERT_FALSE(locale.IsNull());
        EXPECT_EQ(locale.Call("getLanguage").AsText(), c.language);
        EXPECT_EQ(locale.Call("getISO3Language").AsText(), c.iso3);
        EXPECT_EQ(locale.Call("toString").AsText(), c.text);
    }
    EXPECT_FALSE(LogLines().Contains("Java", LogLevel::Error));
}

TEST_F(DesktopStandInsTest, LanguageWithoutThreeLetterCodeFailsLikeJava) {
    // The constructor takes codes that name no known language and puts the country in upper case,
    // so yy prints as YY. Only the request for the three-letter code fails.
    JavaObject locale = JavaClass("java.util.Locale").New({"xx", "yy"});
    ASSERT_FALSE(locale.IsNull());
    EXPECT_EQ(locale.Call("toString").AsText(), "xx_YY");
    EXPECT_TRUE(locale.Call("getISO3Language").IsNone());
    EXPECT_TRUE(LogLines().Contains("Couldn't find 3-letter language code for xx", LogLevel::Error));
    // An int matches no constructor, so the result is a null object rather than a locale with odd
    // contents.
    EXPECT_TRUE(JavaClass("java.util.Locale").New({3}).IsNull());
}

}  // namespace
