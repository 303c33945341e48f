/*
 * Turns a resource name into a file path and reads that file. Loading, path lookup and existence
 * checks all go through Find, which validates the name and then probes a snapshot of the search
 * folders in two passes. The folder override and the names already warned about share one mutex,
 * which is not held during the disk search.
 */
#include "platform/engine/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct ResourceState {
    std::mutex mutex;
    std::optional<std::vector<std::string>> folders;  // unset: the default folders
    std::set<std::string, std::less<>> warned;
};

ResourceState& State() {
    // Never deleted, so the state stays usable while other statics are destroyed at exit. The
    // reset is registered once, on first use, and calls State() only when it runs, after this
    // initialisation has finished.
    static ResourceState* state = [] {
        auto* s = new ResourceState();
        RegisterReset([] {
            auto& st = State();
            std::lock_guard lock(st.mutex);
            st.folders.reset();
            st.warned.clear();
        });
        return s;
    }();
    return *state;
}

// Returns a copy, so callers can walk the folders without the lock. An override set to an empty
// list is still an override: nothing is found then.
std::vector<std::string> Folders() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.folders) return *s.folders;
    return {Paths::AssetsPath(), Paths::GeneratedAssetsPath()};
}

// A relative name of plain components; the reason when it is not one.
std::optional<std::string> Refusal(std::string_view name) {
    if (name.empty()) return "an empty name";
    if (name.front() == '/') return "an absolute path";
    if (name.find('\\') != std::string_view::npos) return "a backslash";
    if (name.find('\0') != std::string_view::npos) return "a NUL character";
    size_t start = 0;
    // The bound is <= so that a trailing slash is caught: for "songs/" the second round starts at
    // 6, the size, and sees an empty part.
    while (start <= name.size()) {
        size_t end = std::min(name.find('/', start), name.size());
        std::string_view part = name.substr(start, end - start);
        if (part == "..") return "a \"..\" component";
        if (part.empty() || part == ".") return "an empty component";
        start = end + 1;
    }
    return std::nullopt;
}

bool IsFile(const fs::path& p) {
    // With an error code, a file system error counts as "not a file" instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::optional<std::string> Find(std::string_view name, bool warn) {
    if (auto why = Refusal(name)) {
        Log::Error("Resources: refused the name \"" + std::string(name) + "\": " + *why);
        return std::nullopt;
    }
    const fs::path relative{std::string(name)};
    const auto folders = Folders();
    for (const auto& folder : folders) {
        fs::path exact = fs::path(folder) / relative;
        if (IsFile(exact)) return exact.string();
    }
    const std::string stem = relative.filename().string();
    for (const auto& folder : folders) {
        fs::path dir = fs::path(folder) / relative.parent_path();
        std::error_code ec;
        std::vector<std::string> matches;
        // A missing folder sets ec and gives no matches; an error midway ends the scan and keeps
        // the matches found so far.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            // stem() drops only the last extension, so "a.tar.gz" answers to "a.tar" and not to
            // "a".
            if (p.has_extension() && p.stem().string() == stem && IsFile(p)) matches.push_back(p.string());
        }
        // Directory order is unspecified; taking the smallest path makes the choice repeatable,
        // "12.bytes" before "12.json".
        if (!matches.empty()) return *std::min_element(matches.begin(), matches.end());
    }
    if (warn) {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (s.warned.insert(std::string(name)).second) {
            Log::Warning("Resources: no resource named \"" + std::string(name) + "\"");
        }
    }
    return std::nullopt;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Resources: cannot read " + path);
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        Log::Error("Resources: cannot read " + path);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::optional<std::string> Resources::LoadText(std::string_view name) {
    auto path = Find(name, true);
    if (!path) return std::nullopt;
    auto text = ReadFile(*path);
    if (text && text->rfind("\xEF\xBB\xBF", 0) == 0) text->erase(0, 3);
    return text;
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view name) {
    auto path = Find(name, true);
    if (!path) return std::nullopt;
    auto bytes = ReadFile(*path);
    if (!bytes) return std::nullopt;
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

std::optional<std::string> Resources::FindPath(std::string_view name) { return Find(name, true); }

bool Resources::Exists(std::string_view name) { return Find(name, false).has_value(); }

void Resources::SetSearchPaths(std::vector<std::string> folders) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.folders = std::move(folders);
    // Names missing from the old folders may be warned about again under the new ones.
    s.warned.clear();
}

std::vector<std::string> Resources::SearchPaths() { return Folders(); }

}  // namespace engine
