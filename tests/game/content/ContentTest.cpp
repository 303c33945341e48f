// The shipped content: song files and tile data made by the build, the catalogue, the game configuration,
// the data versions, the default remote configuration, the achievement tables and the localization table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/FlightServerResponseParser.h"
#include "framework/ParseApi.h"
#include "game/foundation/CSVReader.h"
#include "game/play/MidiData.h"
#include "game/play/MidiParser.h"
#include "game/play/SaveBinarySongDataSystem.h"
#include "game/play/TileConverter.h"
#include "game/player/GameConfigModel.h"
#include "game/player/GameManager.h"
#include "game/player/GameVersionModel.h"
#include "game/player/StoreDataModel.h"
#include "platform/engine/JsonRecord.h"
#include "platform/engine/Resources.h"
#include "platform/midi/MidiFile.h"
#include "platform/ui/Localization.h"
#include "tests/support/WorldFixture.h"

namespace {

using namespace Nuvo::Keyrun;
namespace fs = std::filesystem;

// Two roots given by the build: kAssets holds the hand-kept tables and song sources, kGenerated
// the .mid files made from them. The parent of kAssets is also taken as the root of the source
// tree when localization keys are collected.
const fs::path kAssets = KEYRUN_ASSETS_DIR;
const fs::path kGenerated = KEYRUN_GENERATED_ASSETS_DIR;

// Binary mode keeps line ends and MIDI bytes unchanged. A file that cannot be opened gives an
// empty string rather than an error, so the failure shows up in the caller's parse or size check.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    const std::string text = ReadText(path);
    // Each char is converted to an unsigned byte, so a char of -1 becomes 255, as the MIDI reader
    // expects.
    return {text.begin(), text.end()};
}

// Uses the game's own parser, so tests see the songs as the game does. A failed parse is recorded
// but does not stop the test; the caller gets whatever was filled in.
StoreDataModel Catalogue() {
    StoreDataModel store;
    EXPECT_TRUE(GameManager::ParseStoreData(ReadText(kAssets / "store.csv"), store));
    return store;
}

GameConfigModel Config() {
    GameConfigModel config;
    EXPECT_TRUE(engine::FromJsonText(ReadText(kAssets / "config.json"), config));
    return config;
}

std::vector<std::vector<std::string>> CsvLines(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    CSVReader::LoadFromString(text, [&](int, const std::vector<std::string>& fields) { lines.push_back(fields); });
    return lines;
}

// Splits at commas: "1,1.5,2" gives three values. A trailing comma adds nothing and an empty text
// gives an empty list, but an item that does not start with a number makes stof throw and fails
// the test.
std::vector<float> Floats(const std::string& text) {
    std::vector<float> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(std::stof(item));
    return out;
}

// The notes of a song file after the game's reading (both tracks sorted by time, as the play screen does).
struct SongNotes {
    // Keeps the tracks in file order along with tempo and resolution. playback is a sorted copy of
    // track 0 and tiles of track 1.
    MidiData data;
    std::vector<NoteData> playback;
    std::vector<NoteData> tiles;
};

// The parser returns 0 on success. Tracks 0 and 1 are indexed directly, so the file must have
// both; the song test asserts two tracks before it calls this.
SongNotes ReadSong(const fs::path& path) {
    SongNotes song;
    EXPECT_EQ(MidiParser::ParseNotesData(ReadBytes(path), song.data), 0) << path;
    song.playback = song.data.notesData[0];
    song.tiles = song.data.notesData[1];
    TileConverter::SortByTime(song.playback);
    TileConverter::SortByTime(song.tiles);
    return song;
}

// ---------------------------------------------------------------------------------------------------------
// Resource names

class ShippedResources : public testsupport::WorldFixture {};

TEST_F(ShippedResources, EveryNameTheGameLoadsIsFound) {
    for (const char* name : {"config", "store", "version", "flight", "Localization", "achievementProperties",
                             "achievement", "Midi/menuTune"}) {
        auto text = engine::Resources::LoadText(name);
        // Stops here when a name is not found, because the next line dereferences the result.
        ASSERT_TRUE(text.has_value()) << name;
        EXPECT_FALSE(text->empty()) << name;
    }
    // A name finds its own file, not one whose name merely starts the same way.
    EXPECT_EQ(fs::path(*engine::Resources::FindPath("achievement")).filename(), "achievement.csv");
}

// ---------------------------------------------------------------------------------------------------------
// Songs

