#pragma once
// The preferences store: int, float and text values by key, kept in "prefs.json" in the persistent data
// folder.
//
// - A key holds one value of one type. Setting another type replaces the value; a getter of another type
//   answers its default, as if the key were absent (HasKey still answers true).
// - Loaded lazily on first access from the data folder current at that time. Written through SafeFile at
//   the end of every frame in which something changed, and by Save(). Floats round-trip exactly.
// - A damaged file is logged as an error and kept aside ("prefs.json.damaged-<time>", never deleted);
//   the store then starts from the backup of the previous save when that one is good (so at most the
//   last save's changes are lost), otherwise empty.
// - A failed write (full disk) is logged; the changes stay in memory and the write is retried at the end
//   of the next frame that changes something, and by every Save().
// - ResetWorld drops the in-memory state without saving; the next access loads again.
// Thread-safe; the game uses it from the main thread.
#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    static constexpr const char* FILE_NAME = "prefs.json";

    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, std::string_view value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes the store now when it has unsaved changes. False when the write failed.
    static bool Save();

    // The file the store loads from and saves to.
    static std::string FilePath();
};

}  // namespace engine
