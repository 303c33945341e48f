#pragma once
// Reads and writes a song's tile data: the shipped text asset "songs/<storeID>" and the per-song cache
// file "<name>.bytes" in the writable data folder. Both hold the JSON text of one SongTileData; the cache
// is written as 7-bit ASCII (every character outside ASCII becomes "?"), crash-safe through
// engine::SafeFile. A cache file that does not read as a tile record is logged, kept aside (with its
// backup) and answers null, so the caller converts again. Main thread only.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/play/SongTileData.h"

namespace Nuvo::Keyrun {

class SaveBinarySongDataSystem {
public:
    static constexpr const char* CACHE_EXTENSION = ".bytes";
    static constexpr const char* RESOURCE_FOLDER = "songs/";
    static constexpr size_t READ_CHUNK_BYTES = 153600;

    // The writable path of name + ".bytes"; empty for a name the data folder refuses ("..", absolute).
    static std::string GetSavePath(std::string_view name);
    static bool IsTileDataExist(std::string_view name);
    // Writes the cache file whole; false (logged as a warning) when it could not be written.
    static bool SaveTileData(const SongTileData& saveGame, std::string_view name);
    // The cache record, or null when missing or damaged.
    static std::shared_ptr<SongTileData> LoadTileData(std::string_view name);
    // The stream's bytes to its end, read in chunks of READ_CHUNK_BYTES.
    static std::vector<uint8_t> ReadFully(std::istream& stream);
    // The shipped record, or null when missing or not a tile record.
    static std::shared_ptr<SongTileData> LoadTileDataFromResource(std::string_view storeID);
    // True when the cache file is gone afterwards without an error.
    static bool DeleteTileData(std::string_view name);

    // The JSON text as stored in the cache (non-ASCII characters as "?", one per UTF-16 unit).
    static std::string ToAsciiJson(const SongTileData& record);
    // Parses a tile record's text: null unless it is an object with a "songDataModel" object and a
    // "titledata" array.
    static std::shared_ptr<SongTileData> ParseTileData(std::string_view text);
};

}  // namespace Nuvo::Keyrun
