/*
 * Writes and reads real files in the fixture's data folder and checks both the bytes on disk and
 * what the file helper returns for them. Files are also written and read behind the helper's back,
 * which shows whether a text was enciphered, decoded or left alone. Failures are observed in three
 * places: the return value or exception, the error log, and a recording alert view that stands in
 * for the user's dialog. The remaining cases cover path joining, names that leave their folder,
 * and the guard on clearing the documents folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/AES.h"
#include "framework/AlertViewHelper.h"
#include "framework/EnvironmentVariables.h"
#include "framework/FileHelper.h"
#include "framework/GlobalContext.h"
#include "framework/Paths.h"
#include "platform/engine/Paths.h"
#include "tests/support/WorldFixture.h"

using Vantor::FileHelper;
namespace fs = std::filesystem;

namespace {

// Keeps the texts of each alert and drops both button callbacks, so no alert is ever answered and
// a test can count how many were shown.
struct RecordingAlert : Vantor::IAlertView {
    struct Shown {
        std::string title, message, accept, cancel;
    };
    std::vector<Shown> shown;
    void ShowAlertView(const std::string& title, const std::string& message, const std::string& accept,
                       AlertCallback, const std::string& cancel, AlertCallback) override {
        shown.push_back({title, message, accept, cancel});
    }
};

class FileHelperTest : public testsupport::WorldFixture {
protected:
    // The environment supplies the cipher key that enciphered saves need. The alert view is handed
    // over as a plain address, so alert_ has to stay alive for as long as a save may still report
    // a failure.
    void SetUp() override {
        WorldFixture::SetUp();
        auto env = std::make_shared<Vantor::EnvironmentVariables>();
        env->stringCipherKey = "0123456789abcdefghijklmnopqrstuv";
        Vantor::GlobalContext::SetEnvironment(env);
        dir_ = Vantor::Paths::DocumentsDirectory();
        Vantor::AlertViewHelper::Instance()->SetAlertViewAdapter(&alert_);
    }
    // Reads the bytes without any decoding or deciphering. A missing file also comes back as an
    // empty string, so a test that must tell the two apart has to ask LoadFile or the file system.
    std::string Raw(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteRaw(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    bool ErrorLogged(const std::string& text) { return LogLines().Contains(text, engine::LogLevel::Error); }
    std::string dir_;
    RecordingAlert alert_;
};

}  // namespace

TEST_F(FileHelperTest, CombineFollowsThePathRules) {
    using Vantor::Paths;
    EXPECT_EQ(Paths::Combine("/data", "saveData"), "/data/saveData");
    EXPECT_EQ(Paths::Combine("/data/", "saveData"), "/data/saveData");
    EXPECT_EQ(Paths::Combine("", "saveData"), "saveData");
    EXPECT_EQ(Paths::Combine("/data", ""), "/data");
    EXPECT_EQ(Paths::Combine("/data", "/abs/file"), "/abs/file");
}

TEST_F(FileHelperTest, FoldersLiveUnderThePersistentDataFolder) {
    EXPECT_EQ(fs::path(dir_), fs::path(DataDir()));
    EXPECT_EQ(fs::path(Vantor::Paths::FlightCacheDirectory()), fs::path(DataDir()) / "flight");
    EXPECT_EQ(Vantor::Paths::RootDirectory(), engine::Paths::PersistentDataPath());
    // Every access makes the documents folder again when it was deleted meanwhile.
    fs::remove_all(DataDir());
    ASSERT_FALSE(fs::exists(DataDir()));
    Vantor::Paths::DocumentsDirectory();
    EXPECT_TRUE(fs::is_directory(DataDir()));
}

TEST_F(FileHelperTest, PlainAndEncipheredTextsRoundTrip) {
    const std::string text = "{\"name\":\"caf\xC3\xA9\"}";
    ASSERT_TRUE(FileHelper::SaveFile(dir_, "plain", text, false));
    EXPECT_EQ(Raw(dir_ + "/plain"), text);  // UTF-8, no byte-order mark
    EXPECT_EQ(FileHelper::LoadFile(dir_, "plain", false), text);

    ASSERT_TRUE(FileHelper::SaveFile(dir_, "secret", text, true));
    // Comparing with a second Encrypt call works because the same text under the same key gives
    // the same cipher text.
    EXPECT_EQ(Raw(dir_ + "/secret"), Vantor::AES::Encrypt(text));
    EXPECT_EQ(FileHelper::LoadFile(dir_, "secret", true), text);
    // Read without deciphering it is the Base64 text.
    EXPECT_TRUE(Vantor::AES::IsBase64String(*FileHelper::LoadFile(dir_, "secret", false)));
    EXPECT_FALSE(ErrorLogged("> "));
}

TEST_F(FileHelperTest, MissingEmptyAndNoneContent) {
    EXPECT_EQ(FileHelper::LoadFile(dir_, "missing", false), std::nullopt);
    EXPECT_EQ(FileHelper::LoadFile(dir_, "missing", true), std::nullopt);
    EXPECT_EQ(FileHelper::LoadFile("", "", false), std::nullopt);

    // No content makes a file of zero bytes even with enciphering asked for. Loading it gives an
    // empty string, while a file that is not there gives nullopt, so callers can tell the two
    // apart.
    ASSERT_TRUE(FileHelper::SaveFile(dir_, "empty", std::nullopt, true));
    EXPECT_EQ(Raw(dir_ + "/empty"), "");
    EXPECT_EQ(FileHelper::LoadFile(dir_, "empty", true), "");  // not deciphered: no error line
    EXPECT_FALSE(ErrorLogged("Decrypt"));
}

TEST_F(FileHelperTest, SaveMakesMissingFoldersAndReplacesTheFile) {
    const std::string nested = dir_ + "/flight/deeper";
    ASSERT_TRUE(FileHelper::SaveFile(nested, "flight.txt", "first", false));
    ASSERT_TRUE(FileHelper::SaveFile(nested, "flight.txt", "second", false));
    EXPECT_EQ(FileHelper::LoadFile(nested, "flight.txt", false), "second");
    EXPECT_TRUE(FileHelper::IsFileExist(nested, "flight.txt"));
    FileHelper::DeleteFile(nested, "flight.txt");
    EXPECT_FALSE(FileHelper::IsFileExist(nested, "flight.txt"));
    EXPECT_EQ(FileHelper::LoadFile(nested, "flight.txt", false), std::nullopt);
    FileHelper::DeleteFile(nested, "flight.txt");  // deleting a missing file is fine
}

TEST_F(FileHelperTest, APlainFileReadWithDecipheringComesBackUnchanged) {
    // Braces and quotes are outside the Base64 alphabet, so this text cannot be cipher text and is
    // handed back as it is. The log line gives its length, 8 bytes, and leaves the content out.
    WriteRaw(dir_ + "/saveData", R"({"_a":3})");
    EXPECT_EQ(FileHelper::LoadFile(dir_, "saveData", true), R"({"_a":3})");
    EXPECT_TRUE(ErrorLogged("Encryption> Decrypt str: (8 bytes), Exception: "));
    EXPECT_FALSE(LogLines().Contains(R"({"_a":3})"));
}

TEST_F(FileHelperTest, ByteOrderMarksAreDetected) {
    WriteRaw(dir_ + "/utf8", "\xEF\xBB\xBFhello");
    EXPECT_EQ(FileHelper::LoadFile(dir_, "utf8", false), "hello");
    // The explicit length is needed because the zero bytes would otherwise end the literal. After
    // the mark FF FE come 68 00 and E9 00, that is h and U+00E9, which is C3 A9 in UTF-8.
    WriteRaw(dir_ + "/utf16le", std::string("\xFF\xFEh\0\xE9\0", 6));
    EXPECT_EQ(FileHelper::LoadFile(dir_, "utf16le", false), "h\xC3\xA9");
    // D83C and DFB9 combine to 0x10000 + 0x3C * 0x400 + 0x3B9 = U+1F3B9, four bytes in UTF-8.
    WriteRaw(dir_ + "/utf16be", std::string("\xFE\xFF\xD8\x3C\xDF\xB9", 6));  // one surrogate pair
    EXPECT_EQ(FileHelper::LoadFile(dir_, "utf16be", false), "\xF0\x9F\x8E\xB9");
    // This mark begins with the same FF FE as UTF-16, so the longer one has to be tested first.
    // Taken as UTF-16, the rest would decode to a zero character, A and another zero character.
    WriteRaw(dir_ + "/utf32le", std::string("\xFF\xFE\0\0A\0\0\0", 8));
    EXPECT_EQ(FileHelper::LoadFile(dir_, "utf32le", false), "A");
}

TEST_F(FileHelperTest, AFailedWriteIsLoggedShownOnceAndKeepsTheOldFile) {
    // A regular file now holds the name that the next save needs as a folder, so that save fails
    // whatever the permissions are.
    ASSERT_TRUE(FileHelper::SaveFile(dir_, "blocked", "a file, not a folder", false));
    EXPECT_TRUE(alert_.shown.empty());
    EXPECT_FALSE(FileHelper::SaveFile(dir_ + "/blocked", "inside", "text", false));
    EXPECT_TRUE(ErrorLogged("File> SaveFile error "));
    ASSERT_EQ(alert_.shown.size(), 1u);
    EXPECT_EQ(alert_.shown[0].title, "Error");
    EXPECT_EQ(alert_.shown[0].message, "Cannot save data, please check your storage.");
    EXPECT_EQ(alert_.shown[0].accept, "OK");
    EXPECT_EQ(alert_.shown[0].cancel, "");
    EXPECT_EQ(FileHelper::LoadFile(dir_, "blocked", false), "a file, not a folder");
}

TEST_F(FileHelperTest, ATextThatCannotBeEncipheredIsNeverWrittenInTheClear) {
    ASSERT_TRUE(FileHelper::SaveFile(dir_, "secret", "first", true));
    const std::string before = Raw(dir_ + "/secret");
    // Each key is tried on a file that exists and on a new name: 2 keys times 2 saves give the 4
    // alerts counted below.
    for (const char* key : {"", "too short"}) {
        auto env = std::make_shared<Vantor::EnvironmentVariables>();
        env->stringCipherKey = key;
        Vantor::GlobalContext::SetEnvironment(env);
        EXPECT_FALSE(FileHelper::SaveFile(dir_, "secret", "device abc123", true)) << key;
        EXPECT_EQ(Raw(dir_ + "/secret"), before) << "the last enciphered copy stays";
        EXPECT_FALSE(FileHelper::SaveFile(dir_, "fresh", "device abc123", true)) << key;
        EXPECT_FALSE(fs::exists(dir_ + "/fresh")) << key;
    }
    EXPECT_TRUE(ErrorLogged("File> SaveFile error "));
    EXPECT_EQ(alert_.shown.size(), 4u) << "each failed write is shown, as other write failures are";
    EXPECT_FALSE(LogLines().Contains("abc123"));
    // Without the cipher the same text is written as it is.
    EXPECT_TRUE(FileHelper::SaveFile(dir_, "plain", "device abc123", false));
}

TEST_F(FileHelperTest, AFileThatCannotBeReadFailsTheReadWithALogLine) {
    // A folder where the file should be is no file: there is nothing to read.
    fs::create_directories(dir_ + "/folder");
    EXPECT_EQ(FileHelper::LoadFile(dir_, "folder", false), std::nullopt);
    // A file that exists but whose bytes cannot be read (a link to a file that fails every read).
    fs::create_symlink("/proc/self/mem", dir_ + "/saveData");
    // On Linux, reading this link from its start fails because nothing is mapped at address 0. The
    // exception keeps such a file apart from a missing one: nullopt would tell the caller that
    // there is no save at all.
    EXPECT_THROW(FileHelper::LoadFile(dir_, "saveData", true), Vantor::FileReadError);
    EXPECT_TRUE(ErrorLogged("File> LoadFile error cannot read "));
}

TEST_F(FileHelperTest, NamesThatLeaveTheFolderAreRefused) {
    fs::create_directories(dir_ + "/inner");
    // The first two names both resolve to escape beside inner, the second by way of a folder a.
    // The absolute one matters because Combine lets an absolute second part replace the folder.
    for (const char* name : {"../escape", "a/../../escape", "/tmp/abs"}) {
        // Cleared for each name, so a line left by the name before cannot satisfy the check.
        LogLines().Clear();
        EXPECT_FALSE(FileHelper::SaveFile(dir_ + "/inner", name, "x", false)) << name;
        EXPECT_TRUE(ErrorLogged("SaveFile error invalid file name")) << name;
        EXPECT_EQ(FileHelper::LoadFile(dir_ + "/inner", name, false), std::nullopt) << name;
    }
    EXPECT_FALSE(fs::exists(dir_ + "/escape"));
}

TEST_F(FileHelperTest, ClearDocumentFolderDeletesItButNeverTheHomeFolder) {
    FileHelper::SaveFile(dir_, "one", "1", false);
    FileHelper::ClearDocumentFolder();
    EXPECT_FALSE(fs::exists(fs::path(DataDir()) / "one"));

    // A data folder set to the home folder is kept (a stand-in home, in case the guard were wrong).
    std::string fakeHome = engine::Paths::MakeTempFolder("keyrun-home");
    const char* oldHome = std::getenv("HOME");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", fakeHome.c_str(), 1);
    engine::Paths::SetPersistentDataPath(fakeHome);
    std::ofstream(fakeHome + "/keep") << "x";
    FileHelper::ClearDocumentFolder();
    EXPECT_TRUE(fs::exists(fakeHome + "/keep"));
    EXPECT_TRUE(ErrorLogged("ClearDocumentFolder refused"));
    // HOME belongs to the whole process, so it is put back for later tests, or removed if it was
    // not set. The checks above are EXPECTs, which carry on after a failure, so this part is still
    // reached.
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
    fs::remove_all(fakeHome);
}
