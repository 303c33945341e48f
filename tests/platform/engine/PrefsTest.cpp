/*
 * Checks a store of int, float and string settings that lives in memory and is written to a JSON
 * file, either when a frame with changes ends or at once through Save(). The usual path is to set
 * values, run a frame or save, call Reload() to drop the memory, and read again, so that the
 * answer can only come from disk. The store reads its file on first use, which lets other tests
 * plant damaged or odd files with WriteRaw() before the first Get call. All helpers work in the
 * fixture's data folder, which outlives a reload.
 */
#include "platform/engine/Prefs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "platform/engine/SafeFile.h"
#include "tests/support/WorldFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Prefs;

class PrefsTest : public testsupport::WorldFixture {
protected:
    std::string FileOf(const std::string& name = "prefs.json") { return (fs::path(DataDir()) / name).string(); }

    // Drops the in-memory store as a restart of the game would; the data folder stays.
    void Reload() {
        // The reset discards changes not yet written, so a caller must run a frame or Save() first
        // to keep them. The folder has to be set again before the next read, because that read
        // loads the file.
        engine::ResetWorld();
        engine::Paths::SetPersistentDataPath(DataDir());
    }
    static void WriteRaw(const std::string& path, const std::string& bytes) {
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the caller goes on.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::vector<std::string> DamagedFiles() {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(DataDir())) {
            auto n = e.path().filename().string();
            if (n.find(".damaged-") != std::string::npos) out.push_back(n);
        }
        return out;
    }
};

TEST_F(PrefsTest, ValuesSurviveAReloadAfterTheFrameEnds) {
    Prefs::SetInt("GameCount", 42);
    Prefs::SetInt("Negative", std::numeric_limits<int>::min());
    Prefs::SetFloat("Volume", 0.1f);
    // Quotes and a line break need escaping in JSON, and the accented letters take several bytes
    // each in UTF-8.
    Prefs::SetString("Language", "Tiếng Việt \"quoted\"\n");
    Prefs::SetString("", "empty key");
    EXPECT_FALSE(fs::exists(FileOf())) << "written at the end of the frame, not at once";
    RunFrames(1);
    ASSERT_TRUE(fs::exists(FileOf()));

    Reload();
    EXPECT_EQ(Prefs::GetInt("GameCount"), 42);
    EXPECT_EQ(Prefs::GetInt("Negative"), std::numeric_limits<int>::min());
    EXPECT_EQ(Prefs::GetFloat("Volume"), 0.1f);
    EXPECT_EQ(Prefs::GetString("Language"), "Tiếng Việt \"quoted\"\n");
    EXPECT_EQ(Prefs::GetString(""), "empty key");
    EXPECT_FALSE(Prefs::HasKey("Missing"));
    EXPECT_EQ(Prefs::GetInt("Missing", 7), 7);
}

TEST_F(PrefsTest, SaveWritesAtOnce) {
    Prefs::SetInt("IsFirstLaunch", 0);
    EXPECT_TRUE(Prefs::Save());
    Reload();
    // The fallback 1 differs from the stored 0, so a lost value cannot pass unnoticed.
    EXPECT_EQ(Prefs::GetInt("IsFirstLaunch", 1), 0);
}

TEST_F(PrefsTest, AKeyHoldsOneValueOfOneType) {
    Prefs::SetInt("k", 5);
    // Reading with another type gives the fallback; the stored 5 is not converted to 5.0. HasKey,
    // below, looks at the key whatever its type.
    EXPECT_EQ(Prefs::GetFloat("k", -1.f), -1.f);
    EXPECT_EQ(Prefs::GetString("k", "none"), "none");
    EXPECT_TRUE(Prefs::HasKey("k"));

    Prefs::SetString("k", "text");
    EXPECT_EQ(Prefs::GetInt("k", -1), -1);
    EXPECT_EQ(Prefs::GetString("k"), "text");

    Prefs::SetFloat("k", 2.5f);
    RunFrames(1);
    Reload();
    EXPECT_EQ(Prefs::GetFloat("k"), 2.5f);
    // The int and the string written earlier under this key must be gone from the file too, or a
    // reload could bring an old one back.
    EXPECT_EQ(Prefs::GetInt("k", -1), -1);
    EXPECT_EQ(Prefs::GetString("k", "none"), "none");
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllPersist) {
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::SetString("c", "3");
    // Writes the keys first, so that the deletion has to change an existing file and not just
    // memory.
    RunFrames(1);
    Prefs::DeleteKey("a");
    Prefs::DeleteKey("never-there");
    RunFrames(1);
    Reload();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("b"), 2);

    Prefs::DeleteAll();
    RunFrames(1);
    Reload();
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
}

