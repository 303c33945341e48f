// Arbitrary bytes through the game's catalogue CSV reader. It may not fail; line numbers count up from 0,
// no field holds a carriage return, and the fields together are never longer than the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/foundation/CSVReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    int expected = 0;
    size_t total = 0;
    size_t lineFeeds = 0;
    for (char c : text) lineFeeds += c == '\n';
    CSVReader::LoadFromString(text, [&](int index, const std::vector<std::string>& line) {
        if (index != expected++) __builtin_trap();
        if (line.empty()) __builtin_trap();
        for (const auto& field : line) {
            if (field.find('\r') != std::string::npos) __builtin_trap();
            total += field.size();
        }
    });
    if (total > size) __builtin_trap();
    if (static_cast<size_t>(expected) > lineFeeds + 1) __builtin_trap();
    return 0;
}