TEST(ShippedSongs, EveryCatalogueSongHasASourceAndAFileWithPlaybackAndTileTracks) {
    const StoreDataModel store = Catalogue();
    // Without a lower limit, an empty catalogue would let the loop below pass without checking a
    // single song.
    ASSERT_GE(store.listAllSongs.size(), 12u);
    for (const auto& song : store.listAllSongs) {
        SCOPED_TRACE(song->storeID);
        // The source is only checked for presence, so its absence does not end the test. The .mid
        // file is read next and therefore has to exist.
        EXPECT_TRUE(fs::exists(kAssets / "songsrc" / (song->storeID + ".abc")));
        const fs::path path = kGenerated / "songsmidi" / (song->storeID + ".mid");
        ASSERT_TRUE(fs::exists(path));

        // The raw file: two tracks, events in tick order, the timing in track 0.
        auto parsed = midi::MidiFile::Parse(ReadBytes(path));
        ASSERT_TRUE(parsed) << parsed.Error();
        const midi::MidiFile& file = parsed.File();
        ASSERT_EQ(file.tracks.size(), 2u);
        for (const auto& track : file.tracks) {
            // Compares with a strict "less", so events on the same tick, such as the notes of a
            // chord, count as sorted.
            EXPECT_TRUE(std::is_sorted(track.events.begin(), track.events.end(),
                                       [](const auto& a, const auto& b) { return a.tick < b.tick; }));
        }
        EXPECT_FALSE(file.TempoChanges().empty());
        EXPECT_FALSE(file.TimeSignatures().empty());

        const SongNotes notes = ReadSong(path);
        ASSERT_FALSE(notes.playback.empty());
        ASSERT_FALSE(notes.tiles.empty());
        EXPECT_GT(notes.data.beatsPerMinute, 0);

        // A tile is pressed where a note sounds, and no tile note is shorter than a tile (it would be dropped
        // by the conversion together with the playback notes of its window).
        std::set<int> playbackTicks;
        for (const auto& n : notes.playback) playbackTicks.insert(n.tickAppear);
        // The shortest length the converter accepts for a tile, rounded down. As an illustration,
        // a tolerance of 0.25 with 480 ticks per tile gives floor(0.75 * 480) = 360. It must be
        // computed as in the conversion, or this check and the converter would disagree about
        // which notes are dropped.
        const int minTicks = static_cast<int>(std::floor((1 - TileConverter::TICK_TOLERANCE) * song->tickPerTile));
        for (const auto& n : notes.tiles) {
            EXPECT_TRUE(playbackTicks.contains(n.tickAppear)) << "tile note at tick " << n.tickAppear;
            EXPECT_GE(n.durationInTick, minTicks) << "tile note at tick " << n.tickAppear;
        }
        // Every note is in the piano's range.
        for (const auto* list : {&notes.playback, &notes.tiles}) {
            for (const auto& n : *list) {
                // MIDI numbers 21 to 108 are the 88 keys of a full piano: 108 - 21 + 1 = 88.
                EXPECT_GE(n.nodeID, 21);
                EXPECT_LE(n.nodeID, 108);
                // In MIDI a note-on with velocity 0 means note-off, so a sounding note needs a
                // value above zero.
                EXPECT_GT(n.volume, 0);
            }
        }
    }
}

TEST(ShippedSongs, MenuTuneHasChordsInTrackZero) {
    const fs::path path = kGenerated / "Midi" / "menuTune.mid";
    ASSERT_TRUE(fs::exists(path));
    const SongNotes notes = ReadSong(path);
    // The tune lies in Midi rather than songsmidi and only its playback track is judged; no tile
    // rules or catalogue row apply to it.
    EXPECT_GE(notes.playback.size(), 16u);
}

class ShippedTileData : public testsupport::WorldFixture {};