TEST_F(PrefsTest, FramesWithoutChangesDoNotWrite) {
    Prefs::SetInt("a", 1);
    RunFrames(1);
    // With the file gone while the store still holds the value in memory, a write shows itself by
    // the file coming back.
    fs::remove(FileOf());
    Prefs::SetInt("a", 1);  // the same value is no change
    RunFrames(3);
    EXPECT_FALSE(fs::exists(FileOf()));
    Prefs::SetInt("a", 2);
    RunFrames(1);
    EXPECT_TRUE(fs::exists(FileOf()));
}

TEST_F(PrefsTest, FloatsRoundTripExactly) {
    // Edge cases of the format: a signed zero, 2^24 + 1, which a float rounds to 16777216, the
    // largest and smallest magnitudes, a subnormal, and infinities, for which JSON has no number.
    std::vector<float> values = {0.1f,
                                 1.0f / 3.0f,
                                 -0.0f,
                                 16777217.0f,
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::lowest(),
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity()};
    std::mt19937 rng(1234);
    while (values.size() < 2000) {
        // Random bits spread the values over all exponents, tiny to huge, where a uniform range
        // would yield mostly large numbers. The fixed seed repeats the same set on each run.
        float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        // Drops infinities, already listed above, and NaN, which gets its own key because its
        // check differs.
        if (std::isfinite(f)) values.push_back(f);
    }
    for (size_t i = 0; i < values.size(); ++i) Prefs::SetFloat("f" + std::to_string(i), values[i]);
    Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(Prefs::Save());

    Reload();
    for (size_t i = 0; i < values.size(); ++i) {
        float got = Prefs::GetFloat("f" + std::to_string(i), 12345.f);
        // Compares bits because == treats -0.0 and 0.0 as equal and would hide a lost sign. NaN is
        // unequal even to itself, so it is tested with isnan below.
        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(values[i])) << "value " << values[i];
    }
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan")));
}

TEST_F(PrefsTest, ShortestFloatTextIsWritten) {
    Prefs::SetFloat("Volume", 0.1f);
    ASSERT_TRUE(Prefs::Save());
    auto text = engine::SafeFile::Read(FileOf());
    ASSERT_TRUE(text.has_value());
    // The line break right after 0.1 proves that no further digits follow; widened to double, the
    // same float would print as 0.10000000149011612.
    EXPECT_NE(text->find("\"Volume\": 0.1\n"), std::string::npos) << *text;
}

TEST_F(PrefsTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    WriteRaw(FileOf(), "{\"ints\": {\"GameCount\": 4");  // cut short

    // This first read is what loads the file, so the log line and the set-aside copy exist only
    // after it.
    EXPECT_EQ(Prefs::GetInt("GameCount", -1), -1);
    EXPECT_TRUE(LogLines().Contains("is damaged", engine::LogLevel::Error));
    auto damaged = DamagedFiles();
    ASSERT_EQ(damaged.size(), 1u);
    std::ifstream in(fs::path(DataDir()) / damaged[0]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"ints\": {\"GameCount\": 4");

    Prefs::SetInt("GameCount", 1);
    RunFrames(1);
    Reload();
    EXPECT_EQ(Prefs::GetInt("GameCount"), 1);
    // Still one: the file written after the damage loads cleanly, so nothing more is set aside.
    EXPECT_EQ(DamagedFiles().size(), 1u);
}

