// Arbitrary bytes as the downloaded-asset cache's database file: as the file itself (first byte even), or as
// the deciphered text, stored enciphered under the build's password (first byte odd). Loading must never
// fail; every look-up must answer only copies directly in the data folder, never the database file, and
// must never delete anything outside the data folder or the database file itself; what was loaded writes
// out and reads back to the same text. In the text form "$D" stands for the data folder, so entries can
// name real copies.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "game/foundation/AssetDownloader.h"
#include "game/foundation/FileUtilities.h"
#include "platform/engine/JsonRecord.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* PASSWORD = "fzz1234";

struct Folders {
    std::string data;
    std::string outside;  // a sibling folder with a file the cache must never touch
};

const Folders& Setup() {
    static const Folders folders = [] {
        // Above every level: the readers' damage lines would only slow the run down.
        engine::Log::SetStderrLevel(static_cast<engine::LogLevel>(3));
        Folders f{engine::Paths::MakeTempFolder("keyrun-fuzz-cache"),
                  engine::Paths::MakeTempFolder("keyrun-fuzz-outside")};
        std::ofstream(f.outside + "/keep") << "keep";
        return f;
    }();
    return folders;
}

void Fail() {
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Folders& folders = Setup();
    if (size == 0) return 0;
    const bool asText = data[0] & 1;
    std::string_view content(reinterpret_cast<const char*>(data) + 1, size - 1);

    engine::ResetWorld();
    engine::Paths::SetPersistentDataPath(folders.data);
    auto env = std::make_shared<Vantor::EnvironmentVariables>();
    env->assetDatabasePassword = PASSWORD;
    Vantor::GlobalContext::SetEnvironment(env);

    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folders.data, ec)) fs::remove_all(entry, ec);
    const std::string dbPath = folders.data + "/" + AssetDownloader::DB_FILE;
    if (asText) {
        std::string plain(content);
        for (size_t at = plain.find("$D"); at != std::string::npos;
             at = plain.find("$D", at + folders.data.size()))
            plain.replace(at, 2, folders.data);
        if (!FileUtilities::SaveFileWithPassword(plain, AssetDownloader::DB_FILE, PASSWORD)) return 0;
    } else {
        std::ofstream(dbPath, std::ios::binary)
            .write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    // A file inside the folder that entries may name, so look-ups reach the copy paths.
    std::ofstream(folders.data + "/copy") << "c";

    const DownloadedAssetDatabase loaded = AssetDownloader::Database();
    const std::string text = engine::ToJsonText(loaded);
    DownloadedAssetDatabase back;
    if (!engine::FromJsonText(text, back) || engine::ToJsonText(back) != text) Fail();

    const bool dbWasThere = fs::exists(dbPath);
    std::vector<std::pair<std::string, int>> lookups;
    for (const auto& [url, item] : loaded.assets) {
        lookups.emplace_back(url, item.version);
        lookups.emplace_back(url, item.version + 1);
    }
    for (const auto& [url, version] : lookups) {
        auto copy = AssetDownloader::CachedCopy(url, version);
        if (!copy) continue;
        fs::path p(*copy);
        if (p.lexically_normal().parent_path() != fs::path(folders.data).lexically_normal()) Fail();
        if (p.filename() == AssetDownloader::DB_FILE) Fail();
    }
    if (!fs::exists(folders.outside + "/keep")) Fail();
    if (dbWasThere && !fs::exists(dbPath)) Fail();
    return 0;
}