// Compares three views of each song: the stored tile record, the catalogue row and the song file
// read afresh. A change to a row or a song without regenerated tile data shows up here as a
// mismatch.
TEST_F(ShippedTileData, EverySongHasTileDataMatchingItsCatalogueRowAndFile) {
    const StoreDataModel store = Catalogue();
    for (const auto& song : store.listAllSongs) {
        SCOPED_TRACE(song->storeID);
        auto record = SaveBinarySongDataSystem::LoadTileDataFromResource(song->storeID);
        ASSERT_NE(record, nullptr);
        // The record can exist without its song row, so the pointer is checked separately before
        // it is dereferenced.
        ASSERT_TRUE(record->songDataModel);
        const SongDataModel& row = *record->songDataModel;
        // The play screen uses shipped data only of the catalogue's version.
        EXPECT_EQ(row.version, song->version);
        EXPECT_EQ(row.storeID, song->storeID);
        EXPECT_EQ(row.name, song->name);
        EXPECT_EQ(row.tickPerTile, song->tickPerTile);
        EXPECT_FLOAT_EQ(row.maxBPM, song->maxBPM);

        const SongNotes notes = ReadSong(kGenerated / "songsmidi" / (song->storeID + ".mid"));
        // EXPECT_FLOAT_EQ allows a difference of 4 units in the last place, enough for rounding
        // but not for a different tempo.
        EXPECT_FLOAT_EQ(record->BPM, notes.data.beatsPerMinute);
        EXPECT_EQ(record->tickPerQuarterNote, static_cast<int>(notes.data.deltaTickPerQuarterNote));
        EXPECT_EQ(record->denominator, notes.data.denominator);

        // One tile per tile note, in time order, each sounding something; every playback note is heard once.
        const auto& tiles = record->titledata;
        EXPECT_EQ(tiles.size(), notes.tiles.size());
        // Adds up the notes over all tiles. Tiles holding 2, 1 and 3 notes need exactly 6 playback
        // notes; a smaller sum means that the conversion dropped some, a larger one that it
        // attached some twice.
        size_t attached = 0;
        for (size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_FALSE(tiles[i].notes.empty()) << "tile " << i;
            EXPECT_TRUE(tiles[i].type == TileType::Normal || tiles[i].type == TileType::LongNote);
            // Neighbours may start together, so equal times pass. The order is checked in ticks
            // and again in startTime, since each is stored separately.
            if (i > 0) EXPECT_LE(tiles[i - 1].startTimeInTicks, tiles[i].startTimeInTicks);
            if (i > 0) EXPECT_LE(tiles[i - 1].startTime, tiles[i].startTime);
            attached += tiles[i].notes.size();
        }
        EXPECT_EQ(attached, notes.playback.size());
    }
}

