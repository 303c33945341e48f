/*
 * Checks the log file on disk: its rotation by size and the time stamp in front of each line. The
 * tests point Log at the fixture's data folder, write lines and then look at the real files, or
 * compare them with the entries a Capture collected meanwhile. Limits and folder are settings of
 * Log itself, so they outlast a single call and are set before the first line is written.
 */
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/WorldFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;

class LogFileTest : public testsupport::WorldFixture {
protected:
    void TearDown() override {
        // The folder setting belongs to Log, not to the test, so it is changed before the base
        // class tears down.
        Log::SetFileFolder("");
        WorldFixture::TearDown();
    }
    fs::path FileOf(const std::string& name) { return fs::path(DataDir()) / name; }
    static std::string ReadRaw(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(LogFileTest, TheFileIsRotatedPastItsLimitAndOnlyTheNewestFilesAreKept) {
    // A line takes about 126 bytes with its stamp and level, so 100 lines come to over 12 KB, far
    // more than three files of 1000 bytes can hold.
    Log::SetFileLimits(1000, 2);
    Log::SetFileFolder(DataDir());
    const std::string line(90, 'x');
    for (int i = 0; i < 100; ++i) Log::Info(std::to_string(i) + " " + line);

    ASSERT_TRUE(fs::exists(FileOf("keyrun.log")));
    EXPECT_TRUE(fs::exists(FileOf("keyrun.log.1")));
    EXPECT_TRUE(fs::exists(FileOf("keyrun.log.2")));
    EXPECT_FALSE(fs::exists(FileOf("keyrun.log.3")));
    uintmax_t total = 0;
    for (auto name : {"keyrun.log", "keyrun.log.1", "keyrun.log.2"}) {
        auto size = fs::file_size(FileOf(name));
        // A file may pass the limit by its last line: 1000 + 126 stays below 1200.
        EXPECT_LE(size, 1200u) << name;
        total += size;
    }
    EXPECT_LT(total, 3600u);
    EXPECT_NE(ReadRaw(FileOf("keyrun.log")).find("99 x"), std::string::npos) << "the newest line is in keyrun.log";
    EXPECT_EQ(ReadRaw(FileOf("keyrun.log.2")).find("99 x"), std::string::npos);
}

TEST_F(LogFileTest, AStartWithAnOversizedFileRotatesItBeforeWriting) {
    { std::ofstream(FileOf("keyrun.log")) << std::string(5000, 'o') << '\n'; }
    Log::SetFileLimits(1000, 3);
    Log::SetFileFolder(DataDir());
    Log::Info("fresh start");

    // 5000 letters and the line feed: the old file is moved whole, not cut to the limit.
    EXPECT_EQ(fs::file_size(FileOf("keyrun.log.1")), 5001u);
    EXPECT_NE(ReadRaw(FileOf("keyrun.log")).find("fresh start"), std::string::npos);
    EXPECT_LT(fs::file_size(FileOf("keyrun.log")), 100u);
}

TEST_F(LogFileTest, FileLinesStartWithTheirUtcTimeToTheMillisecond) {
    using namespace std::chrono;
    // The time before 1970 must round down to 23:59:59.999, not towards zero.
    const struct {
        system_clock::time_point time;
        const char* text;
    } stamps[] = {
        {system_clock::time_point(seconds(1798329600)), "2026-12-27T00:00:00.000Z"},
        {system_clock::time_point(seconds(1798329600) + hours(22) + minutes(14) + seconds(49) + milliseconds(123)),
         "2026-12-27T22:14:49.123Z"},
        {system_clock::time_point(milliseconds(-1)), "1969-12-31T23:59:59.999Z"},
    };
    for (const auto& s : stamps) EXPECT_EQ(engine::Log::TimeStamp(s.time), s.text);

    // Cut to whole milliseconds so that an entry time of that precision cannot fall before it.
    const auto before = floor<milliseconds>(system_clock::now());
    engine::Log::SetFileFolder(DataDir());
    engine::Log::Capture capture;
    engine::Log::Info("first line");
    engine::Log::Warning("second line");
    engine::Log::SetFileFolder("");
    const auto after = system_clock::now();

    std::ifstream file(std::filesystem::path(DataDir()) / "keyrun.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    const std::regex stamped(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \[(info|warning)\] (first|second) line$)");
    for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line, stamped)) << line;
    // The captured entries carry the same times.
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_GE(entries[i].time, before);
        EXPECT_LE(entries[i].time, after);
        // The stamp is 24 characters long: date 10, "T" 1, time 12, "Z" 1.
        EXPECT_EQ(lines[i].substr(0, 24), engine::Log::TimeStamp(entries[i].time));
    }
}

}  // namespace
