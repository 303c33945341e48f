// Arbitrary bytes as the UI toolkit's localization table. Reading may refuse the text but never fails
// otherwise: the fields together are never longer than the text, a table taken has a language selected,
// and every key it holds answers a text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/ui/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        // The stored language is read from a folder of the fuzzer's own.
        engine::Paths::SetPersistentDataPath(engine::Paths::MakeTempFolder("keyrun-fuzz"));
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto rows = ui::Localization::ParseCsv(text);
    size_t total = 0;
    for (const auto& row : rows) {
        if (row.empty()) __builtin_trap();
        for (const auto& field : row) total += field.size();
    }
    if (total > size) __builtin_trap();

    if (!ui::Localization::Load(text)) return 0;
    if (ui::Localization::Languages().empty() || ui::Localization::CurrentLanguage().empty())
        __builtin_trap();
    for (size_t r = 1; r < rows.size() && r < 64; ++r) {
        if (rows[r].empty() || rows[r][0].empty()) continue;
        if (!ui::Localization::Exists(rows[r][0])) __builtin_trap();
        (void)ui::Localization::Get(rows[r][0]);
    }
    return 0;
}
