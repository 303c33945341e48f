/*
 * Exercises SafeFile's static calls against real files in the fixture's data folder and checks
 * what survives when a save is interrupted, refused or raced. The states a crash would leave are
 * built by hand: raw bytes go under the main, .bak or .tmp- name without passing through SafeFile,
 * and then the next Read or Write has to cope with them. Results are judged three ways: by the
 * copy that Read or ReadBackup returns, by stray names left in the folder, and by the lines
 * captured in the log. Most tests write twice first, because a backup exists from the second Write
 * on.
 */
#include "platform/engine/SafeFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "tests/support/WorldFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::SafeFile;

// The tests count on a data folder that starts without their files: several reuse save.json or
// prefs.json, and the first one expects no backup after a single Write.
class SafeFileTest : public testsupport::WorldFixture {
protected:
    std::string PathOf(const std::string& name) { return (fs::path(DataDir()) / name).string(); }

    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // next call reads them. An existing file is truncated in place and gets no backup. The parent
    // folder must already exist, since a failed open is not reported.
    static void WriteRaw(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A missing file yields an empty string, the same as an empty file, so callers compare the
    // result with non-empty text.
    static std::string ReadRaw(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Names in the folder other than the main file and its backup.
    std::vector<std::string> Leftovers(const std::string& name) {
        // Looks at the top level of the data folder and not into subfolders. The order of
        // directory entries is unspecified, so a test that expects more than one name would have
        // to sort the result first.
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(DataDir())) {
            auto n = e.path().filename().string();
            // A log file in the same folder is skipped too, otherwise each emptiness check would
            // trip over it.
            if (n != name && n != name + ".bak" && n != "keyrun.log") out.push_back(n);
        }
        return out;
    }
};

TEST_F(SafeFileTest, WriteReplacesContentAndKeepsThePreviousAsBackup) {
    const auto path = PathOf("save.json");
    // The explicit length of 4 keeps the embedded zero byte; built from the literal alone, the
    // string would stop there and hold just "a". The bytes a, 0, b, 0xff show that content is
    // stored as binary and not as text.
    std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(SafeFile::Write(path, "first"));
    // The first Write has no earlier content to save, so there is no backup yet. After the third
    // one the backup holds "second" and not "first": it goes one write back and no further.
    EXPECT_EQ(SafeFile::ReadBackup(path), std::nullopt);
    ASSERT_TRUE(SafeFile::Write(path, "second"));
    ASSERT_TRUE(SafeFile::Write(path, binary));

    EXPECT_EQ(SafeFile::Read(path), binary);
    EXPECT_EQ(SafeFile::ReadBackup(path), "second");
    EXPECT_TRUE(Leftovers("save.json").empty());
}

TEST_F(SafeFileTest, WriteCreatesMissingFoldersAndEmptyFiles) {
    // Neither cache nor cache/tiles exists at this point, so Write has to create both levels.
    const auto path = PathOf("cache/tiles/12.json");
    ASSERT_TRUE(SafeFile::Write(path, ""));
    // An empty file reads as an optional that holds "", which callers can tell apart from the
    // nullopt of a missing file.
    EXPECT_EQ(SafeFile::Read(path), "");
    EXPECT_TRUE(SafeFile::Exists(path));
}

TEST_F(SafeFileTest, ReadFallsBackToTheBackupWhenTheMainFileIsMissing) {
    const auto path = PathOf("save.json");
    ASSERT_TRUE(SafeFile::Write(path, "old"));
    ASSERT_TRUE(SafeFile::Write(path, "new"));
    // After two writes the main file holds "new" and the backup "old". With the main one gone,
    // Exists still says yes because the backup counts, and Read returns content that is one write
    // behind.
    fs::remove(path);

    EXPECT_TRUE(SafeFile::Exists(path));
    EXPECT_EQ(SafeFile::Read(path), "old");
    EXPECT_EQ(SafeFile::Read(PathOf("never-written")), std::nullopt);
    EXPECT_FALSE(SafeFile::Exists(PathOf("never-written")));
    EXPECT_FALSE(LogLines().Contains("never-written")) << "a missing file is not an error";
}

// A crash after the temporary file was written but before the rename leaves it behind: the old content
// stays what readers see, and the next write clears the leftover.
TEST_F(SafeFileTest, CrashBeforeRenameKeepsTheOldContentReadable) {
    const auto path = PathOf("prefs.json");
    ASSERT_TRUE(SafeFile::Write(path, "v1"));
    ASSERT_TRUE(SafeFile::Write(path, "v2"));
    // Write did not create this leftover itself, so it can find it just by its name: the path
    // followed by .tmp- and a suffix.
    WriteRaw(path + ".tmp-99999999-1", "v3 half writ");

    EXPECT_EQ(SafeFile::Read(path), "v2");

    ASSERT_TRUE(SafeFile::Write(path, "v3"));
    EXPECT_EQ(SafeFile::Read(path), "v3");
    EXPECT_TRUE(Leftovers("prefs.json").empty());
}

// Without hard links the old file is moved to the backup first; a crash between that move and the rename
// leaves no main file, and readers get the backup.
TEST_F(SafeFileTest, CrashBetweenBackupAndRenameReadsTheBackup) {
    const auto path = PathOf("prefs.json");
    ASSERT_TRUE(SafeFile::Write(path, "v1"));
    // A single Write left no backup, so this rename makes one and removes the main file in the
    // same step. The newer "v2" in the temporary file must be ignored, even though it looks
    // complete, because readers cannot know whether such a file was finished.
    fs::rename(path, path + ".bak");
    WriteRaw(path + ".tmp-99999999-2", "v2");

    EXPECT_EQ(SafeFile::Read(path), "v1");
}

// A stop between the backup's link and the new file's rename leaves the backup a hard link of the
// file itself; the next write renames a second link onto it, which moves nothing.
TEST_F(SafeFileTest, StopBetweenTheTwoRenamesLeavesNoStrayFileAtTheNextWrite) {
    const auto path = PathOf("prefs.json");
    ASSERT_TRUE(SafeFile::Write(path, "v1"));
    ASSERT_TRUE(SafeFile::Write(path, "v2"));
    fs::remove(path + ".bak");
    // Both names now stand for one file holding "v2". POSIX rename does nothing and reports
    // success when source and target are links to the same file, so a second link made for the
    // backup would keep its temporary name unless Write removes it. The Leftovers check below
    // catches that stray.
    fs::create_hard_link(path, path + ".bak");

    ASSERT_TRUE(SafeFile::Write(path, "v3"));
    EXPECT_EQ(SafeFile::Read(path), "v3");
    EXPECT_EQ(SafeFile::ReadBackup(path), "v2");
    EXPECT_TRUE(Leftovers("prefs.json").empty());
}

TEST_F(SafeFileTest, UnwritableFolderFailsWithAnErrorLine) {
    const auto blocker = PathOf("notafolder");
    // A plain file stands where the parent folder should be, so creating the folder fails for any
    // user. Taking away write permission would not do, since root ignores it.
    WriteRaw(blocker, "x");
    const auto path = blocker + "/save.json";

    EXPECT_FALSE(SafeFile::Write(path, "data"));
    EXPECT_TRUE(LogLines().Contains("SafeFile: cannot write " + path, engine::LogLevel::Error));
    EXPECT_EQ(SafeFile::Read(path), std::nullopt);
}

TEST_F(SafeFileTest, PathThatIsAFolderFails) {
    const auto path = PathOf("folder");
    // A folder in the file's place has to be refused and left standing. Read returns nullopt as
    // for a missing file, but here it also logs an error, because something is there that cannot
    // be read.
    fs::create_directory(path);
    EXPECT_FALSE(SafeFile::Write(path, "data"));
    EXPECT_EQ(SafeFile::Read(path), std::nullopt);
    EXPECT_TRUE(LogLines().Contains("SafeFile: cannot read " + path, engine::LogLevel::Error));
    EXPECT_TRUE(fs::is_directory(path));
}

// A file-size limit makes write() fail part way, as a full disk does.
TEST_F(SafeFileTest, FullDiskLeavesTheOldFileAndNoTemporaryFile) {
    const auto path = PathOf("profile.json");
    ASSERT_TRUE(SafeFile::Write(path, "old profile"));
    // The second write gives main file and backup different contents, so the checks at the end can
    // tell whether either of them moved.
    ASSERT_TRUE(SafeFile::Write(path, "good profile"));

    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
    // write fail with an error code that SafeFile can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    // Just the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards without special rights.
    tight.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    // 100000 bytes against a limit of 1000, so the write breaks off early. The result is kept and
    // checked later because the limit and the signal setting hold for the whole process, log and
    // test output included, and must be restored first.
    bool written = SafeFile::Write(path, std::string(100000, 'x'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_TRUE(LogLines().Contains("SafeFile: cannot write " + path, engine::LogLevel::Error));
    EXPECT_EQ(SafeFile::Read(path), "good profile");
    // A failed write must not shift the backup either. Had the old main file been moved there
    // before the new bytes were complete, "good profile" would have pushed out "old profile".
    EXPECT_EQ(SafeFile::ReadBackup(path), "old profile");
    EXPECT_TRUE(Leftovers("profile.json").empty());
}

TEST_F(SafeFileTest, KeepAsideRenamesWithoutDeletingAndReadGetsTheBackup) {
    const auto path = PathOf("game.json");
    ASSERT_TRUE(SafeFile::Write(path, "good"));
    // This write turns "good" into the backup, which is what Read falls back to once the broken
    // main file has been moved away.
    ASSERT_TRUE(SafeFile::Write(path, "{broken"));

    auto aside = SafeFile::KeepAside(path);
    ASSERT_TRUE(aside.has_value());
    // The fixture's clock starts at 2026-12-27 00:00:00 UTC.
    EXPECT_EQ(*aside, path + ".damaged-20261227-000000");
    EXPECT_EQ(ReadRaw(*aside), "{broken");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(SafeFile::Read(path), "good");
    EXPECT_TRUE(LogLines().Contains("kept damaged file", engine::LogLevel::Warning));

    // A second damaged file in the same second gets its own name.
    WriteRaw(path, "{broken again");
    auto second = SafeFile::KeepAside(path);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, path + ".damaged-20261227-000000-2");
    // A rename onto an existing name replaces that file silently on POSIX, so without the -2
    // ending the second call would have destroyed the first damaged copy.
    EXPECT_EQ(ReadRaw(*aside), "{broken");

    // With no main file there is nothing to rename, and the empty result tells the caller so.
    EXPECT_EQ(SafeFile::KeepAside(PathOf("missing.json")), std::nullopt);
}

TEST_F(SafeFileTest, DeleteRemovesFileBackupAndLeftovers) {
    const auto path = PathOf("queue.json");
    ASSERT_TRUE(SafeFile::Write(path, "a"));
    ASSERT_TRUE(SafeFile::Write(path, "b"));
    WriteRaw(path + ".tmp-99999999-7", "c");
    // A bystander with another name, which shows that Delete picks its files by the given path and
    // does not empty the folder.
    WriteRaw(PathOf("other.json"), "keep");

    EXPECT_TRUE(SafeFile::Delete(path));
    EXPECT_FALSE(SafeFile::Exists(path));
    EXPECT_EQ(SafeFile::Read(path), std::nullopt);
    // Leftovers skips queue.json and its backup by design, so their removal is proved by the
    // Exists check above and this line covers the temporary file.
    EXPECT_EQ(Leftovers("queue.json"), std::vector<std::string>{"other.json"});
    EXPECT_TRUE(SafeFile::Delete(path)) << "deleting nothing succeeds";
}

TEST_F(SafeFileTest, ConcurrentWritersNeverTearTheFile) {
    const auto path = PathOf("shared.json");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop changes it while the threads run. path is
        // captured by reference, which holds because the threads are joined before it goes out of
        // scope.
        threads.emplace_back([&, t] {
            // Each writer repeats one letter, 'a' to 'h', at the same length, so a file mixed from
            // two writers would show as a second letter.
            std::string body(4096, static_cast<char>('a' + t));
            for (int i = 0; i < 10; ++i) EXPECT_TRUE(SafeFile::Write(path, body));
        });
    }
    for (auto& th : threads) th.join();

    auto content = SafeFile::Read(path);
    ASSERT_TRUE(content.has_value());
    ASSERT_EQ(content->size(), 4096u);
    // Searches for a character that differs from the first one; npos means that all 4096 bytes
    // came from one writer. The size check above has to come first, as it makes index 0 valid.
    EXPECT_EQ(content->find_first_not_of((*content)[0]), std::string::npos);
    EXPECT_TRUE(Leftovers("shared.json").empty());
}

}  // namespace

