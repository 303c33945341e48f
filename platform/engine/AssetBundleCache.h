#pragma once
// The engine's versioned cache of downloaded asset bundles: one kept copy per address and version in the
// folder "AssetBundles" of the persistent data folder, each under a name made from a hash of the address
// and the version (never from the address's text, so an address cannot name a path).
//
//   if (engine::AssetBundleCache::IsReady()) {
//       std::string source = engine::AssetBundleCache::Source(url, 3);   // the kept copy, or url itself
//       ... fetch source ...
//       if (source == url) engine::AssetBundleCache::Keep(url, 3, bytes);
//       auto removal = engine::AssetBundleCache::DeleteCachedVersion(url, 3);
//   }
//
// Source answers the kept copy's "file://" address when the address is cached at that version, else the
// address. Keep stores the bytes as that version's copy and drops the address's other versions. Main thread
// only; ResetWorld makes it ready again.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetBundleCache {
public:
    static constexpr const char* FOLDER = "AssetBundles";

    // The result of a removal, done at once.
    struct Removal {
        bool IsDone() const { return true; }
        bool Succeeded() const { return error.empty(); }
        std::string error;
    };

    // Whether the cache can be used (on the desktop always, unless a test says otherwise).
    static bool IsReady();
    static void SetReadyForTests(bool ready);

    static std::string Source(const std::string& url, uint32_t version);
    // False (logged) when the copy could not be written.
    static bool Keep(const std::string& url, uint32_t version, const std::vector<uint8_t>& bytes);
    // Removes the kept copy of that version; an error when there is none or it cannot be removed.
    static std::shared_ptr<Removal> DeleteCachedVersion(const std::string& url, uint32_t version);
    static bool IsVersionCached(const std::string& url, uint32_t version);

    // The kept copy's path for an address and version (whether or not it exists).
    static std::string CopyPath(std::string_view url, uint32_t version);
    // Percent-escapes what an address may not hold as it is (blanks, controls, bytes above 127); letters,
    // digits, the reserved characters and '%' stay.
    static std::string EscapeAddress(std::string_view url);
};

}  // namespace engine
