/*
 * Checks how a resource name without an extension is resolved to a file in an ordered list of
 * folders, and how its content is returned as text or bytes. Each test writes small files with
 * Put() into two temporary folders that SetUp() made the search path, then looks names up through
 * the static Resources functions. The folder order matters: first_ has priority over second_, and
 * several tests put competing files in both.
 */
#include "platform/engine/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "tests/support/WorldFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Resources;

class ResourcesTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        root_ = engine::Paths::MakeTempFolder("keyrun-resources");
        first_ = root_ + "/assets";
        second_ = root_ + "/generated";
        // The two folders need not exist yet; Put() makes them when a test writes its first file
        // there.
        Resources::SetSearchPaths({first_, second_});
    }
    void TearDown() override {
        WorldFixture::TearDown();
        fs::remove_all(root_);
    }
    static void Put(const std::string& path, const std::string& bytes) {
        // An output stream creates a file but not its folders, so without this the write would
        // fail silently.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string root_, first_, second_;
};

TEST_F(ResourcesTest, NamesWithoutExtensionFindTheirFile) {
    Put(first_ + "/config.json", "{}");
    Put(first_ + "/songs/12.json", "song 12");
    Put(first_ + "/songs/120.json", "song 120");
    Put(second_ + "/Piano/60.wav", "RIFF");

    EXPECT_EQ(Resources::LoadText("config"), "{}");
    EXPECT_EQ(Resources::LoadText("songs/12"), "song 12");
    EXPECT_EQ(Resources::LoadText("config.json"), "{}") << "a full file name works too";
    EXPECT_EQ(Resources::FindPath("Piano/60"), second_ + "/Piano/60.wav") << "the generated folder is searched";
    EXPECT_TRUE(Resources::Exists("songs/120"));
    // Names match whole: songs/1 must not find 12.json or 120.json by their beginning.
    EXPECT_FALSE(Resources::Exists("songs/1"));
}

TEST_F(ResourcesTest, TheFirstFolderWinsAndExactNamesComeFirst) {
    Put(first_ + "/songs/7.json", "shipped");
    Put(second_ + "/songs/7.json", "generated");
    EXPECT_EQ(Resources::LoadText("songs/7"), "shipped");

    Put(first_ + "/table.csv.bytes", "by stem");
    Put(second_ + "/table.csv", "by full name");
    // An exact file name in the second folder beats a match by stem in the first, so exact names
    // are tried in all folders before any extension is dropped.
    EXPECT_EQ(Resources::LoadText("table.csv"), "by full name");

    Put(first_ + "/Piano/61.wav", "wav");
    Put(first_ + "/Piano/61.ogg", "ogg");
    // 61.ogg sorts before 61.wav, whatever order the files were made in.
    EXPECT_EQ(Resources::LoadText("Piano/61"), "ogg") << "several matches: the first in name order";
}

TEST_F(ResourcesTest, OnlyTheLastExtensionIsDropped) {
    Put(first_ + "/songs/3.mid.bytes", "midi");
    // Dropping .bytes leaves 3.mid, so the file answers to songs/3.mid and not to songs/3.
    EXPECT_FALSE(Resources::Exists("songs/3"));
    EXPECT_EQ(Resources::LoadText("songs/3.mid"), "midi");
}

TEST_F(ResourcesTest, FoldersAreNotResources) {
    Put(first_ + "/songs/1.json", "x");
    // Without its last extension this folder would match the name Fonts, so the lookup has to
    // check that a match is a file.
    fs::create_directories(first_ + "/Fonts.d/inner");
    EXPECT_FALSE(Resources::Exists("songs"));
    EXPECT_FALSE(Resources::Exists("Fonts"));
}

TEST_F(ResourcesTest, MissingResourcesWarnOncePerName) {
    EXPECT_EQ(Resources::LoadText("nope"), std::nullopt);
    EXPECT_EQ(Resources::LoadBytes("nope"), std::nullopt);
    EXPECT_EQ(Resources::FindPath("nope"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("songs/999"), std::nullopt);
    // Three calls of different kinds asked for this name and share one warning.
    EXPECT_EQ(LogLines().Count("Resources: no resource named \"nope\""), 1u);
    EXPECT_EQ(LogLines().Count("Resources: no resource named \"songs/999\""), 1u);
    EXPECT_FALSE(Resources::Exists("quiet"));
    // Exists() is a question and not a failed load, so it logs nothing.
    EXPECT_EQ(LogLines().Count("quiet"), 0u);
}

TEST_F(ResourcesTest, NamesThatLeaveTheFoldersAreRefused) {
    // The file really exists one level above the search folders, so ../secret would find it if the
    // name were simply joined to a folder.
    Put(root_ + "/secret.txt", "secret");
    Put(first_ + "/songs/1.json", "x");
    const char* refused[] = {"../secret",  "songs/../../secret", "/etc/passwd", "..\\secret", "",
                             "songs//1",   "./songs/1",          "songs/",      "songs/.."};
    for (const char* name : refused) {
        // Cleared for each name, so the message found below must come from this one.
        LogLines().Clear();
        EXPECT_EQ(Resources::LoadText(name), std::nullopt) << name;
        EXPECT_TRUE(LogLines().Contains("Resources: refused the name", engine::LogLevel::Error)) << name;
    }
    // The explicit length of 13 keeps the zero byte and what follows it in the view. Cut at that
    // byte, the name would be songs/1, which exists.
    EXPECT_EQ(Resources::LoadText(std::string_view("songs/1\0.json", 13)), std::nullopt);
    EXPECT_TRUE(Resources::Exists("songs/1"));
}

TEST_F(ResourcesTest, BytesAreExactAndTextLosesItsByteOrderMark) {
    // The length of 9 is needed because the data holds a zero byte: three bytes of UTF-8 byte
    // order mark, two more bytes and four letters. Text loses only the first three.
    const std::string binary("\xEF\xBB\xBF\x00\xFFtext", 9);
    Put(first_ + "/blob.bin", binary);
    auto bytes = Resources::LoadBytes("blob");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), binary);
    EXPECT_EQ(Resources::LoadText("blob"), binary.substr(3));
}

TEST_F(ResourcesTest, ResetGoesBackToTheShippedFolders) {
    engine::ResetWorld();
    EXPECT_EQ(Resources::SearchPaths(),
              (std::vector<std::string>{engine::Paths::AssetsPath(), engine::Paths::GeneratedAssetsPath()}));
    EXPECT_TRUE(Resources::LoadText("EnvironmentVariables").has_value()) << "the shipped settings asset";
}

}  // namespace
