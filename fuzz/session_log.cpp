// Arbitrary bytes as pending session-log files found at start-up: the input split at NULs gives up to four
// files "vtSessionLog_<id>" (odd first byte: written enciphered, as the game writes them, else raw) with the
// stored ids taken from the input too. Start-up reads them, sets aside the damaged ones and starts the
// upload of the oldest good one; a new event is then stored. Nothing may fail its caller, and the next
// id is past every file still pending.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "framework/FileHelper.h"
#include "framework/Paths.h"
#include "framework/telemetry/VtLogsHelper.h"
#include "fuzz/FuzzWorld.h"
#include "platform/engine/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    fuzzworld::Fresh();
    auto env = fuzzworld::Settings();
    env->logServerUrl.clear();  // uploads are refused at once: nothing leaves the machine
    Vantor::GlobalContext::SetEnvironment(env);
    const bool enciphered = data[0] & 1;
    const int firstId = data[1] % 8;
    const int oldestId = data[2] % 8;
    std::string_view rest = fuzzworld::Text(data + 3, size - 3);

    const std::string docs = Vantor::Paths::DocumentsDirectory();
    std::vector<int> ids;
    for (int id = firstId; ids.size() < 4; ++id) {
        const auto [file, after] = fuzzworld::SplitAtNul(rest);
        const std::string name = Vantor::VtLogsHelper::FileNameOf(id);
        if (enciphered) {
            Vantor::FileHelper::SaveFile(docs, name, file, true);
        } else {
            fuzzworld::WriteFile(Vantor::Paths::Combine(docs, name), file);
        }
        ids.push_back(id);
        if (after.data() == nullptr || after.empty()) break;
        rest = after;
    }
    engine::Prefs::SetInt(Vantor::VtLogsHelper::LOG_ID_KEY, firstId);
    engine::Prefs::SetInt(Vantor::VtLogsHelper::OLDEST_LOG_ID_KEY, oldestId);

    auto* logs = Vantor::VtLogsHelper::Instance();
    // A file still pending lies below the next id, so a new line never replaces it.
    for (int id : ids)
        if (std::filesystem::exists(Vantor::Paths::Combine(docs, Vantor::VtLogsHelper::FileNameOf(id))) &&
            id >= logs->LogId())
            __builtin_trap();
    logs->LogEventAsync("fuzz", "fuzz", Vantor::OrderedFields{});
    logs->SendCachedLog();
    return 0;
}
