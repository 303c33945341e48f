// Arbitrary bytes as the song catalogue (the store CSV) through the catalogue parser, then the look-ups
// the song screens make. Nothing may fail its caller; a refused table leaves the catalogue as it was;
// the hot and new lists hold songs of the full list; every song is found by its ID; the catalogue's
// stored record reads back to the same text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzWorld.h"
#include "game/player/GameManager.h"
#include "game/player/StoreDataModel.h"
#include "platform/engine/JsonRecord.h"

namespace {

bool Holds(const Nuvo::Keyrun::StoreDataModel& store, const Nuvo::Keyrun::SongDataModelRef& song) {
    return std::find(store.listAllSongs.begin(), store.listAllSongs.end(), song) != store.listAllSongs.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)fuzzworld::Folder();
    const std::string_view csv = fuzzworld::Text(data, size);
    Nuvo::Keyrun::StoreDataModel store;
    store.version = 3;
    const std::string untouched = engine::ToJsonText(store);
    if (!Nuvo::Keyrun::GameManager::ParseStoreData(csv, store)) {
        if (engine::ToJsonText(store) != untouched) __builtin_trap();
        return 0;
    }
    for (const auto& song : store.listAllSongs) {
        if (!song) __builtin_trap();
        auto found = store.GetSongDataModelById(song->ID);
        if (!found || found->ID != song->ID) __builtin_trap();
    }
    for (const auto& song : store.listHotSongs)
        if (!song || !Holds(store, song)) __builtin_trap();
    for (const auto& song : store.listNewSongs)
        if (!song || !Holds(store, song)) __builtin_trap();

    const std::string text = engine::ToJsonText(store);
    Nuvo::Keyrun::StoreDataModel back;
    if (!engine::FromJsonText(text, back) || engine::ToJsonText(back) != text) __builtin_trap();
    return 0;
}
