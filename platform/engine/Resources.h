#pragma once
// Shipped resources loaded by name, as an engine's resource folder: "config", "songs/12", "Piano/60",
// "Fonts/fontLatin".
//
// A name is a path relative to a search folder without its extension: "songs/12" finds "songs/12.json"
// (or "songs/12.bytes"; the first in name order when several match). A name that is itself a file's full
// name ("config.json") finds that file first. The folders are searched in order, exact names in all of
// them before names without extension: Paths::AssetsPath() then Paths::GeneratedAssetsPath() unless
// SetSearchPaths says otherwise. Names are case-sensitive.
//
// A missing resource answers nullopt and logs a warning once per name. A name that could leave the
// search folders (absolute, "..", a backslash, a NUL) is refused with an error line. Thread-safe.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
public:
    // The file's content, a UTF-8 byte-order mark at the start removed.
    static std::optional<std::string> LoadText(std::string_view name);
    static std::optional<std::vector<uint8_t>> LoadBytes(std::string_view name);
    // The file's path on disk.
    static std::optional<std::string> FindPath(std::string_view name);
    // Whether the resource exists; logs nothing when it does not.
    static bool Exists(std::string_view name);

    // Tests point the search at fixture folders; ResetWorld goes back to the default folders.
    static void SetSearchPaths(std::vector<std::string> folders);
    static std::vector<std::string> SearchPaths();
};

}  // namespace engine
