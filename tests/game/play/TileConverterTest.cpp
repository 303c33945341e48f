/*
 * Checks how song notes become game tiles and how the component around that conversion caches,
 * resumes and reports its work. The first tests call the static functions directly with small note
 * lists whose ticks sit on the edges of length and time windows. The later ones attach a converter
 * to a game object, give it a level, then start a preparation and step frames by hand, because
 * completion may come in a later frame. A preparation either takes a stored cache of the song's
 * version within the call or converts the notes and writes a new cache. The fixture's song ID, 12,
 * ties the level to its cache file and to its shipped tile file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/play/SaveBinarySongDataSystem.h"
#include "game/play/TileConverter.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TestLoop.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Keyrun::LevelDataModel;
using Nuvo::Keyrun::SaveBinarySongDataSystem;
using Nuvo::Keyrun::SongDataModel;
using Nuvo::Keyrun::SongTileData;
using Nuvo::Keyrun::TileConverter;
using Nuvo::Keyrun::TileData;
using Nuvo::Keyrun::TileType;

// A note at a tick; one tick lasts a millisecond.
NoteData At(int tick, int length = 96, int key = 60) {
    NoteData n;
    n.tickAppear = tick;
    n.durationInTick = length;
    // Seconds are derived from the ticks, so one list serves both the scan by tick and the scan by
    // time: tick 48 appears at 0.048 s.
    n.timeAppear = static_cast<float>(tick) * 0.001f;
    n.duration = static_cast<float>(length) * 0.001f;
    n.nodeID = key;
    n.volume = 0.5f;
    return n;
}

std::vector<NoteData> Playback(std::initializer_list<int> ticks) {
    std::vector<NoteData> out;
    // The scans place a playback note by its start alone. With a length of 10, a note at tick 47
    // sounds until 57, yet it still belongs to a window that ends at 48.
    for (int t : ticks) out.push_back(At(t, 10, 40));
    return out;
}

// Reduces the playback notes a tile has gathered to their start ticks, in gathering order.
// Duplicates stay, so two notes at tick 10 give {10, 10}.
std::vector<int> Ticks(const TileData& tile) {
    std::vector<int> out;
    for (const auto& n : tile.notes) out.push_back(n.tickAppear);
    return out;
}

std::vector<TileData> Convert(const std::vector<NoteData>& notes,
                              const std::vector<NoteData>& playback = {}) {
    // 84 and 108 are the bounds that SetLevelData yields for 96 ticks per tile, so the default
    // note length of 96 makes a normal tile.
    return TileConverter::ConvertNotes(notes, playback, 84, 108);
}

// Both bounds are inclusive for a normal tile: 84 and 108 qualify, 83 is dropped and 109 becomes a
// long note. The long kind shows in type, while subType stays Normal.
TEST(TileConversion, TileLengthDecidesNormalLongOrNone) {
    struct Case {
        int length;
        bool made;
        TileType type;
    } cases[] = {{83, false, TileType::Normal},
                 {84, true, TileType::Normal},
                 {108, true, TileType::Normal},
                 {109, true, TileType::LongNote}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        auto tiles = Convert({At(0, c.length)});
        ASSERT_EQ(tiles.size(), c.made ? 1u : 0u);
        // No tile exists for a length that is too short, so reading tiles[0] below would run past
        // the end of an empty vector.
        if (!c.made) continue;
        EXPECT_EQ(tiles[0].type, c.type);
        EXPECT_EQ(tiles[0].subType, TileType::Normal);
        EXPECT_EQ(tiles[0].durationInTicks, c.length);
        EXPECT_FLOAT_EQ(tiles[0].duration, c.length * 0.001f);
    }
}

// Two notes on one tick share a single window, cut at its middle. Here 0 to 96 splits at 48: one
// half takes ticks 0 and 47, the other 48 and 95. Each window includes its start and excludes its
// end, so a playback note on a border goes to the later one.
TEST(TileConversion, APairMakesTwoDualHalvesInTheOrderOfItsIndexParity) {
    const auto playback = Playback({0, 47, 48, 95, 96, 150});
    auto even = Convert({At(0), At(0, 96, 64), At(96)}, playback);
    ASSERT_EQ(even.size(), 3u);
    EXPECT_EQ(even[0].subType, TileType::Dual);
    EXPECT_EQ(even[0].soundDelay, 0.0f);
    EXPECT_EQ(Ticks(even[0]), (std::vector<int>{0, 47}));
    EXPECT_EQ(even[1].subType, TileType::Dual);
    EXPECT_FLOAT_EQ(even[1].soundDelay, 0.048f);
    EXPECT_EQ(Ticks(even[1]), (std::vector<int>{48, 95}));
    // The later half keeps the start tick of the pair; only its soundDelay of 0.048 s tells that
    // it sounds 48 ticks after the first.
    EXPECT_EQ(even[1].startTimeInTicks, 0.0f);
    EXPECT_EQ(even[2].subType, TileType::Normal);
    EXPECT_EQ(Ticks(even[2]), (std::vector<int>{96, 150}));  // last note: its own end, 192

    // The same pair at indexes 1 and 2: the second half comes first.
    auto odd = Convert({At(0), At(100), At(100, 96, 64)}, Playback({100, 120, 148, 160}));
    // The pair spans 100 to 196, so its middle is 148. The tile at index 1 carries that later half
    // with the delay, and the tile at index 2 carries the ticks from 100 on.
    ASSERT_EQ(odd.size(), 3u);
    EXPECT_FLOAT_EQ(odd[1].soundDelay, 0.048f);
    EXPECT_EQ(Ticks(odd[1]), (std::vector<int>{148, 160}));
    EXPECT_EQ(odd[2].soundDelay, 0.0f);
    EXPECT_EQ(Ticks(odd[2]), (std::vector<int>{100, 120}));
}

// A chord of three depends on how many tiles were made before it. At the very start it yields
// nothing, and the single tile left comes from the note at 96. After two tiles it yields one Big
// tile instead of three.
TEST(TileConversion, AThreeNoteChordMakesOneBigTileOnceTwoTilesExist) {
    auto chord = [](int tick) { return std::vector<NoteData>{At(tick), At(tick, 96, 64), At(tick, 96, 67)}; };
    auto first = chord(0);
    first.push_back(At(96));
    auto tiles = Convert(first);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].subType, TileType::Normal);

    std::vector<NoteData> third = {At(0), At(96)};
    for (auto& n : chord(192)) third.push_back(n);
    tiles = Convert(third, Playback({192, 250, 287, 288}));
    // Two single notes and one chord give three tiles. The chord's window runs from 192 to 192 +
    // 96 = 288, so the playback note at 288 is left out.
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[2].subType, TileType::Big);
    EXPECT_EQ(Ticks(tiles[2]), (std::vector<int>{192, 250, 287}));  // a last chord ends at its own end
}

// The group of four at tick 96 still ends the window of the tile before it, so that tile gets only
// tick 0. Playback at 96 and 150 falls in the group's own window and goes to no tile; the next
// tile starts at 192.
TEST(TileConversion, FourNotesMakeNoTileAndTheirPlaybackIsNeverHeard) {
    std::vector<NoteData> notes = {At(0), At(96), At(96, 96, 62), At(96, 96, 64), At(96, 96, 67), At(192)};
    auto tiles = Convert(notes, Playback({0, 96, 150, 192}));
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(Ticks(tiles[0]), (std::vector<int>{0}));
    EXPECT_EQ(Ticks(tiles[1]), (std::vector<int>{192}));
}

TEST(TileConversion, PlaybackSparserThanTheTileNotesIsStillHeard) {
    // Four tiles, one playback note under the last: a scan starting at the tile's own note index
    // (3) would miss it.
    auto tiles = Convert({At(0), At(96), At(192), At(288)}, Playback({300}));
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(Ticks(tiles[3]), (std::vector<int>{300}));
}

// The result is the index where the next scan can resume: the first note at or past the end, -1
// when the list ran out first, and 0 for an empty list.
TEST(TileConversion, TheScanTakesTheStartTickEvenInAnEmptyWindow) {
    TileData tile;
    const auto playback = Playback({5, 10, 10, 11});
    // The window 10 to 10 has no length, yet both notes at 10 are taken, because a note on the
    // start tick counts even when it is also the end. The scan stops at tick 11, index 3.
    EXPECT_EQ(TileConverter::AddConcurrentMidiDataByTick(tile, playback, 10, 10, 0), 3);
    EXPECT_EQ(Ticks(tile), (std::vector<int>{10, 10}));
    TileData rest;
    // Tick 5 lies before the start and is skipped. The other three fit below 100, so no note stops
    // the scan and it returns -1.
    EXPECT_EQ(TileConverter::AddConcurrentMidiDataByTick(rest, playback, 6, 100, 0), -1);
    EXPECT_EQ(Ticks(rest), (std::vector<int>{10, 10, 11}));
    TileData none;
    EXPECT_EQ(TileConverter::AddConcurrentMidiDataByTick(none, {}, 0, 10, 0), 0);
    TileData byTime;
    // By time, the end is exclusive as well: the note at 0.011 s stops the scan and gives index 3.
    EXPECT_EQ(TileConverter::AddConcurrentMidiDataByTime(byTime, playback, 0.010f, 0.011f, 0), 3);
    EXPECT_EQ(Ticks(byTime), (std::vector<int>{10, 10}));
}

// The keys number the notes in input order, so the result shows whether notes of equal time
// swapped. 2 and 4 share time 0; 1, 3 and 5 share tick 96.
TEST(TileConversion, SortingKeepsEqualTimesInTheirOrder) {
    std::vector<NoteData> notes = {At(96, 96, 1), At(0, 96, 2), At(96, 96, 3), At(0, 96, 4), At(96, 96, 5)};
    TileConverter::SortByTime(notes);
    std::vector<int> keys;
    for (const auto& n : notes) keys.push_back(n.nodeID);
    EXPECT_EQ(keys, (std::vector<int>{2, 4, 1, 3, 5}));
}

// A clock whose every reading costs some real time, as a slow device converting.
class CostlyClock : public engine::ManualClock {
public:
    explicit CostlyClock(double perRead) : perRead_(perRead) {}
    double MonotonicSeconds() const override {
        // The reading is const in the base class, so the running total has to be mutable. Time
        // moves on with each reading, even while no frame passes.
        spent_ += perRead_;
        return ManualClock::MonotonicSeconds() + spent_;
    }

private:
    double perRead_;
    mutable double spent_ = 0;
};

class TileConverterTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        auto& object = engine::GameObject::Create("KeyrunGamePlay");
        // AddComponent returns a reference; the fixture keeps only its address and never deletes
        // the component.
        converter_ = &object.AddComponent<TileConverter>();
    }

    // Builds twenty single notes 96 ticks apart, each of which makes one normal tile, so a full
    // conversion gives 20 tiles. Tests vary the version to match or miss stored data.
    std::shared_ptr<LevelDataModel> Level(int version, std::string name = "Song") {
        auto song = std::make_shared<SongDataModel>();
        song->storeID = "12";
        song->name = std::move(name);
        song->version = version;
        song->tickPerTile = 96;
        song->speedModifier = 1.5f;
        auto level = std::make_shared<LevelDataModel>();
        level->songData = song;
        level->denominator = 3;
        for (int i = 0; i < 20; ++i) level->noteData.push_back(At(i * 96));
        level->playbackData = Playback({0, 96, 500});
        return level;
    }

    struct Result {
        int completed = 0;
        std::vector<float> progress;
        std::vector<std::string> errors;
    };
    std::shared_ptr<Result> Prepare() {
        // The callbacks hold the result by shared pointer, since a conversion may call them frames
        // after this function has returned. Call SetLevelData first: without a song, the
        // preparation only reports an error.
        auto r = std::make_shared<Result>();
        converter_->PrepareTileData([r](float p) { r->progress.push_back(p); }, [r] { ++r->completed; },
                                    [r](const std::string& e) { r->errors.push_back(e); });
        return r;
    }
    std::string CacheText() {
        // Binary mode keeps the bytes as they were written, which the search for non-ASCII bytes
        // relies on.
        std::ifstream in(DataDir() + "/12.bytes", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TileConverter* converter_ = nullptr;
};

// The bounds lie an eighth below and above the tile length: 96 gives 96 - 12 = 84 and 96 + 12 =
// 108. For 100 the exact values are 87.5 and 112.5, and the expected ones are 87 and 113, so the
// range widens to whole ticks.
TEST_F(TileConverterTest, SetLevelDataTakesTheSongTimingAndTileBounds) {
    struct Case {
        int tickPerTile, min, max;
    } cases[] = {{96, 84, 108}, {120, 105, 135}, {100, 87, 113}};
    for (const auto& c : cases) {
        auto level = Level(1);
        level->songData->tickPerTile = c.tickPerTile;
        converter_->SetLevelData(level);
        EXPECT_EQ(converter_->ticksPerTile, c.tickPerTile);
        EXPECT_EQ(converter_->minTickPerTile, c.min);
        EXPECT_EQ(converter_->maxTickPerTile, c.max);
        EXPECT_EQ(converter_->denominator, 3);
        EXPECT_EQ(converter_->speedModifier, 1.5f);
    }
}

// Data of version 3 leaves a level of version 4 untouched, both tiles and timing. Once the
// versions match, the tile length and denominator reach the converter, and BPM and ticks per
// quarter note reach its current level. A null pointer keeps the tiles already applied.
TEST_F(TileConverterTest, SetTilesDataAppliesOnlyTheSongsVersion) {
    converter_->SetLevelData(Level(4));
    auto data = std::make_shared<SongTileData>();
    data->songDataModel = std::make_shared<SongDataModel>();
    data->songDataModel->version = 3;
    data->songDataModel->tickPerTile = 120;
    data->titledata.resize(5);
    data->BPM = 90;
    data->denominator = 2;
    data->tickPerQuarterNote = 480;
    converter_->SetTilesData(data);
    EXPECT_TRUE(converter_->listTilesData.empty());
    EXPECT_EQ(converter_->ticksPerTile, 96);

    data->songDataModel->version = 4;
    converter_->SetTilesData(data);
    EXPECT_EQ(converter_->listTilesData.size(), 5u);
    EXPECT_EQ(converter_->ticksPerTile, 120);
    EXPECT_EQ(converter_->denominator, 2);
    EXPECT_EQ(converter_->currentLevelData->BPM, 90);
    EXPECT_EQ(converter_->currentLevelData->tickPerQuarterNote, 480);
    converter_->SetTilesData(nullptr);
    EXPECT_EQ(converter_->listTilesData.size(), 5u);
}

TEST_F(TileConverterTest, AConversionSavesTheCacheAndCompletesAFrameLater) {
    converter_->SetLevelData(Level(3, "Ca dao Việt"));
    auto r = Prepare();
    // A short song converts within the call; completion follows a frame after the save.
    EXPECT_TRUE(SaveBinarySongDataSystem::IsTileDataExist("12"));
    EXPECT_EQ(r->completed, 0);
    engine::TestLoop::RunFrames(1);
    EXPECT_EQ(r->completed, 1);
    ASSERT_EQ(converter_->listTilesData.size(), 20u);
    // The first tile's window ends at the next note, tick 96, so the playback note there belongs
    // to the second tile.
    EXPECT_EQ(Ticks(converter_->listTilesData[0]), (std::vector<int>{0}));

    std::string text = CacheText();
    // A character outside ASCII is stored as a single question mark, however many bytes it takes
    // in UTF-8.
    EXPECT_NE(text.find("\"name\":\"Ca dao Vi?t\""), std::string::npos);
    // The fixture level has denominator 3, but the record written after a conversion holds zero
    // for these three timing fields.
    EXPECT_NE(text.find("\"BPM\":0.0,\"tickPerQuarterNote\":0,\"denominator\":0"), std::string::npos);
    // The unsigned type matters: where plain char is signed, bytes from 0x80 up would be negative
    // and pass this check.
    for (unsigned char c : text) ASSERT_LT(c, 0x80);

    // The next preparation of that version takes the cache at once.
    converter_->listTilesData.clear();
    auto again = Prepare();
    // No frame has run since the call, so completion here can only have come from within it,
    // unlike the first conversion.
    EXPECT_EQ(again->completed, 1);
    EXPECT_EQ(converter_->listTilesData.size(), 20u);
}

TEST_F(TileConverterTest, ACacheOfAnotherVersionIsIgnoredAndOverwritten) {
    converter_->SetLevelData(Level(3));
    Prepare();
    engine::TestLoop::RunFrames(2);
    auto level = Level(4);
    // Five notes instead of twenty make the source visible: 20 tiles would mean the version 3
    // cache had been used.
    level->noteData.resize(5);
    converter_->SetLevelData(level);
    auto r = Prepare();
    EXPECT_EQ(r->completed, 0);
    engine::TestLoop::RunFrames(2);
    EXPECT_EQ(r->completed, 1);
    EXPECT_EQ(converter_->listTilesData.size(), 5u);
    auto cached = SaveBinarySongDataSystem::LoadTileData("12");
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->songDataModel->version, 4);
    EXPECT_EQ(cached->titledata.size(), 5u);
}

TEST_F(TileConverterTest, ADamagedCacheIsKeptAsideAndConvertedAgain) {
    converter_->SetLevelData(Level(3));
    std::filesystem::create_directories(DataDir());
    // The JSON breaks off inside a tile, while its version equals the level's, so a version
    // mismatch can't be the reason it is refused. The temporary stream closes at the end of the
    // statement, which puts the text on disk before the preparation reads it.
    std::ofstream(DataDir() + "/12.bytes") << "{\"songDataModel\":{\"version\":3},\"titledata\":[{\"type\":";
    auto r = Prepare();
    EXPECT_EQ(r->completed, 0);
    EXPECT_TRUE(LogLines().Contains("Tile cache damaged, kept aside: " + DataDir() + "/12.bytes as "));
    EXPECT_EQ(LogLines().Count("12.bytes"), 1u) << "one line for the damage";
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(DataDir()))
        keptAside |= entry.path().filename().string().starts_with("12.bytes.damaged-");
    EXPECT_TRUE(keptAside);
    engine::TestLoop::RunFrames(2);
    EXPECT_EQ(r->completed, 1);
    // The fresh conversion has written a readable cache under the original name, beside the
    // damaged copy.
    EXPECT_TRUE(SaveBinarySongDataSystem::LoadTileData("12"));
}

// The error arrives within the call, before any frame, and completion is not reported.
TEST_F(TileConverterTest, WithoutASongPreparationReportsAnError) {
    auto r = Prepare();
    EXPECT_EQ(r->completed, 0);
    EXPECT_EQ(r->errors.size(), 1u);
}

TEST_F(TileConverterTest, ALongConversionYieldsAFrameAfterEachSecondOfRealTime) {
    auto level = Level(1);
    level->noteData.clear();
    for (int i = 0; i < 3000; ++i) level->noteData.push_back(At(i * 96));
    converter_->SetLevelData(level);
    // The same notes converted in one go serve as the reference, so pausing between frames must
    // not change the outcome.
    const auto expected = TileConverter::ConvertNotes(level->noteData, level->playbackData, 84, 108);
    // Each clock reading costs 10 ms: about a hundred groups per second.
    engine::Clock::SetCurrent(std::make_shared<CostlyClock>(0.01));
    auto r = Prepare();
    int frames = 0;
    // The cap of 1000 frames turns a conversion that never finishes into a failed assertion
    // instead of an endless loop.
    while (r->completed == 0 && frames < 1000) {
        engine::TestLoop::RunFrames(1);
        ++frames;
    }
    ASSERT_EQ(r->completed, 1);
    // 3000 groups at about 100 per frame take some 30 frames; the limit of 20 leaves room for
    // additional clock readings.
    EXPECT_GT(frames, 20);
    ASSERT_GT(r->progress.size(), 20u);
    for (size_t i = 1; i < r->progress.size(); ++i) EXPECT_GT(r->progress[i], r->progress[i - 1]);
    // Progress stays below 1 because the end is told by the completion callback alone.
    EXPECT_LT(r->progress.back(), 1.0f);
    ASSERT_EQ(converter_->listTilesData.size(), expected.size());
    // Comparing the JSON text covers every field that is written, including the playback notes
    // gathered by each tile.
    EXPECT_EQ(engine::jsonrecord::Write(converter_->listTilesData).dump(),
              engine::jsonrecord::Write(expected).dump());
}

// With the costly clock, 500 groups need about five frames, so the first run is still busy after
// two. The second call replaces it for good: the first never completes, and the list ends with
// exactly 500 tiles, with no leftovers from the stopped run.
TEST_F(TileConverterTest, ANewPreparationStopsAConversionStillRunning) {
    auto level = Level(1);
    level->noteData.clear();
    for (int i = 0; i < 500; ++i) level->noteData.push_back(At(i * 96));
    converter_->SetLevelData(level);
    engine::Clock::SetCurrent(std::make_shared<CostlyClock>(0.01));
    auto first = Prepare();
    engine::TestLoop::RunFrames(2);
    ASSERT_EQ(first->completed, 0);
    auto second = Prepare();
    engine::TestLoop::RunFrames(200);
    EXPECT_EQ(first->completed, 0);
    EXPECT_EQ(second->completed, 1);
    EXPECT_EQ(converter_->listTilesData.size(), 500u);
}

TEST_F(TileConverterTest, ShippedTileDataOfTheSongsVersionIsApplied) {
    const std::string folder = DataDir() + "/assets";
    std::filesystem::create_directories(folder + "/songs");
    SongTileData shipped;
    shipped.songDataModel = std::make_shared<SongDataModel>();
    shipped.songDataModel->version = 2;
    shipped.songDataModel->tickPerTile = 120;
    shipped.titledata.resize(3);
    shipped.BPM = 96;
    shipped.denominator = 2;
    shipped.tickPerQuarterNote = 240;
    std::ofstream(folder + "/songs/12.json") << engine::ToJsonText(shipped);
    // The search path points at the folder above songs, so the shipped file is found as
    // songs/12.json, after the store ID.
    engine::Resources::SetSearchPaths({folder});

    converter_->SetLevelData(Level(1));
    converter_->LoadTileData();
    // The file holds version 2 and the level is version 1, so loading leaves the tiles empty. The
    // same file is accepted below once the level has version 2.
    EXPECT_TRUE(converter_->listTilesData.empty());
    converter_->SetLevelData(Level(2));
    converter_->LoadTileData();
    EXPECT_EQ(converter_->listTilesData.size(), 3u);
    EXPECT_EQ(converter_->ticksPerTile, 120);
    EXPECT_EQ(converter_->currentLevelData->BPM, 96);
    EXPECT_EQ(converter_->currentLevelData->tickPerQuarterNote, 240);
}

}  // namespace