// Repeats the conversion with the current code and compares it with the stored result, for the
// first catalogue song. A change to TileConverter that alters its tiles fails here until the
// shipped data is made again.
TEST_F(ShippedTileData, ReconvertingTheSongFileGivesTheShippedTiles) {
    const StoreDataModel store = Catalogue();
    const auto& song = store.listAllSongs.front();
    auto record = SaveBinarySongDataSystem::LoadTileDataFromResource(song->storeID);
    ASSERT_NE(record, nullptr);
    const SongNotes notes = ReadSong(kGenerated / "songsmidi" / (song->storeID + ".mid"));
    const int minTicks = static_cast<int>(std::floor((1 - TileConverter::TICK_TOLERANCE) * song->tickPerTile));
    // Rounds up while the minimum rounds down, so rounding can only widen the window. As an
    // illustration, a tolerance of 0.25 with 10 ticks per tile gives 7 to 13, from 7.5 and 12.5.
    const int maxTicks = static_cast<int>(std::ceil((1 + TileConverter::TICK_TOLERANCE) * song->tickPerTile));
    // The tile notes come first and the playback notes second; both lists have the same type, so
    // the compiler would not notice a swap.
    const auto tiles = TileConverter::ConvertNotes(notes.tiles, notes.playback, minTicks, maxTicks);
    // Must stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(tiles.size(), record->titledata.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i].notes.size(), record->titledata[i].notes.size());
        EXPECT_EQ(tiles[i].type, record->titledata[i].type);
        EXPECT_FLOAT_EQ(tiles[i].startTimeInTicks, record->titledata[i].startTimeInTicks);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Catalogue

TEST(ShippedCatalogue, RowsAreCompleteUniqueAndPlayable) {
    // Read once as plain lines and once through the game's parser, so that rows the parser leaves
    // out can be noticed by comparing the two.
    const std::string csv = ReadText(kAssets / "store.csv");
    const auto lines = CsvLines(csv);
    ASSERT_FALSE(lines.empty());
    // Every data row has the header's width: the parser skips other rows without a word.
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), lines[0].size()) << "line " << i;
    // Columns are looked up by header name, so their order in the file does not matter here.
    for (const char* column : {"ID", "name", "author", "songURL", "fileVersion", "storeID", "price",
                               "starsToUnlock", "maxBPM", "tickPerTile", "speedModifier", "speedPerStar",
                               "type"}) {
        EXPECT_NE(std::find(lines[0].begin(), lines[0].end(), column), lines[0].end()) << column;
    }

    const StoreDataModel store = Catalogue();
    // The header is the one line that gives no song: 13 lines must yield 12 songs, and a row
    // skipped by the parser breaks the equality.
    ASSERT_EQ(store.listAllSongs.size(), lines.size() - 1);
    const GameConfigModel config = Config();
    std::set<int> ids;
    std::set<std::string> storeIDs;
    bool freeStarter = false;
    for (const auto& song : store.listAllSongs) {
        SCOPED_TRACE(song->storeID);
        // insert reports false when the value is already in the set, so a repeated ID or storeID
        // fails at its second row.
        EXPECT_TRUE(ids.insert(song->ID).second);
        EXPECT_TRUE(storeIDs.insert(song->storeID).second);
        EXPECT_FALSE(song->name.empty());
        EXPECT_FALSE(song->author.empty());
        // rfind with position 0 can match only at the very start, which makes this a "starts with"
        // test.
        EXPECT_EQ(song->songURL.rfind("https://", 0), 0u);
        EXPECT_GE(song->version, 1);
        EXPECT_GE(song->pricePrimary, 0);
        EXPECT_GE(song->levelToUnlock, 0);
        EXPECT_LE(song->levelToUnlock, 40);
        EXPECT_GT(song->tickPerTile, 0);
        EXPECT_GT(song->speedModifier, 0.5f);
        EXPECT_LT(song->speedModifier, 2.0f);
        EXPECT_GE(static_cast<int>(song->type), 0);
        EXPECT_LE(static_cast<int>(song->type), 2);
        // Notes whether some song needs neither a level nor payment, so that a new player has
        // something to play.
        if (song->levelToUnlock == 0 && song->pricePrimary == 0) freeStarter = true;

        // The tempo cap leaves room for every star of the song's speed table (the last entry is the endless
        // factor); the catalogue's speed column is not read, so the configuration's table applies.
        const SongNotes notes = ReadSong(kGenerated / "songsmidi" / (song->storeID + ".mid"));
        const auto& table = config.defaultSpeedTable;
        ASSERT_GE(table.size(), 6u);
        // The last entry is left out of the maximum, and the size check above keeps that range
        // from being empty. For a table of 1, 1.2, 1.4, 1.6, 1.8, 2.5 the top factor is 1.8; a
        // song of 100 beats per minute then needs a maxBPM of about 178 or more, since 0.02 is
        // allowed for rounding.
        const float topFactor = *std::max_element(table.begin(), table.end() - 1);
        EXPECT_GE(song->maxBPM / notes.data.beatsPerMinute, topFactor - 0.02f);
    }
    EXPECT_TRUE(freeStarter);
    EXPECT_FALSE(store.listHotSongs.empty());
    EXPECT_FALSE(store.listNewSongs.empty());
}

// ---------------------------------------------------------------------------------------------------------
// Configuration and versions

