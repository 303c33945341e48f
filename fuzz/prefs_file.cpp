// Arbitrary bytes as the preferences file "prefs.json" (and, after the first NUL, as its backup). Loading
// never fails its caller; a main file that does not read is kept aside; what loaded saves, and the saved
// file loads back and saves to the same text.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "fuzz/FuzzWorld.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SafeFile.h"

namespace {

// Keys the game stores, so inputs built from real files reach the typed getters.
const char* const KEYS[] = {"Vantor_Geo_CACHED_COUNTRY_CODE", "Vantor_VtLogsHelper_logId", "Language", "Volume",
                            "GameCount", "a", ""};

void Probe() {
    for (const char* key : KEYS) {
        (void)engine::Prefs::HasKey(key);
        (void)engine::Prefs::GetInt(key, -1);
        (void)engine::Prefs::GetFloat(key, -1.0f);
        (void)engine::Prefs::GetString(key, "none");
    }
}

std::string SavedText() {
    auto text = engine::SafeFile::Read(engine::Prefs::FilePath());
    if (!text) __builtin_trap();
    return *text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzworld::Fresh();
    const auto [main, backup] = fuzzworld::SplitAtNul(fuzzworld::Text(data, size));
    const std::string path = engine::Prefs::FilePath();
    fuzzworld::WriteFile(path, main);
    if (!backup.empty()) fuzzworld::WriteFile(engine::SafeFile::BackupPath(path), backup);

    Probe();
    engine::Prefs::SetInt("fuzz", 7);
    if (!engine::Prefs::Save()) __builtin_trap();
    const std::string saved = SavedText();

    fuzzworld::Restart();
    if (engine::Prefs::GetInt("fuzz") != 7) __builtin_trap();
    Probe();
    engine::Prefs::SetInt("fuzz", 8);
    if (!engine::Prefs::Save()) __builtin_trap();
    engine::Prefs::SetInt("fuzz", 7);
    if (!engine::Prefs::Save()) __builtin_trap();
    if (SavedText() != saved) __builtin_trap();
    return 0;
}
