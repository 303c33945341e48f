/*
 * Finds the folders for saved data, assets and generated assets from environment variables or
 * fallbacks, and keeps the answers in one shared state. A later change to an environment variable
 * has no effect while its answer is cached. The rest makes uniquely named temporary folders and
 * turns paths into file URLs.
 */
#include "platform/engine/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "platform/engine/Reset.h"

namespace engine {
namespace {

struct PathState {
    std::string data;
    std::string assets;
    std::string generated;
};

PathState& State() {
    static PathState* s = [] {
        auto* st = new PathState();
        // A reset forgets the data folder alone, so it is worked out again on next use; the two
        // asset folders stay cached.
        RegisterReset([] { State().data.clear(); });
        return st;
    }();
    return *s;
}

// An unset variable and an empty one look alike to callers, and both lead to the fallback.
std::string FromEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string DefaultDataPath() {
    std::string over = FromEnv("KEYRUN_DATA_DIR");
    // The override is taken as it is, while the other bases get a subfolder: XDG_DATA_HOME=/d
    // gives "/d/keyrun".
    if (!over.empty()) return over;
    std::string xdg = FromEnv("XDG_DATA_HOME");
    if (!xdg.empty()) return (std::filesystem::path(xdg) / "keyrun").string();
    std::string home = FromEnv("HOME");
    if (home.empty()) home = std::filesystem::temp_directory_path().string();
    return (std::filesystem::path(home) / ".local" / "share" / "keyrun").string();
}

}  // namespace

const std::string& Paths::PersistentDataPath() {
    auto& s = State();
    if (s.data.empty()) s.data = DefaultDataPath();
    // With an error_code a failed creation does not throw; the path is returned either way.
    std::error_code ec;
    std::filesystem::create_directories(s.data, ec);
    return s.data;
}

void Paths::SetPersistentDataPath(const std::string& path) { State().data = path; }

const std::string& Paths::AssetsPath() {
    auto& s = State();
    if (s.assets.empty()) {
        s.assets = FromEnv("KEYRUN_ASSETS");
        if (s.assets.empty()) s.assets = KEYRUN_ASSETS_DIR;
    }
    return s.assets;
}

const std::string& Paths::GeneratedAssetsPath() {
    auto& s = State();
    if (s.generated.empty()) {
        s.generated = FromEnv("KEYRUN_GENERATED_ASSETS");
        if (s.generated.empty()) s.generated = KEYRUN_GENERATED_ASSETS_DIR;
    }
    return s.generated;
}

std::string Paths::MakeTempFolder(const std::string& prefix) {
    std::random_device rd;
    std::mt19937_64 rng(rd());
    auto base = std::filesystem::temp_directory_path();
    for (int i = 0; i < 100; ++i) {
        auto p = base / (prefix + "-" + std::to_string(rng()));
        std::error_code ec;
        // create_directory returns false for a folder that already exists, so a taken name leads
        // to another random number.
        if (std::filesystem::create_directory(p, ec)) return p.string();
    }
    throw std::runtime_error("cannot make a temporary folder");
}

std::string Paths::PercentEncode(std::string_view text, std::string_view kept) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps c >> 4 within 0..15 for bytes above 0x7F: 0xC3 becomes "%C3".
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           kept.find(static_cast<char>(c)) != std::string_view::npos;
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
        }
    }
    return out;
}

std::string Paths::FileUrl(std::string_view path) { return "file://" + PercentEncode(path, "/-._~"); }

}  // namespace engine