TEST(ShippedConfig, EveryFieldIsSetAndPlayable) {
    const auto json = nlohmann::json::parse(ReadText(kAssets / "config.json"));
    // A default model written as JSON supplies the field names. Comparing in both directions
    // catches a field missing from the file, which would silently keep its default, and a misspelt
    // or outdated name in it.
    const auto fields = engine::ToJson(GameConfigModel{});
    for (const auto& [name, value] : fields.items()) EXPECT_TRUE(json.contains(name)) << name;
    for (const auto& [name, value] : json.items()) EXPECT_TRUE(fields.contains(name)) << "unknown " << name;

    const GameConfigModel config = Config();
    const StoreDataModel store = Catalogue();
    EXPECT_GT(config.maxLifeGuestUser, 0);
    EXPECT_GT(config.maxLifeLinkedUser, 0);
    EXPECT_GE(config.secondsPerLife, 60);
    EXPECT_GT(config.videoAdsReward, 0);
    EXPECT_FALSE(config.nativeAdsSlot1.empty());
    EXPECT_FALSE(config.nativeAdsSlot2.empty());
    // Either no positions at all or exactly two, which the checks below then index.
    ASSERT_TRUE(config.indexNativeAds.empty() || config.indexNativeAds.size() == 2);
    if (config.indexNativeAds.size() == 2) {
        // Positions start at 1, rise strictly and stay within the catalogue. With 12 songs, 3 and
        // 8 pass, while 8 and 3, or 3 and 13, fail.
        EXPECT_GE(config.indexNativeAds[0], 1);
        EXPECT_LT(config.indexNativeAds[0], config.indexNativeAds[1]);
        EXPECT_LE(config.indexNativeAds[1], static_cast<int>(store.listAllSongs.size()));
    }
    ASSERT_FALSE(config.showFullscreenAds.empty());
    EXPECT_FALSE(config.adsMessages.empty());
    EXPECT_FALSE(config.adsImages.empty());
    EXPECT_FALSE(config.adsURL.empty());
    EXPECT_GT(config.maxDiamondPerGame, 0);
    // Used as a probability, so it lies above 0 and at most at 1.
    EXPECT_GT(config.diamondChance, 0);
    EXPECT_LE(config.diamondChance, 1);
    EXPECT_EQ(config.dailyRewardLivesList.size(), 7u);
    EXPECT_EQ(config.dailyRewardCoinsList.size(), 7u);
    for (size_t day = 0; day < 7; ++day) {
        EXPECT_GE(config.dailyRewardLivesList[day], 0);
        EXPECT_GE(config.dailyRewardCoinsList[day], 0);
        // One of the two rewards may be zero, but not both: 0 lives with 50 coins passes, 0 with 0
        // would be a day without a reward.
        EXPECT_GT(config.dailyRewardLivesList[day] + config.dailyRewardCoinsList[day], 0) << "day " << day;
    }
    ASSERT_GE(config.defaultSpeedTable.size(), 6u);
    // The first entry is the plain tempo of the song; the later ones multiply it.
    EXPECT_FLOAT_EQ(config.defaultSpeedTable[0], 1.0f);
    // Stops before the last entry, the endless factor, which need not continue the rise. With six
    // entries, i runs from 1 to 4.
    for (size_t i = 1; i + 1 < config.defaultSpeedTable.size(); ++i) {
        EXPECT_GT(config.defaultSpeedTable[i], config.defaultSpeedTable[i - 1]);
    }
    EXPECT_GT(config.ratingCondition, 0);
    EXPECT_TRUE(config.enableTips);
    EXPECT_FALSE(config.tipsKey.empty());
}

TEST(ShippedVersions, MatchTheConfigurationAndCatalogue) {
    GameVersionModel versions;
    ASSERT_TRUE(engine::FromJsonText(ReadText(kAssets / "version.json"), versions));
    EXPECT_GE(versions.store, 1);
    EXPECT_GE(versions.achievement, 1);
    EXPECT_GE(versions.localization, 1);
    // The download path skips a configuration of the same version.
    EXPECT_EQ(versions.config, Config().configVersion);
}

// ---------------------------------------------------------------------------------------------------------
// Default remote configuration

struct FlightKey {
    const char* table;
    const char* key;
    // Chooses the check made on the value. Text only has to be present and not empty, which is
    // tested for every kind before the switch.
    enum Kind { Int, Float, Bool, Text, IntList, FloatList } kind;
};

