#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/WorldFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;

class LogFileTest : public testsupport::WorldFixture {
protected:
    void TearDown() override {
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

    EXPECT_EQ(fs::file_size(FileOf("keyrun.log.1")), 5001u);
    EXPECT_NE(ReadRaw(FileOf("keyrun.log")).find("fresh start"), std::string::npos);
    EXPECT_LT(fs::file_size(FileOf("keyrun.log")), 100u);
}

}  // namespace
