/*
 * Builds catalogue, version and game state records in memory and turns them into JSON text and
 * back. The song lists hold shared pointers, so one song can stand in several lists in memory,
 * while the text writes it out in full in each list that has it. The expected strings are compared
 * as whole texts, so a renamed, reordered or newly added member fails here even when reading still
 * works.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/player/GameDataModel.h"
#include "game/player/GameVersionModel.h"
#include "game/player/StoreDataModel.h"
#include "platform/engine/JsonRecord.h"

namespace {

using Nuvo::Keyrun::GameDataModel;
using Nuvo::Keyrun::GameVersionModel;
using Nuvo::Keyrun::SongDataModel;
using Nuvo::Keyrun::SongDataModelRef;
using Nuvo::Keyrun::SongItemType;
using Nuvo::Keyrun::StoreDataModel;

SongDataModelRef Song(int id, const char* storeID, SongItemType type = SongItemType::Normal) {
    auto song = std::make_shared<SongDataModel>();
    song->ID = id;
    song->storeID = storeID;
    song->type = type;
    return song;
}

TEST(StoreDataModelTest, HotAndNewListsShareTheSongObjectsOfTheFullList) {
    StoreDataModel store;
    auto hot = Song(2, "b", SongItemType::Hot);
    store.listAllSongs = {Song(1, "a"), hot, Song(2, "dup")};
    // The same pointer as in the full list and not a copy, so a rename through this list must show
    // at index 1 of the other.
    store.listHotSongs = {hot};
    store.listHotSongs[0]->name = "renamed through the hot list";
    EXPECT_EQ(store.listAllSongs[1]->name, "renamed through the hot list");

    EXPECT_EQ(store.GetSongDataModelById(2)->storeID, "b");  // the earlier of two rows
    EXPECT_EQ(store.GetSongDataModelById(99), nullptr);
}

TEST(StoreDataModelTest, TheCatalogueTextHasTheSongsFieldsWithTheTypeAsItsNumber) {
    StoreDataModel store;
    store.version = 3;
    auto song = Song(5, "song5", SongItemType::New);
    song->maxBPM = 120;
    // 1.5 and 120 have exact binary forms, so the expected text needs no rounding digits.
    song->speedPerStar = {1.5f};
    store.listAllSongs = {song};
    store.listNewSongs = {song};
    std::string text = engine::ToJsonText(store);
    EXPECT_EQ(
        text,
        R"({"version":3,"listAllSongs":[{"ID":5,"name":"","author":"","songURL":"","storeID":"song5",)"
        R"("version":0,"pricePrimary":0,"levelToUnlock":0,"maxBPM":120.0,"tickPerTile":0,"speedModifier":0.0,)"
        R"("speedPerStar":[1.5],"type":2}],"listHotSongs":[],"listNewSongs":[{"ID":5,"name":"","author":"",)"
        R"("songURL":"","storeID":"song5","version":0,"pricePrimary":0,"levelToUnlock":0,"maxBPM":120.0,)"
        R"("tickPerTile":0,"speedModifier":0.0,"speedPerStar":[1.5],"type":2}]})");

    StoreDataModel back;
    ASSERT_TRUE(engine::FromJsonText(text, back));
    ASSERT_EQ(back.listAllSongs.size(), 1u);
    EXPECT_EQ(back.listAllSongs[0]->type, SongItemType::New);
    EXPECT_FLOAT_EQ(back.listAllSongs[0]->maxBPM, 120.0f);
    // Writing the record again after reading compares all written members at once, beyond the two
    // fields checked singly above.
    EXPECT_EQ(engine::ToJsonText(back), text);
}

TEST(StoreDataModelTest, GameStateAndVersionsHaveTheirNamedMembersAndZeroDefaults) {
    GameVersionModel versions;
    ASSERT_TRUE(engine::FromJsonText(R"({"config":2,"store":5})", versions));
    // The input names two of the six members; the other four are written as 0 and not left out.
    EXPECT_EQ(engine::ToJsonText(versions),
              R"({"config":2,"store":5,"achievement":0,"leveltable":0,"events":0,"localization":0})");
    GameDataModel state;
    state.numStart = 2;
    state.lastPlaySongID = "song5";
    EXPECT_EQ(engine::ToJsonText(state), R"({"numStart":2,"lastPlaySongID":"song5"})");
}

}  // namespace