TEST_F(PrefsTest, DamagedFileFallsBackToThePreviousSave) {
    Prefs::SetInt("GameCount", 1);
    ASSERT_TRUE(Prefs::Save());
    Prefs::SetInt("GameCount", 2);
    // The second save turns the first into the backup. That is why the value read after the damage
    // is 1 and not 2.
    ASSERT_TRUE(Prefs::Save());
    WriteRaw(FileOf(), "[1, 2, 3]");  // valid JSON, not a store

    Reload();
    EXPECT_EQ(Prefs::GetInt("GameCount"), 1);
    // One line says what was damaged, where it went and what was read instead.
    EXPECT_TRUE(LogLines().Contains("not a JSON object", engine::LogLevel::Error));
    EXPECT_TRUE(LogLines().Contains("read the copy before the last save", engine::LogLevel::Error));
    // The path may appear in one line only, so the whole recovery has to be reported in a single
    // message.
    EXPECT_EQ(LogLines().Count(FileOf()), 1u);
    EXPECT_EQ(DamagedFiles().size(), 1u);

    RunFrames(1);  // the main file is written again from the backup's values
    Reload();
    EXPECT_EQ(Prefs::GetInt("GameCount"), 1);
}

TEST_F(PrefsTest, WrongTypedEntriesAreSkipped) {
    WriteRaw(FileOf(), R"({"ints": {"a": 1, "b": "x", "c": 1.5, "d": 99999999999}, "floats": {"f": 2},
                          "strings": {"s": 3, "t": "ok"}, "other": 1})");
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
    EXPECT_FALSE(Prefs::HasKey("d"));
    EXPECT_EQ(Prefs::GetFloat("f"), 2.f);
    EXPECT_FALSE(Prefs::HasKey("s"));
    EXPECT_EQ(Prefs::GetString("t"), "ok");
    // The four are b, a string; c, a fraction; d, beyond the int maximum of 2147483647; and s, a
    // number among strings. The unknown section "other" is not counted, and the whole number 2 is
    // accepted as a float.
    EXPECT_TRUE(LogLines().Contains("skipped 4 unreadable entries", engine::LogLevel::Warning));
    // Bad entries alone do not make the file damaged, so it stays where it is.
    EXPECT_TRUE(DamagedFiles().empty());
}

// A crash while saving (temporary file written, not yet renamed) leaves the previous save in force.
TEST_F(PrefsTest, CrashBeforeRenameKeepsThePreviousFile) {
    Prefs::SetInt("GameCount", 5);
    ASSERT_TRUE(Prefs::Save());
    // The leftover holds 6 and the real file 5, so the value read tells which of them was used.
    WriteRaw(FileOf("prefs.json.tmp-99999999-1"), R"({"ints": {"GameCount": 6}})");

    Reload();
    EXPECT_EQ(Prefs::GetInt("GameCount"), 5);
}

TEST_F(PrefsTest, FailedWriteKeepsChangesAndRetriesOnTheNextChange) {
    const std::string blocker = FileOf("blocker");
    WriteRaw(blocker, "x");
    engine::Paths::SetPersistentDataPath(blocker + "/data");  // cannot be made: its parent is a file
    // Starts the counts below from zero, free of anything logged earlier.
    LogLines().Clear();

    Prefs::SetInt("a", 1);
    RunFrames(5);
    EXPECT_EQ(LogLines().Count("Prefs: could not save"), 1u) << "no retry every frame";
    EXPECT_EQ(Prefs::GetInt("a"), 1);

    // Only a new change sets off another attempt at the end of a frame, which brings the count to
    // two. The value stays readable from memory all along.
    Prefs::SetInt("a", 2);
    RunFrames(1);
    EXPECT_EQ(LogLines().Count("Prefs: could not save"), 2u);
    EXPECT_FALSE(Prefs::Save());
}

TEST_F(PrefsTest, ResetReloadsFromTheCurrentDataFolder) {
    Prefs::SetInt("a", 1);
    ASSERT_TRUE(Prefs::Save());
    // Makes memory and disk differ: reading 1 at the end shows that the reset neither wrote this
    // value nor kept it.
    Prefs::SetInt("a", 2);  // never saved

    engine::ResetWorld();
    auto other = engine::Paths::MakeTempFolder("keyrun-test");
    engine::Paths::SetPersistentDataPath(other);
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::FilePath(), (fs::path(other) / "prefs.json").string());

    Reload();
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    fs::remove_all(other);
}

}  // namespace
