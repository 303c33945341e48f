/*
 * Exercises FileUtilities on real files in the fixture's data folder: records as JSON, texts with
 * and without a password, raw bytes, deletion and file names. The tests save or load through
 * FileUtilities and use Raw and WriteRaw to see or damage what lies on disk behind its back.
 * Several of them depend on the copy that a save leaves beside the file, which a read falls back
 * on once the file itself turns out to be damaged. Failures are judged by the returned value
 * together with the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/foundation/FileUtilities.h"
#include "platform/engine/SafeFile.h"
#include "tests/support/WorldFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;

// The defaults are deliberately unlike empty values: a member that the text lacks must come back
// as "untitled" or 7, which a zeroed record could not show.
struct Song {
    std::string title = "untitled";
    int plays = 7;
    std::vector<float> speeds;
    std::map<std::string, int> byDay;  // maps are not written
    // One member list serves both directions: the visitor passed in decides whether a field is
    // written or read, and the order of the calls is the order of the JSON members.
    template <class V>
    void Fields(V& v) {
        v("title", title);
        v("plays", plays);
        v("speeds", speeds);
        v("byDay", byDay);
    }
};

class FileUtilitiesTest : public testsupport::WorldFixture {
protected:
    std::string Raw(const std::string& name) {
        std::ifstream in(DataDir() + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Replaces the file without going through FileUtilities, so an existing backup keeps its old
    // content. The temporary stream closes at the end of the statement, which puts the bytes in
    // the file before the next read.
    void WriteRaw(const std::string& name, const std::string& bytes) {
        std::ofstream(DataDir() + "/" + name, std::ios::binary) << bytes;
    }
    // Files in the data folder whose names begin with the text.
    std::vector<std::string> FilesStartingWith(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(DataDir())) {
            std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) out.push_back(name);
        }
        return out;
    }
    // The title, plays and speeds all differ from the defaults, so a field that was never read
    // back can't pass unnoticed. The map has an entry so that its absence from the JSON proves it
    // was skipped, not merely empty.
    Song Sample() {
        Song s;
        s.title = "Für Elise";
        s.plays = 42;
        s.speeds = {1.0f, 1.25f};
        s.byDay = {{"mon", 1}};
        return s;
    }
};

TEST_F(FileUtilitiesTest, RecordsWithoutPasswordArePlainUtf8JsonAndReadBackFieldByField) {
    auto path = FileUtilities::SerializeObjectToFile(Sample(), "song", "");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, DataDir() + "/song");
    EXPECT_EQ(Raw("song"), R"({"title":"Für Elise","plays":42,"speeds":[1.0,1.25]})");

    auto back = FileUtilities::DeserializeObjectFromFile<Song>("song", "");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title, "Für Elise");
    EXPECT_EQ(back->plays, 42);
    EXPECT_EQ(back->speeds, (std::vector<float>{1.0f, 1.25f}));
    EXPECT_TRUE(back->byDay.empty());
}

TEST_F(FileUtilitiesTest, AMemberMissingFromTheTextKeepsTheRecordsDefault) {
    WriteRaw("old", R"({"title":"Ode","unknown":true})");
    auto back = FileUtilities::DeserializeObjectFromFile<Song>("old", "");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title, "Ode");
    EXPECT_EQ(back->plays, 7);
}

TEST_F(FileUtilitiesTest, RecordsWithPasswordReadBackOnlyWithThatPassword) {
    ASSERT_TRUE(FileUtilities::SerializeObjectToFile(Sample(), "friends", "p4ss"));
    std::string stored = Raw("friends");
    // Together these two checks show that the title is not readable in the file and that the
    // cipher is stored as Base64 text without line breaks.
    EXPECT_EQ(stored.find("Elise"), std::string::npos);
    EXPECT_EQ(stored.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    // The vector comes from password and salt: the same text gives the same file.
    ASSERT_TRUE(FileUtilities::SerializeObjectToFile(Sample(), "friends", "p4ss"));
    EXPECT_EQ(Raw("friends"), stored);

    auto back = FileUtilities::DeserializeObjectFromFile<Song>("friends", "p4ss");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title, "Für Elise");

    EXPECT_EQ(FileUtilities::DeserializeObjectFromFile<Song>("friends", "other"), nullptr);
    // One line: the file, why, where it went.
    EXPECT_TRUE(LogLines().Contains("Can't decrypt file friends", LogLevel::Error));
    EXPECT_EQ(LogLines().Count("friends"), 1u);
}

TEST_F(FileUtilitiesTest, ADamagedRecordFileIsKeptAsideAndTheCopyBeforeTheLastWriteIsUsed) {
    Song first = Sample();
    first.plays = 1;
    ASSERT_TRUE(FileUtilities::SerializeObjectToFile(first, "state", ""));
    ASSERT_TRUE(FileUtilities::SerializeObjectToFile(Sample(), "state", ""));
    // At this point the file holds the second save with 42 plays and the backup the first with 1.
    // Tearing the file loses the 42, so the read below must answer 1.
    WriteRaw("state", "{\"title\":\"torn");

    auto back = FileUtilities::DeserializeObjectFromFile<Song>("state", "");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->plays, 1);
    auto aside = FilesStartingWith("state.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Raw(aside[0]), "{\"title\":\"torn");
    EXPECT_TRUE(LogLines().Contains("state is damaged (not a JSON object), kept aside as " + DataDir() + "/" +
                                        aside[0] + "; read the copy before the last save",
                                    LogLevel::Error));
    // The damage, the new name and the use of the backup share a single log line, so a second
    // message naming the file would fail here.
    EXPECT_EQ(LogLines().Count("state"), 1u);
}

TEST_F(FileUtilitiesTest, ARecordSavedOnceAlreadyHasABackupThatServesWhenTheFileIsDamaged) {
    ASSERT_TRUE(FileUtilities::SerializeObjectToFile(Sample(), "profile", "p4ss"));
    const std::string stored = Raw("profile");
    // After a first save there is no earlier version, so the backup equals the file itself and
    // nothing is lost when the file is damaged.
    EXPECT_EQ(Raw("profile.bak"), stored);
    WriteRaw("profile", stored.substr(0, stored.size() / 2));  // damaged in place
    auto back = FileUtilities::DeserializeObjectFromFile<Song>("profile", "p4ss");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title, "Für Elise");
    EXPECT_EQ(FilesStartingWith("profile.damaged-").size(), 1u);
}

TEST_F(FileUtilitiesTest, WhenNothingGoodIsLeftTheReaderAnswersNothingAndTheNextReadFindsNoFile) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* password;
    };
    const Case cases[] = {
        {"not JSON", "\x01\x02garbage", ""},
        {"a JSON array", "[1,2]", ""},
        {"not Base64", "%%%not base64%%%", "p4ss"},
        {"Base64 of no cipher", "AAAA", "p4ss"},
    };
    for (const auto& c : cases) {
        // Writing directly leaves no backup, so the reader has nothing to fall back on. The first
        // read moves the file aside, which is why the second one reports a missing file and not
        // damage.
        WriteRaw("broken", c.bytes);
        EXPECT_EQ(FileUtilities::DeserializeObjectFromFile<Song>("broken", c.password), nullptr) << c.name;
        EXPECT_FALSE(FileUtilities::IsFileExist("broken")) << c.name;
        LogLines().Clear();
        EXPECT_EQ(FileUtilities::DeserializeObjectFromFile<Song>("broken", c.password), nullptr) << c.name;
        EXPECT_TRUE(LogLines().Contains("broken not exist, returning null", LogLevel::Info)) << c.name;
    }
    // The four rows reuse one name, possibly within the same moment, so the names given to the
    // damaged files must differ or one would replace another.
    EXPECT_EQ(FilesStartingWith("broken.damaged-").size(), 4u);
}

TEST_F(FileUtilitiesTest, TextsWithPasswordRoundTripAndTheCipherOfTheEmptyTextReadsAsNothing) {
    ASSERT_TRUE(FileUtilities::SaveFileWithPassword("Xin chào", "db", "k"));
    EXPECT_EQ(FileUtilities::LoadFileWithPassword("db", "k"), "Xin chào");
    ASSERT_TRUE(FileUtilities::SaveFileWithPassword("", "db", "k"));
    // A caller can't tell a stored empty text from a missing file by this result alone;
    // IsFileExist makes the difference.
    EXPECT_FALSE(FileUtilities::LoadFileWithPassword("db", "k"));
    EXPECT_TRUE(FileUtilities::IsFileExist("db"));  // not damaged, so not kept aside

    ASSERT_TRUE(FileUtilities::SaveFileWithPassword("plain", "txt", ""));
    EXPECT_EQ(Raw("txt"), "plain");
    EXPECT_EQ(FileUtilities::LoadFileWithPassword("txt", ""), "plain");
    EXPECT_FALSE(FileUtilities::LoadFileWithPassword("missing", "k"));
    EXPECT_FALSE(FileUtilities::LoadFileWithPassword("txt", "k"));
}

TEST_F(FileUtilitiesTest, SaveFileCreatesMissingFoldersAndEmptyOrEscapingPathsMeanNoFile) {
    auto path = FileUtilities::SaveFile("bytes", "cache/songs/12.bytes");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, DataDir() + "/cache/songs/12.bytes");
    EXPECT_EQ(FileUtilities::LoadFile("cache/songs/12.bytes"), "bytes");
    // With true as second argument the name is taken as a full path, such as the one SaveFile
    // returned, and is not joined to the data folder.
    EXPECT_EQ(FileUtilities::LoadFile(*path, true), "bytes");

    EXPECT_FALSE(FileUtilities::SaveFile("x", ""));
    EXPECT_FALSE(FileUtilities::IsFileExist(""));
    EXPECT_FALSE(FileUtilities::LoadFile(""));
    // The second name starts inside the folder, but its first ".." only cancels "a" and the next
    // one climbs out, so looking at the beginning of a name is not enough.
    for (const char* name : {"../outside", "a/../../outside", "/tmp/keyrun-absolute"}) {
        EXPECT_EQ(FileUtilities::GetWritablePath(name), "") << name;
        EXPECT_FALSE(FileUtilities::SaveFile("x", name)) << name;
    }
    // The disk is checked as well as the answers, since a refusal reported after the file was
    // written would still do harm.
    EXPECT_FALSE(fs::exists(fs::path(DataDir()).parent_path() / "outside"));
    EXPECT_FALSE(fs::exists("/tmp/keyrun-absolute"));
    EXPECT_TRUE(LogLines().Contains("refused a file name outside the data folder", LogLevel::Error));
    // ".." inside a name part is an ordinary name.
    EXPECT_TRUE(FileUtilities::SaveFile("x", "a..b"));
}

TEST_F(FileUtilitiesTest, DeleteFileAlsoRemovesTheCopyBeforeTheLastWrite) {
    ASSERT_TRUE(FileUtilities::SaveFile("one", "f"));
    // The second save makes sure that an older copy exists. If DeleteFile left it behind, LoadFile
    // could bring the deleted content back.
    ASSERT_TRUE(FileUtilities::SaveFile("two", "f"));
    FileUtilities::DeleteFile("f");
    EXPECT_FALSE(FileUtilities::IsFileExist("f"));
    EXPECT_FALSE(FileUtilities::LoadFile("f"));
    FileUtilities::DeleteFile("f");  // a missing file is nothing to do
}

TEST_F(FileUtilitiesTest, TextsAreReadAsRecordsOrGiveNothing) {
    auto song = FileUtilities::DeserializeObjectFromText<Song>(R"({"plays":3})");
    ASSERT_TRUE(song);
    EXPECT_EQ(song->plays, 3);
    EXPECT_EQ(song->title, "untitled");

    EXPECT_EQ(FileUtilities::DeserializeObjectFromText<Song>(""), nullptr);
    EXPECT_TRUE(LogLines().Contains("Trying to de-serialize object from empty text T_T, wtf man?",
                                    LogLevel::Warning));
    EXPECT_EQ(FileUtilities::DeserializeObjectFromText<Song>("{\"plays\":"), nullptr);
    // A null record is refused before anything is written, so no file appears that a later read
    // would have to interpret.
    EXPECT_EQ(FileUtilities::SerializeObjectToFile(std::shared_ptr<Song>(), "none", ""), std::nullopt);
    EXPECT_FALSE(FileUtilities::IsFileExist("none"));
}

TEST_F(FileUtilitiesTest, FileNamesAreSanitized) {
    struct Case {
        std::string in, out;
    };
    // A run of slashes, or of dots at the end, shrinks to one underscore, even when mixed: "x/..."
    // gives "x_". Dots further inside stay, which keeps extensions intact. The length 8 carries
    // the zero byte into the string, and Vietnamese letters lose their marks.
    const Case cases[] = {
        {"track...", "track_"},
        {"a/b", "a_b"},
        {"a//b..", "a_b_"},
        {"x/...", "x_"},
        {"v1.2.mid", "v1.2.mid"},
        {std::string("nul\0here", 8), "nul_here"},
        {"Bài hát.mid", "Bai hat.mid"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileUtilities::SanitizeFileName(c.in), c.out) << c.in;
    // Addresses are compared, not contents: both names must mean the same object, and an equal
    // copy would fail.
    EXPECT_EQ(&FileUtilities::VietnameseSigns, &StringExtensions::VietnameseSigns);
}

}  // namespace