namespace {

// Which copies ReadStored takes, what it keeps aside and the one line it logs, for each state of the two
// copies. "good" passes the check, anything else is damaged; an empty entry is a missing copy.
TEST_F(SafeFileTest, ReadStoredTakesTheFirstUsableCopyKeepsTheOthersAsideAndLogsOneLine) {
    // A row sets up the two copies and states what must follow. nullptr and "" differ for the
    // copies: the first creates no file, the second creates an empty one, which counts as damaged.
    struct Case {
        const char* name;
        const char* main;    // nullptr: no main file
        const char* backup;  // nullptr: no backup
        SafeFile::Stored result;
        const char* read;
        size_t keptAside;
        const char* line;  // the text of the one error line, nullptr for none
    };
    // A good main file ends the search, so a junk backup beside it is neither moved nor logged.
    // Otherwise each damaged copy that was looked at is kept aside: junk plus an empty backup
    // gives 2, a missing main file plus junk gives 1. A missing copy is no damage, so falling back
    // from it to a good backup logs no complaint.
    const std::vector<Case> cases = {
        {"only the main file", "good main", nullptr, SafeFile::Stored::Main, "good main", 0, nullptr},
        {"main good, backup damaged", "good main", "junk", SafeFile::Stored::Main, "good main", 0, nullptr},
        {"main damaged", "junk", "good old", SafeFile::Stored::Backup, "good old", 1,
         "read the copy before the last save"},
        {"main missing (a crash between renames)", nullptr, "good old", SafeFile::Stored::Backup, "good old",
         0, nullptr},
        {"main empty", "", "good old", SafeFile::Stored::Backup, "good old", 1, "is damaged (empty)"},
        {"both damaged", "junk", "", SafeFile::Stored::Lost, "", 2, "; starting anew"},
        {"main missing, backup damaged", nullptr, "junk", SafeFile::Stored::Lost, "", 1, "; starting anew"},
        {"neither", nullptr, nullptr, SafeFile::Stored::Missing, "", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so files kept aside by the previous case would otherwise be
        // counted again.
        for (auto& e : fs::directory_iterator(DataDir())) fs::remove(e.path());
        const auto path = PathOf("store.json");
        if (c.main) WriteRaw(path, c.main);
        if (c.backup) WriteRaw(SafeFile::BackupPath(path), c.backup);
        // Cleared after the setup, so the entries counted below come from ReadStored alone.
        LogLines().Clear();
        std::string read;
        auto result = SafeFile::ReadStored(
            path, "Store",
            [&read](const std::string& bytes, std::string& why) {
                // rfind with start position 0 can match just at the beginning, which makes this a
                // prefix test.
                if (bytes.rfind("good", 0) != 0) {
                    // The second reason carries a raw 0xa7 byte and a newline. ReadStored has to
                    // strip or replace them, because the check on the entries below allows neither
                    // in a log line.
                    why = bytes.empty() ? "empty" : "not good: \xa7\n";
                    return false;
                }
                // Stored on success alone, so read stays empty for Lost and Missing, as the table
                // expects.
                read = bytes;
                return true;
            },
            "starting anew");
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(read, c.read);
        size_t aside = 0;
        for (auto& e : fs::directory_iterator(DataDir()))
            aside += e.path().filename().string().find(".damaged-") != std::string::npos;
        EXPECT_EQ(aside, c.keptAside);
        const auto entries = LogLines().Entries();
        // Counts warnings and errors together, so two damaged copies still have to share a single
        // line.
        size_t complaints = 0;
        for (const auto& e : entries) complaints += e.level >= engine::LogLevel::Warning;
        EXPECT_EQ(complaints, c.line ? 1u : 0u);
        for (const auto& e : entries)
            EXPECT_EQ(e.message.find_first_of("\xa7\n"), std::string::npos) << "a plain line: " << e.message;
        if (c.line) {
            EXPECT_TRUE(LogLines().Contains("Store: " + path, engine::LogLevel::Error));
            EXPECT_TRUE(LogLines().Contains(c.line, engine::LogLevel::Error));
        }
    }
}

TEST_F(SafeFileTest, WriteWithBackupKeepsASecondCopyFromTheFirstWrite) {
    const auto path = PathOf("id");
    // Unlike a first Write, which leaves no backup, this call puts the same bytes under both names
    // at once.
    ASSERT_TRUE(SafeFile::WriteWithBackup(path, "abc"));
    EXPECT_EQ(ReadRaw(path), "abc");
    EXPECT_EQ(ReadRaw(SafeFile::BackupPath(path)), "abc");
    EXPECT_TRUE(SafeFile::HasBackup(path));
    EXPECT_TRUE(Leftovers("id").empty());
}

}  // namespace
