/*
 * Stores a song's tile data as ASCII JSON in one cache file per name and reads it back, or reads
 * it from the shipped resources. Saving goes from record to JSON text to ASCII to SafeFile. Both
 * loaders pass their text through ParseTileData, so cached and shipped data meet the same checks.
 * The functions report failure by a null record or false, and a cache that does not parse is moved
 * aside with its backup.
 */
#include "game/play/SaveBinarySongDataSystem.h"

#include <filesystem>
#include <sstream>

#include "game/foundation/FileUtilities.h"
#include "platform/engine/JsonRecord.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SafeFile.h"

namespace Nuvo::Keyrun {

namespace {

// UTF-8 to 7-bit ASCII: each code point outside ASCII becomes "?" ("??" above U+FFFF, as two UTF-16
// units); a stray byte becomes one "?".
std::string ToAscii(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        size_t len = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        bool valid = len > 1 && i + len <= text.size();
        for (size_t k = 1; valid && k < len; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        // After a broken sequence only one byte is skipped, so readable text behind it survives:
        // C3 followed by "A" gives "?A".
        if (!valid) len = 1;
        out += (valid && len == 4) ? "??" : "?";
        i += len;
    }
    return out;
}

// Keeps the cache and its backup aside (the cache is converted again from the song); answers where they
// went, for the one log line.
std::string KeepAsideWithBackup(const std::string& path) {
    std::string where;
    std::error_code ec;
    for (const std::string& copy : {path, engine::SafeFile::BackupPath(path)}) {
        // The error_code overload keeps a failed lookup from throwing; such a copy is skipped like
        // an absent one.
        if (!std::filesystem::exists(copy, ec)) continue;
        auto aside = engine::SafeFile::KeepAside(copy, false);
        where += (where.empty() ? " as " : ", ") + aside.value_or("(not moved)");
    }
    return where;
}

}  // namespace

// An empty name gives an empty path, which the callers check for and treat as failure before
// touching any file.
std::string SaveBinarySongDataSystem::GetSavePath(std::string_view name) {
    if (name.empty()) return {};
    return FileUtilities::GetWritablePath(std::string(name) + CACHE_EXTENSION);
}

bool SaveBinarySongDataSystem::IsTileDataExist(std::string_view name) {
    std::string path = GetSavePath(name);
    return !path.empty() && engine::SafeFile::Exists(path);
}

// The conversion loses text but keeps the JSON well formed: characters outside ASCII occur only
// inside strings, where "?" is legal.
std::string SaveBinarySongDataSystem::ToAsciiJson(const SongTileData& record) {
    return ToAscii(engine::ToJsonText(record));
}

bool SaveBinarySongDataSystem::SaveTileData(const SongTileData& saveGame, std::string_view name) {
    std::string path = GetSavePath(name);
    if (path.empty()) {
        engine::Log::Warning("Tile cache not written, bad name: " + std::string(name));
        return false;
    }
    if (!engine::SafeFile::Write(path, ToAsciiJson(saveGame))) {
        engine::Log::Warning("Tile cache not written: " + path);
        return false;
    }
    return true;
}

// Returns null unless the text is an object holding a "songDataModel" object and a "titledata"
// array that both read completely. An empty array passes, since both sizes are 0; an array of 500
// that leaves the field empty is refused.
std::shared_ptr<SongTileData> SaveBinarySongDataSystem::ParseTileData(std::string_view text) {
    // The last argument turns parse exceptions off, so bad text comes back as a discarded value
    // and has to be tested before any lookup.
    auto json = engine::OrderedJson::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return nullptr;
    auto song = json.find("songDataModel");
    auto tiles = json.find("titledata");
    if (song == json.end() || !song->is_object() || tiles == json.end() || !tiles->is_array()) return nullptr;
    auto record = std::make_shared<SongTileData>();
    if (!engine::FromJson(json, *record) || !record->songDataModel) return nullptr;
    // A list that did not read (a bad element keeps the field empty) is no tile list.
    if (record->titledata.size() != tiles->size()) return nullptr;
    return record;
}

std::shared_ptr<SongTileData> SaveBinarySongDataSystem::LoadTileData(std::string_view name) {
    // A missing cache is the ordinary case and returns null without a log line.
    if (!IsTileDataExist(name)) return nullptr;
    std::string path = GetSavePath(name);
    auto bytes = engine::SafeFile::Read(path);
    // A failed read leaves the file where it is; only content that was read and did not parse is
    // moved aside.
    if (!bytes) {
        engine::Log::Info("Tile cache not readable: " + path);
        return nullptr;
    }
    // ASCII decoding: any byte above 127 reads as "?".
    for (char& c : *bytes)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    auto record = ParseTileData(*bytes);
    if (!record) {
        engine::Log::Info("Tile cache damaged, kept aside: " + path + KeepAsideWithBackup(path));
        return nullptr;
    }
    return record;
}

std::vector<uint8_t> SaveBinarySongDataSystem::ReadFully(std::istream& stream) {
    std::vector<uint8_t> out;
    std::vector<char> chunk(READ_CHUNK_BYTES);
    while (stream) {
        stream.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last read usually comes up short and sets the fail state, yet its bytes count. They
        // are appended before the loop tests the stream again: with chunks of 4, ten bytes arrive
        // as 4, 4 and 2.
        auto got = stream.gcount();
        if (got <= 0) break;
        out.insert(out.end(), chunk.begin(), chunk.begin() + got);
    }
    return out;
}

std::shared_ptr<SongTileData> SaveBinarySongDataSystem::LoadTileDataFromResource(std::string_view storeID) {
    std::string id(storeID);
    engine::Log::Info("Trying to load tile data: " + id);
    std::optional<std::string> text;
    // An empty id skips the lookup, which would otherwise ask for the bare folder, and ends in the
    // same null result as an absent resource.
    if (!id.empty()) text = engine::Resources::LoadText(RESOURCE_FOLDER + id);
    if (!text) {
        engine::Log::Info("NULLLL: " + id);
        return nullptr;
    }
    auto record = ParseTileData(*text);
    if (!record) engine::Log::Warning("Shipped tile data does not read: " + id);
    return record;
}

bool SaveBinarySongDataSystem::DeleteTileData(std::string_view name) {
    std::string path = GetSavePath(name);
    if (path.empty()) return false;
    return engine::SafeFile::Delete(path);
}

}  // namespace Nuvo::Keyrun