// A line added here makes the test below demand that row in flight.txt. Table and key must be
// spelt as in the file, since both are looked up as written.
const FlightKey kFlightKeys[] = {
    {"GameConfig", "SecondsToLifeRegen", FlightKey::Int},
    {"GameConfig", "ScoreToCoins", FlightKey::Int},
    {"GameConfig", "ScoreToXP", FlightKey::Int},
    {"GameConfig", "DailyRewardLives", FlightKey::IntList},
    {"GameConfig", "DailyRewardCoins", FlightKey::IntList},
    {"GameConfig", "DefaultSongSpeedTable", FlightKey::FloatList},
    {"GameConfig", "PlayerMaxLevel", FlightKey::Int},
    {"GameConfig", "PlayerLevelXPReqs", FlightKey::IntList},
    {"GameConfig", "interstitialWinInterval", FlightKey::Int},
    {"GameConfig", "interstitialLoseTime", FlightKey::Int},
    {"GameConfig", "interstitialMultitaskTimeSetting", FlightKey::Int},
    {"GameConfig", "interstitialNoMultitaskAdHours", FlightKey::Int},
    {"GameConfig", "refreshBannerCountdown", FlightKey::Float},
    {"GameConfig", "rateMeInitial", FlightKey::Int},
    {"GameConfig", "rateMeInterval", FlightKey::Int},
    {"GameConfig", "rateMeUpdateInitial", FlightKey::Int},
    {"GameConfig", "rateMeUpdateInterval", FlightKey::Int},
    {"GameConfig", "rateMeURL_Android", FlightKey::Text},
    {"GameConfig", "rateMeURL_iOS", FlightKey::Text},
    {"GameConfig", "localyticsLogEventsGEOs", FlightKey::Text},
    {"GameConfig", "localyticsPushNotifGEOs", FlightKey::Text},
    {"GameConfig", "logNoWaterfallFillBanner", FlightKey::Bool},
    {"GameConfig", "logNoWaterfallFillInterstitial", FlightKey::Bool},
    {"GameConfig", "logNoWaterfallFillRV", FlightKey::Bool},
    {"AdConfig", "Interstitial_losses_to_interstitial", FlightKey::Int},
    {"AdConfig", "Interstitial_timer_last_loss_interstitial", FlightKey::Float},
    {"AdConfig", "RV_max_revive_per_song", FlightKey::Int},
    {"AdConfig", "RV_max_rewards_boost_per_day", FlightKey::Int},
    {"AdConfig", "RV_rewards_boost_multiplier", FlightKey::Float},
    {"AdConfig", "RV_max_get_lives_per_day", FlightKey::Int},
    {"AdConfig", "RV_get_lives_amount", FlightKey::Int},
    {"EnableFeatures", "ReviveMode", FlightKey::Int},
};

TEST(ShippedFlight, EveryLookedUpKeyIsPresentAndReadsAsItsKind) {
    // Both variables start with values the file does not give, so the checks after the call show
    // that the parser has really written them.
    int flightNumber = -1;
    std::string hash = "x";
    const auto tables = Vantor::FlightServerResponseParser::ParseFlight(ReadText(kAssets / "flight.txt"),
                                                                        flightNumber, hash);
    EXPECT_EQ(flightNumber, 0);
    EXPECT_EQ(hash, "");
    for (const auto& k : kFlightKeys) {
        SCOPED_TRACE(std::string(k.table) + "." + k.key);
        auto table = tables.find(k.table);
        // Table, row and value are asserted one after another, because each lookup dereferences
        // the result of the one before.
        ASSERT_NE(table, tables.end());
        const auto* row = table->second.FindRow(k.key);
        ASSERT_NE(row, nullptr);
        auto value = row->Data().find("value");
        ASSERT_NE(value, row->Data().end());
        const std::string& text = value->second;
        ASSERT_FALSE(text.empty());
        switch (k.kind) {
            // Whole numbers may be zero, which can be a proper setting, while a Float has to be
            // positive: "0" passes as Int and fails as Float. For Bool it is enough that the text
            // parses without an exception.
            case FlightKey::Int: EXPECT_GE(Vantor::ParseApi::ParseObject<int>(text), 0); break;
            case FlightKey::Float: EXPECT_GT(Vantor::ParseApi::ParseObject<float>(text), 0); break;
            case FlightKey::Bool: EXPECT_NO_THROW(Vantor::ParseApi::ParseObject<bool>(text)); break;
            case FlightKey::Text: break;
            case FlightKey::IntList:
            case FlightKey::FloatList: EXPECT_GE(Floats(text).size(), 6u); break;
        }
    }
    // The remote values agree with the shipped configuration they override.
    const GameConfigModel config = Config();
    const auto& game = tables.at("GameConfig");
    EXPECT_EQ(Floats(game.FindRow("DefaultSongSpeedTable")->Data().at("value")), config.defaultSpeedTable);
    // Compared as text, so the file must write a plain whole number: "600" equals 600 seconds,
    // "600.0" would not.
    EXPECT_EQ(game.FindRow("SecondsToLifeRegen")->Data().at("value"), std::to_string(config.secondsPerLife));
    const auto xp = Floats(game.FindRow("PlayerLevelXPReqs")->Data().at("value"));
    // Experience requirements may stay level from one player level to the next but must not fall.
    EXPECT_TRUE(std::is_sorted(xp.begin(), xp.end()));
}

