/*
 * Keeps downloaded bundles as plain files and finds them again by computing their path, with no
 * index in memory: what is on disk is what is cached. The address is hashed to a folder name and
 * the version names the file inside it, so storing, looking up and deleting all meet at CopyPath.
 * The ready flag is the one piece of shared state; the file operations do not check it, so callers
 * ask IsReady first.
 */
#include "platform/engine/AssetBundleCache.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "platform/engine/SafeFile.h"

namespace engine {

namespace {

struct State {
    bool ready = true;
};

State& S() {
    static State state;
    static bool registered = [] {
        RegisterReset([] { state = State(); });
        return true;
    }();
    (void)registered;
    return state;
}

// FNV-1a over 64 bits. The result depends on the text alone, so folder names match from one run to
// the next; overflow simply wraps.
uint64_t Hash(std::string_view text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string Hex(uint64_t value) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out(16, '0');
    // Fills from the last digit backwards, so small values keep their leading zeros: 0x1F ends in
    // "1f" after fourteen zeros.
    for (int i = 15; i >= 0; --i, value >>= 4) out[static_cast<size_t>(i)] = HEX[value & 0xF];
    return out;
}

std::string AddressFolder(std::string_view url) {
    return (std::filesystem::path(Paths::PersistentDataPath()) / AssetBundleCache::FOLDER / Hex(Hash(url))).string();
}

}  // namespace

bool AssetBundleCache::IsReady() { return S().ready; }
void AssetBundleCache::SetReadyForTests(bool ready) { S().ready = ready; }

std::string AssetBundleCache::CopyPath(std::string_view url, uint32_t version) {
    return (std::filesystem::path(AddressFolder(url)) / ("v" + std::to_string(version))).string();
}

bool AssetBundleCache::IsVersionCached(const std::string& url, uint32_t version) {
    std::error_code ec;
    return std::filesystem::is_regular_file(CopyPath(url, version), ec);
}

std::string AssetBundleCache::Source(const std::string& url, uint32_t version) {
    return IsVersionCached(url, version) ? Paths::FileUrl(CopyPath(url, version)) : url;
}

bool AssetBundleCache::Keep(const std::string& url, uint32_t version, const std::vector<uint8_t>& bytes) {
    namespace fs = std::filesystem;
    const std::string path = CopyPath(url, version);
    std::error_code ec;
    // A folder that does not exist yet sets ec and the loop runs zero times. This version's file
    // and its SafeFile backup are spared; the rest go before the write.
    for (const auto& entry : fs::directory_iterator(AddressFolder(url), ec)) {
        if (entry.path().string() == path || entry.path().string() == SafeFile::BackupPath(path)) continue;
        fs::remove(entry.path(), ec);
    }
    if (SafeFile::Write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) return true;
    Log::Error("AssetBundleCache: the copy of " + url + " could not be kept");
    return false;
}

std::shared_ptr<AssetBundleCache::Removal> AssetBundleCache::DeleteCachedVersion(const std::string& url,
                                                                                 uint32_t version) {
    auto removal = std::make_shared<Removal>();
    const std::string path = CopyPath(url, version);
    // Checked first so that a missing copy gets its own error; an error left empty is what
    // Succeeded reads as success.
    if (!IsVersionCached(url, version)) {
        removal->error = "no cached version " + std::to_string(version);
    } else if (!SafeFile::Delete(path)) {
        removal->error = "the copy could not be removed";
    }
    return removal;
}

std::string AssetBundleCache::EscapeAddress(std::string_view url) {
    return Paths::PercentEncode(url, "-._~:/?#[]@!$&'()*+,;=%");
}

}  // namespace engine
