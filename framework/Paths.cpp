/*
 * Derives the framework's folders from the engine's paths on each call and keeps no state of its
 * own.
 */
#include "framework/Paths.h"

#include <filesystem>

#include "platform/engine/Paths.h"

namespace Vantor {

std::string Paths::Combine(std::string_view directory, std::string_view file) {
    if (directory.empty() || (!file.empty() && file.front() == '/')) return std::string(file);
    if (file.empty()) return std::string(directory);
    std::string out(directory);
    // The first check has ruled out an empty directory, so back() has a character to read.
    if (out.back() != '/') out += '/';
    out.append(file);
    return out;
}

std::string Paths::DocumentsDirectory() {
    std::string dir = engine::Paths::PersistentDataPath();
    std::error_code ec;
    // With the error code a failure does not throw, and the path is returned either way.
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::string Paths::FlightCacheDirectory() {
    return Combine(engine::Paths::PersistentDataPath(), "flight");
}

std::string Paths::FlightBinaryDirectory() {
    return engine::Paths::AssetsPath();
}

std::string Paths::RootDirectory() {
    return engine::Paths::PersistentDataPath();
}

}  // namespace Vantor