TEST(ShippedFlight, ProgressionUnlocksNameCatalogueSongsAtTheirLevels) {
    const auto tables = Vantor::FlightServerResponseParser::ParseFlight(ReadText(kAssets / "flight.txt"));
    ASSERT_TRUE(tables.contains("ProgressionUnlocks"));
    const auto& table = tables.at("ProgressionUnlocks");
    // Keeps the loop below from passing on a table without rows.
    ASSERT_GT(table.Count(), 0u);
    const StoreDataModel store = Catalogue();
    std::set<int> itemIds;
    for (const auto& row : table) {
        SCOPED_TRACE(row.Key());
        for (const char* column : {"unlockType", "unlockValue", "itemType", "itemId", "displayName", "assetName"}) {
            EXPECT_TRUE(row.Data().contains(column)) << column;
        }
        // A missing itemId reads as -1, and the song lookup below then finds no match unless the
        // catalogue itself used that ID.
        const int itemId = row.GetValue<int>("itemId", -1);
        // Each song may be unlocked by one row at most.
        EXPECT_TRUE(itemIds.insert(itemId).second);
        auto song = std::find_if(store.listAllSongs.begin(), store.listAllSongs.end(),
                                 [&](const auto& s) { return s->ID == itemId; });
        ASSERT_NE(song, store.listAllSongs.end());
        // The unlock row repeats the song's storeID and level, so a change in store.csv has to be
        // made in flight.txt too.
        EXPECT_EQ(row.GetValue<std::string>("assetName", ""), (*song)->storeID);
        EXPECT_EQ(row.GetValue<int>("unlockValue", -1), (*song)->levelToUnlock);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Achievements

TEST(ShippedAchievements, TablesHaveTheReadersShapeAndConditionsNameProperties) {
    const auto properties = CsvLines(ReadText(kAssets / "achievementProperties.csv"));
    const auto achievements = CsvLines(ReadText(kAssets / "achievement.csv"));
    ASSERT_GT(properties.size(), 1u);
    ASSERT_GT(achievements.size(), 1u);
    std::set<std::string> ids;
    for (size_t i = 1; i < properties.size(); ++i) {
        ASSERT_GE(properties[i].size(), 2u) << "line " << i;
        EXPECT_TRUE(ids.insert(properties[i][0]).second);
        EXPECT_NO_THROW((void)std::stoi(properties[i][1]));
    }
    // A property name, one comparison sign and a whole number. "stars>10" matches with "stars" as
    // its first group; "stars>=10" does not, because the digits must follow a single sign.
    const std::regex condition(R"(([A-Za-z_]+)([=<>])([0-9]+))");
    // One reward per achievement, such as "diamond:20"; other kinds and negative amounts do not
    // match.
    const std::regex reward(R"((diamond|life):([0-9]+))");
    std::set<std::string> achievementIds;
    for (size_t i = 1; i < achievements.size(); ++i) {
        const auto& row = achievements[i];
        // The trace is built before the size is asserted, so an empty row has to be handled here.
        SCOPED_TRACE(row.empty() ? std::string() : row[0]);
        // Columns are read by position up to index 6, so a short row must end the test first.
        ASSERT_GE(row.size(), 8u);
        EXPECT_TRUE(achievementIds.insert(row[0]).second);
        std::smatch m;
        // regex_match needs the whole field to fit, so spaces or a second condition fail. Group 1
        // is used right after, which is why this is an assertion.
        ASSERT_TRUE(std::regex_match(row[4], m, condition)) << row[4];
        EXPECT_TRUE(ids.contains(m[1].str())) << m[1].str();
        EXPECT_TRUE(std::regex_match(row[5], reward)) << row[5];
        EXPECT_FALSE(row[6].empty());
    }
}

// ---------------------------------------------------------------------------------------------------------
// Localization

// Keys the screens show. Keys that the code passes as literals are collected from the source tree too.
const char* const kLocalizationKeys[] = {
    "maingame_downloading", "maingame_preparing", "maingame_highscore", "er_download_song_failed",
    "er_parse_song_failed", "pu_continue_encourage1", "pu_continue_encourage2", "pu_continue_encourage3",
    "pu_continue_encourage4", "pu_continue_supportive1", "pu_continue_supportive2", "pu_daily_day",
    "pu_rate_star1", "pu_rate_star2", "pu_rate_star3", "pu_requestsong_megss", "pu_requestsong_email_megss",
    "pu_requestsong_btn_submit", "pu_requestsong_btn_done", "182", "183", "exit_online", "227",
    "pu_exit_title", "pu_exit_btn_no", "pu_exit_btn_yes", "pu_rewardloadfailed_title",
    "pu_rewardloadfailed_btn_ok", "er_download_version_failed", "er_download_config_failed",
    "er_download_storedata_failed", "er_download_userdata_failed", "er_download_localization_failed",
    "er_download_ach_failed",
};

// Walks the source folders and gathers key literals from .cpp and .h files, so a newly used key is
// checked without being added to the list above. The set merges keys used in several places.
std::set<std::string> KeysUsedInSource() {
    std::set<std::string> keys;
    const fs::path root = kAssets.parent_path();
    // Finds calls whose single argument is a literal, with or without spaces around it, and
    // captures the key without its quotes. Unlike the second pattern it accepts any key text,
    // including plain numbers such as "182".
    const std::regex use(R"re(Localization::Get\(\s*"([^"]+)"\s*\))re");
    // Every literal in the form of a screen text's key ("menu_tab_home", "pu_lives_title", ...): labels
    // take them through ScreenLook::Keyed, SetLocalizationKey and the *_KEY constants.
    const std::regex keyLiteral(
        R"re("((?:menu|home|songlist|song|ach|pu|result|setting|splash|maingame|btn|er)_[a-z0-9_]+)")re");
    // Prefixes that the code completes with a number.
    const std::set<std::string> prefixes = {"pu_rate_star"};
    for (const char* folder : {"app", "tools", "game", "framework"}) {
        // A folder that does not exist is passed over, since iterating over it would throw.
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            // Has to be a named variable: the regex iterators and their matches point into this
            // string while the loops run.
            const std::string text = ReadText(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), use), end; it != end; ++it) {
                keys.insert((*it)[1].str());
            }
            for (std::sregex_iterator it(text.begin(), text.end(), keyLiteral), end; it != end; ++it) {
                // Telemetry's event parameters share the form.
                if (!prefixes.contains((*it)[1].str()) && entry.path().string().find("telemetry") == std::string::npos)
                    keys.insert((*it)[1].str());
            }
        }
    }
    return keys;
}

