#pragma once
// Shared set-up of the fuzz targets that drive the game's services: a quiet log, a data folder of the
// target's own emptied before every input, and the shipped settings (KEYRUN_SETTINGS ignored).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"

namespace fuzzworld {

// The data folder; the first call silences the log (above every level: the readers' damage lines would
// only slow the run down) and makes the folder.
inline const std::string& Folder() {
    static const std::string folder = [] {
        engine::Log::SetStderrLevel(static_cast<engine::LogLevel>(3));
        unsetenv("KEYRUN_SETTINGS");
        return engine::Paths::MakeTempFolder("keyrun-fuzz");
    }();
    return folder;
}

// The shipped settings, read once.
inline std::shared_ptr<Vantor::EnvironmentVariables> Settings() {
    static const std::shared_ptr<Vantor::EnvironmentVariables> shipped = Vantor::EnvironmentVariables::Load();
    if (!shipped) __builtin_trap();
    return std::make_shared<Vantor::EnvironmentVariables>(*shipped);
}

// The app starts again on the same data folder, with the shipped settings.
inline void Restart() {
    engine::ResetWorld();
    engine::Paths::SetPersistentDataPath(Folder());
    Vantor::GlobalContext::SetEnvironment(Settings());
}

// A new world on an empty data folder with the shipped settings.
inline void Fresh() {
    engine::ResetWorld();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec)) std::filesystem::remove_all(entry, ec);
    Restart();
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The text split at its first NUL: before and after (after is empty without one).
inline std::pair<std::string_view, std::string_view> SplitAtNul(std::string_view text) {
    const size_t cut = text.find('\0');
    if (cut == std::string_view::npos) return {text, {}};
    return {text.substr(0, cut), text.substr(cut + 1)};
}

}  // namespace fuzzworld
