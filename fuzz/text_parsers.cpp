// Arbitrary texts through the number, date and composite-format readers, in two cultures. A number or
// date that parses must format and parse back to the same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/engine/Culture.h"
#include "platform/engine/DateText.h"
#include "platform/engine/Format.h"
#include "platform/engine/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const engine::Culture german = *engine::Culture::Find("de-DE");
    const engine::Culture& c = (data[0] & 1) ? german : engine::Culture::Invariant();
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    if (auto d = engine::NumberText::ParseDouble(text, c)) {
        auto back = engine::NumberText::ParseDouble(engine::NumberText::Format(*d, "", c), c);
        if (!back || (!std::isnan(*d) && std::memcmp(&*back, &*d, sizeof(double)) != 0)) __builtin_trap();
    }
    if (auto i = engine::NumberText::ParseInt64(text, c)) {
        if (engine::NumberText::ParseInt64(engine::NumberText::Format(*i, "", c), c) != i) __builtin_trap();
    }
    (void)engine::NumberText::ParseFloat(text, c);
    (void)engine::NumberText::ParseBool(text);
    if (auto t = engine::DateText::Parse(text, c)) {
        auto back = engine::DateText::Parse(engine::DateText::Format(*t, c), c);
        if (!back || back->Ticks() / engine::DateTime::TICKS_PER_SECOND != t->Ticks() / engine::DateTime::TICKS_PER_SECOND)
            __builtin_trap();
    }
    (void)engine::DateText::ParseExact(text, text, c);
    // The text as a number format and as a composite format.
    (void)engine::NumberText::Format(-1234.5678, text, c);
    (void)engine::NumberText::Format(int64_t{-42}, text, c);
    (void)engine::DateText::Format(engine::DateTime::MaxValue(), text, c);
    (void)engine::FormatWith(c, text, 1.5, -7, "s", engine::DateTime::MinValue());
    return 0;
}