class ShippedLocalization : public testsupport::WorldFixture {};

TEST_F(ShippedLocalization, EveryKeyHasATextInEveryLanguage) {
    const std::string csv = ReadText(kAssets / "Localization.csv");
    const auto rows = ui::Localization::ParseCsv(csv);
    ASSERT_GT(rows.size(), 1u);
    const auto& header = rows[0];
    // The key column and at least three languages.
    ASSERT_GE(header.size(), 4u);
    for (const char* language : {"English", "Japanese", "Korean"}) {
        // The search starts after column 0, which holds the keys.
        EXPECT_NE(std::find(header.begin() + 1, header.end(), language), header.end()) << language;
    }
    std::map<std::string, std::vector<std::string>> table;
    for (size_t i = 1; i < rows.size(); ++i) {
        // Blank lines and rows without a key are allowed, for instance as separators, and do not
        // enter the table.
        if (rows[i].empty() || rows[i][0].empty()) continue;
        // emplace keeps the first row and reports false for a second one with the same key, so a
        // repeated key fails instead of silently hiding a text.
        EXPECT_TRUE(table.emplace(rows[i][0], rows[i]).second) << "repeated " << rows[i][0];
    }

    // Three sources are joined: the list above, the tips named in the configuration and the
    // literals found in the code.
    std::set<std::string> keys(std::begin(kLocalizationKeys), std::end(kLocalizationKeys));
    for (const auto& key : Config().tipsKey) keys.insert(key);
    for (const auto& key : KeysUsedInSource()) keys.insert(key);
    for (const auto& key : keys) {
        auto row = table.find(key);
        ASSERT_NE(row, table.end()) << key;
        // Equal width also keeps every column index in the loop below inside the row.
        ASSERT_EQ(row->second.size(), header.size()) << key;
        for (size_t column = 1; column < header.size(); ++column) {
            EXPECT_FALSE(row->second[column].empty()) << key << " in " << header[column];
        }
    }

    // The toolkit reads the same table and answers in the chosen language.
    ASSERT_TRUE(ui::Localization::Load(csv));
    // Asking for the same key in two languages shows that the answer follows the chosen language
    // and is not one fixed column.
    ASSERT_TRUE(ui::Localization::SetLanguage("Japanese"));
    EXPECT_EQ(ui::Localization::Get("pu_exit_btn_yes"), "はい");
    ASSERT_TRUE(ui::Localization::SetLanguage("English"));
    EXPECT_EQ(ui::Localization::Get("pu_exit_btn_yes"), "Yes");
}

}  // namespace
