/*
 * Checks how song tile data is stored as JSON text and read back: the writable cache in the data
 * folder, the read-only songs in the resource search path, and the chunked stream reader under
 * test on its own. The fixture's helpers build one sample record and read or write cache files
 * directly, bypassing the system, so the tests can compare exact bytes and plant broken files. A
 * cache entry goes through save, exist, load and delete under one name. The last test needs no
 * files and covers the text summaries of a song.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/play/SaveBinarySongDataSystem.h"
#include "platform/engine/Resources.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Keyrun::SaveBinarySongDataSystem;
using Nuvo::Keyrun::SongDataModel;
using Nuvo::Keyrun::SongTileData;
using Nuvo::Keyrun::TileData;
using Nuvo::Keyrun::TileType;

class SaveBinarySongDataSystemTest : public testsupport::WorldFixture {
protected:
    // The first tile has non-default values and one note, so a lost field shows up; the second is
    // left at its defaults. The author always holds non-ASCII text, one character of it outside
    // the 16-bit range.
    static SongTileData Record(std::string name) {
        SongTileData r;
        r.songDataModel = std::make_shared<SongDataModel>();
        r.songDataModel->name = std::move(name);
        r.songDataModel->author = "Trịnh 😀";
        r.songDataModel->version = 7;
        r.songDataModel->tickPerTile = 96;
        TileData tile;
        tile.type = TileType::LongNote;
        tile.subType = TileType::Dual;
        tile.startTimeInTicks = 96;
        tile.durationInTicks = 200;
        NoteData note;
        note.nodeID = 61;
        note.tickAppear = 100;
        note.volume = 0.25f;
        tile.notes.push_back(note);
        r.titledata = {tile, TileData{}};
        return r;
    }
    // A file that cannot be opened gives an empty string, so a failed save shows as a text
    // mismatch.
    std::string Raw(const std::string& name) {
        std::ifstream in(DataDir() + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The folder is created first because an output stream does not create it. The temporary
    // stream closes at the end of the statement, so the text is on disk before the caller loads
    // it.
    void WriteRaw(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(DataDir());
        std::ofstream(DataDir() + "/" + name, std::ios::binary) << text;
    }
};

TEST_F(SaveBinarySongDataSystemTest, TheCacheRoundTripsTilesAndVersionWithNonAsciiAsQuestionMarks) {
    ASSERT_TRUE(SaveBinarySongDataSystem::SaveTileData(Record("Bèo dạt"), "song 1"));
    EXPECT_EQ(SaveBinarySongDataSystem::GetSavePath("song 1"), DataDir() + "/song 1.bytes");
    EXPECT_TRUE(SaveBinarySongDataSystem::IsTileDataExist("song 1"));
    std::string raw = Raw("song 1.bytes");
    // A match at position 0 makes this a prefix test. Each accented letter becomes one question
    // mark, but the emoji becomes two, one for each half of its UTF-16 pair.
    EXPECT_EQ(raw.rfind("{\"songDataModel\":{\"ID\":0,\"name\":\"B?o d?t\",\"author\":\"Tr?nh ??\"", 0), 0u)
        << raw;
    // Pins the field order and number format: float fields keep a decimal (96.0), integers have
    // none (200), and enums are written as numbers.
    EXPECT_NE(
        raw.find("\"titledata\":[{\"notes\":[{\"timeAppear\":0.0,\"nodeID\":61,\"duration\":0.0,"
                 "\"durationInTick\":0,\"tickAppear\":100,\"volume\":0.25}],\"type\":7,\"subType\":9,"
                 "\"soundDelay\":0.0,\"startTime\":0.0,\"startTimeInTicks\":96.0,\"durationInTicks\":200,"
                 "\"duration\":0.0,\"score\":0}"),
        std::string::npos)
        << raw;

    auto back = SaveBinarySongDataSystem::LoadTileData("song 1");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->songDataModel->version, 7);
    EXPECT_EQ(back->songDataModel->name, "B?o d?t");
    ASSERT_EQ(back->titledata.size(), 2u);
    EXPECT_EQ(back->titledata[0].type, TileType::LongNote);
    EXPECT_EQ(back->titledata[0].notes[0].nodeID, 61);

    EXPECT_TRUE(SaveBinarySongDataSystem::DeleteTileData("song 1"));
    EXPECT_FALSE(SaveBinarySongDataSystem::IsTileDataExist("song 1"));
    EXPECT_FALSE(SaveBinarySongDataSystem::LoadTileData("song 1"));
}

TEST_F(SaveBinarySongDataSystemTest, DamagedCachesAreKeptAsideAndReadAsMissing) {
    // In order: no JSON, a wrong root, no song model, tiles that are not an array, tiles of wrong
    // types, and text cut after 30 characters, just where the inner object closes and the outer
    // one is still open.
    const std::string bad[] = {
        "not json",
        "[1,2]",
        "{\"titledata\":[]}",
        "{\"songDataModel\":{\"version\":1},\"titledata\":{}}",
        "{\"songDataModel\":{\"version\":1},\"titledata\":[{\"type\":\"x\"}, 5]}",
        std::string("{\"songDataModel\":{\"version\":1},\"titledata\":[]}").substr(0, 30),
    };
    int n = 0;
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        std::string name = "bad" + std::to_string(n++);
        WriteRaw(name + ".bytes", text);
        EXPECT_FALSE(SaveBinarySongDataSystem::LoadTileData(name));
        // The failed load has moved the file away from its save path, so the name now counts as
        // not cached.
        EXPECT_FALSE(SaveBinarySongDataSystem::IsTileDataExist(name));
    }
    EXPECT_EQ(LogLines().Count("Tile cache damaged, kept aside"), std::size(bad));
}

TEST_F(SaveBinarySongDataSystemTest, NamesOutsideTheDataFolderAreRefused) {
    EXPECT_EQ(SaveBinarySongDataSystem::GetSavePath("../escape"), "");
    EXPECT_FALSE(SaveBinarySongDataSystem::SaveTileData(Record("x"), "../escape"));
    EXPECT_FALSE(SaveBinarySongDataSystem::IsTileDataExist("../escape"));
    EXPECT_FALSE(SaveBinarySongDataSystem::SaveTileData(Record("x"), ""));
}

TEST_F(SaveBinarySongDataSystemTest, ShippedTileDataIsReadFromTheSongsFolder) {
    const std::string folder = DataDir() + "/assets";
    std::filesystem::create_directories(folder + "/songs");
    SongTileData shipped = Record("Shipped");
    shipped.BPM = 100;
    shipped.tickPerQuarterNote = 480;
    shipped.denominator = 3;
    std::ofstream(folder + "/songs/12.json") << engine::ToJsonText(shipped);
    std::ofstream(folder + "/songs/13.json") << "{\"songDataModel\":";
    engine::Resources::SetSearchPaths({folder});

    auto data = SaveBinarySongDataSystem::LoadTileDataFromResource("12");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->BPM, 100);
    EXPECT_EQ(data->denominator, 3);
    // Unlike in the cache, the non-ASCII author survives here.
    EXPECT_EQ(data->songDataModel->author, "Trịnh 😀");
    EXPECT_TRUE(LogLines().Contains("Trying to load tile data: 12"));

    // Song 14 has no file and song 13 is cut off after its first key; both give null.
    EXPECT_FALSE(SaveBinarySongDataSystem::LoadTileDataFromResource("14"));
    EXPECT_TRUE(LogLines().Contains("NULLLL: 14"));
    EXPECT_FALSE(SaveBinarySongDataSystem::LoadTileDataFromResource("13"));
}

TEST_F(SaveBinarySongDataSystemTest, ReadFullyReadsAcrossChunks) {
    // Two full chunks and a short third one. The 'b' is the first byte of the second chunk, so a
    // byte lost or repeated at that boundary would move it.
    std::string big(SaveBinarySongDataSystem::READ_CHUNK_BYTES * 2 + 17, 'a');
    big[SaveBinarySongDataSystem::READ_CHUNK_BYTES] = 'b';
    std::istringstream in(big);
    auto bytes = SaveBinarySongDataSystem::ReadFully(in);
    ASSERT_EQ(bytes.size(), big.size());
    EXPECT_EQ(bytes[SaveBinarySongDataSystem::READ_CHUNK_BYTES], 'b');
    std::istringstream empty;
    EXPECT_TRUE(SaveBinarySongDataSystem::ReadFully(empty).empty());
}

TEST(SongTileDataText, TheBreakdownCountsTypesAndSpecialSubtypes) {
    SongTileData data;
    data.songDataModel = std::make_shared<SongDataModel>();
    data.songDataModel->name = "Song";
    data.songDataModel->tickPerTile = 96;
    TileData normal, dual, longBig;
    dual.subType = TileType::Dual;
    longBig.type = TileType::LongNote;
    longBig.subType = TileType::Big;
    data.titledata = {normal, dual, dual, longBig};
    // Types and subtypes are counted separately: the plain tile and both duals make Normal=3, and
    // the long tile counts under LongNote and again under Big.
    EXPECT_EQ(data.GetTileDataBreakdown(), "\nNormal=3\nLongNote=1\nDual=2\nBig=1");
    std::string text = data.ToString();
    EXPECT_NE(text.find("name: Song"), std::string::npos);
    EXPECT_NE(text.find("tiles: 4"), std::string::npos);
}

}  // namespace
