// Reads arbitrary text into a record of every supported field type; whatever was read must write out
// and read back to the same text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/JsonRecord.h"

namespace {

// No enumerator is 0, so a zeroed Kind would name neither value; the member in All therefore
// starts at A.
enum class Kind { A = 1, B = 2 };

struct Inner {
    int a = 0;
    std::string b;
    template <class V>
    void Fields(V& v) {
        v("a", a);
        v("b", b);
    }
};

struct All {
    bool flag = false;
    int8_t i8 = 0;
    uint16_t u16 = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    std::string s;
    Kind kind = Kind::A;
    std::vector<int> list;
    std::array<float, 2> pair{};
    std::optional<Inner> maybe;
    std::vector<Inner> inners;
    std::map<std::string, std::vector<double>> table;
    template <class V>
    void Fields(V& v) {
        // Reading and writing both take their fields from this list. A member added to the struct
        // but not here would be missing from both texts, and the comparison would still pass.
        v("flag", flag);
        v("i8", i8);
        v("u16", u16);
        v("i64", i64);
        v("u64", u64);
        v("f", f);
        v("d", d);
        v("s", s);
        v("kind", kind);
        v("list", list);
        v("pair", pair);
        v("maybe", maybe);
        v("inners", inners);
        v("table", engine::JsonMap(table));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    All first;
    // Refusing the input is a normal outcome, but refusing our own output below is a trap.
    if (!engine::FromJsonText(text, first)) return 0;
    const std::string written = engine::ToJsonText(first);
    All second;
    if (!engine::FromJsonText(written, second)) __builtin_trap();
    // Texts are compared, not records: the structs define no equality, and a NaN would differ from
    // itself. The input is no yardstick, since its spacing may differ.
    if (engine::ToJsonText(second) != written) __builtin_trap();
    return 0;
}
