/*
 * Stores each number or boolean as a pair of JSON entries, the value plus a random offset and the
 * offset itself, and subtracts one from the other on reading. Setters draw the offset, write both
 * entries and then refresh the timestamp; texts take a single entry without an offset. Getters
 * look up the value first, then the offset, and fall back to the caller's default at the first
 * step that fails. All of them work directly on rawData, so Serialize shows a change at once.
 */
#include "framework/save/SaveData.h"

#include <exception>
#include <limits>
#include <random>

#include "framework/GlobalContext.h"

namespace Vantor {
namespace {

std::string ValueKey(const std::string& key) { return SaveData::VALUE_PREFIX + key; }
std::string OffsetKey(const std::string& key) { return SaveData::OFFSET_PREFIX + key; }

// Seeded once, on first use, and shared by all documents.
std::mt19937& Random() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

engine::DateTime Epoch1970() { return *engine::DateTime::FromParts(1970, 1, 1); }

// The difference of two stored values in T's own arithmetic (integers wrap on a tampered file).
template <class T>
T Difference(T value, T offset) {
    // Subtracts in 64 bits, where two ints cannot overflow, then narrows: a value of -2147483648
    // with offset 1 gives 2147483647.
    if constexpr (std::is_same_v<T, int>) {
        return static_cast<int>(static_cast<int64_t>(value) - static_cast<int64_t>(offset));
    } else if constexpr (std::is_same_v<T, int64_t>) {
        // No wider type is at hand here, so the subtraction is done unsigned, where wrapping is
        // defined; signed overflow would not be.
        return static_cast<int64_t>(static_cast<uint64_t>(value) - static_cast<uint64_t>(offset));
    } else {
        return static_cast<T>(value - offset);
    }
}

}  // namespace

// Parses into a local first, so a failed parse leaves rawData the empty object it started as.
SaveData::SaveData(const std::optional<std::string>& text) {
    if (!text) return;
    try {
        Json parsed = Json::parse(*text);
        if (parsed.is_object()) {
            rawData = std::move(parsed);
        } else {
            // Valid JSON of another kind, such as [1], cannot hold entries; it sets the flag
            // without a log line.
            unreadable_ = true;
        }
    } catch (const std::exception& e) {
        unreadable_ = true;
        VtDebug::LogErrorFormat(TAG, "Save data failed! error={0}", std::string(e.what()));
    }
}

// Writes compact text. Bytes that are not valid UTF-8 become the replacement character; the
// default handler would throw and lose the whole save.
std::string SaveData::Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string SaveData::Serialize() const { return Dump(rawData); }

// Looks at the value entry alone, so a text stored as null still counts as present.
bool SaveData::HasKey(const std::string& key) const { return rawData.contains(ValueKey(key)); }

// A leftover offset is overwritten by the next numeric set of the same key. The timestamp is not
// refreshed.
bool SaveData::DeleteKey(const std::string& key) { return rawData.erase(ValueKey(key)) > 0; }

void SaveData::DeleteAll() { rawData = Json::object(); }

// Both ranges leave out 0, so a stored integer always differs from the real one.
int SaveData::DrawOffset(bool nearMax) {
    if (nearMax) return std::uniform_int_distribution<int>(-OFFSET_MAX, -1)(Random());
    return std::uniform_int_distribution<int>(1, OFFSET_MAX)(Random());
}

void SaveData::WarnMissing(const char* missingText, const std::string& key) const {
    if (!GlobalContext::Environment().SaveKeyNotFoundWarning()) return;
    VtDebug::LogWarning(TAG, std::string(missingText) + key);
}

// The pointer leads into rawData, so it must be used before the document changes. A JSON null
// entry counts as found and gives no warning.
const Json* SaveData::ValueEntry(const std::string& key, const char* missingText) const {
    auto it = rawData.find(ValueKey(key));
    if (it == rawData.end()) {
        WarnMissing(missingText, key);
        return nullptr;
    }
    return &*it;
}

const Json* SaveData::OffsetEntry(const std::string& key, const char* missingText) const {
    auto it = rawData.find(OffsetKey(key));
    if (it == rawData.end()) {
        WarnMissing(missingText, key);
        return nullptr;
    }
    return &*it;
}

// Stricter than ValueEntry: an entry that is not a string, null included, is treated as missing.
// The text is returned as a copy.
std::optional<std::string> SaveData::TextEntry(const std::string& key, const char* missingText) const {
    auto it = rawData.find(ValueKey(key));
    if (it == rawData.end() || !it->is_string()) {
        WarnMissing(missingText, key);
        return std::nullopt;
    }
    return it->get<std::string>();
}

namespace {

// A split-stored value: both entries read as T, the value minus the offset.
template <class T>
T ReadSplit(const Json* value, const Json* offset, const std::string& key, T defaultValue,
            const char* errorFormat) {
    // Both entries must convert, or the default is returned: 5042 with offset 5000 reads 42, but
    // an unreadable offset makes the value useless too.
    try {
        T v = ParseApi::ParseObject<T>(*value);
        T r = ParseApi::ParseObject<T>(*offset);
        return Difference(v, r);
    } catch (const std::exception& e) {
        VtDebug::LogErrorFormat(SaveData::TAG, errorFormat, key, std::string(e.what()));
        return defaultValue;
    }
}

}  // namespace

bool SaveData::GetBool(const std::string& key, bool defaultValue) const {
    static constexpr const char* MISSING = "Get bool data failed! key=";
    const Json* value = ValueEntry(key, MISSING);
    if (!value) return defaultValue;
    const Json* offset = OffsetEntry(key, MISSING);
    if (!offset) return defaultValue;
    try {
        // SetBool stores the offset plus 1 for true and the bare offset for false: 701 over 700
        // reads true, 700 over 700 false.
        return ParseApi::ParseObject<int>(*offset) < ParseApi::ParseObject<int>(*value);
    } catch (const std::exception& e) {
        VtDebug::LogErrorFormat(TAG, "Parse bool data failed! key={0},error={1}", key, std::string(e.what()));
        return defaultValue;
    }
}

// One body for the four numeric getters. Word must be a string literal, since it is joined to its
// neighbours at compile time. The early return after the value lookup keeps a missing key to one
// warning.
#define VANTOR_SPLIT_GETTER(Name, Type, Word)                                                          \
    Type SaveData::Name(const std::string& key, Type defaultValue) const {                             \
        static constexpr const char* MISSING = "Get " Word " data failed! key=";                       \
        const Json* value = ValueEntry(key, MISSING);                                                  \
        if (!value) return defaultValue;                                                               \
        const Json* offset = OffsetEntry(key, MISSING);                                                \
        if (!offset) return defaultValue;                                                              \
        return ReadSplit<Type>(value, offset, key, defaultValue, "Parse " Word " data failed! key={0},error={1}"); \
    }

VANTOR_SPLIT_GETTER(GetInt, int, "int")
VANTOR_SPLIT_GETTER(GetLong, int64_t, "long")
VANTOR_SPLIT_GETTER(GetFloat, float, "float")
VANTOR_SPLIT_GETTER(GetDouble, double, "double")

#undef VANTOR_SPLIT_GETTER

std::string SaveData::GetString(const std::string& key, const std::string& defaultValue) const {
    const Json* value = ValueEntry(key, "Get string data failed! key=");
    if (!value) return defaultValue;
    try {
        return ParseApi::ParseObject<std::string>(*value);
    } catch (const std::exception& e) {
        VtDebug::LogErrorFormat(TAG, "Parse string data failed! key={0},error={1}", key, std::string(e.what()));
        return defaultValue;
    }
}

// Only ticks pass through, the default's included, so a missing entry gives back the default's
// ticks.
engine::DateTime SaveData::GetDateTime(const std::string& key, engine::DateTime defaultValue) const {
    return engine::DateTime::FromTicks(GetLong(key, defaultValue.Ticks()));
}

void SaveData::SetBool(const std::string& key, bool value) {
    const int r = DrawOffset(false);
    rawData[ValueKey(key)] = (value ? 1 : 0) + r;
    rawData[OffsetKey(key)] = r;
    UpdateTimestamp();
}

void SaveData::SetInt(const std::string& key, int value) {
    // HEADROOM is 64-bit, so the comparison is too. The limit is 2147473647: that value still
    // takes a positive offset and reaches at most 2147483645, while anything above it takes a
    // negative one. Negative values get positive offsets, so the sum cannot fall below the minimum
    // either.
    const int r = DrawOffset(value > std::numeric_limits<int>::max() - HEADROOM);
    rawData[ValueKey(key)] = value + r;
    rawData[OffsetKey(key)] = r;
    UpdateTimestamp();
}

void SaveData::SetLong(const std::string& key, int64_t value) {
    // The offset is widened to 64 bits before the addition; the limit works as in SetInt.
    const int64_t r = DrawOffset(value > std::numeric_limits<int64_t>::max() - HEADROOM);
    rawData[ValueKey(key)] = value + r;
    rawData[OffsetKey(key)] = r;
    UpdateTimestamp();
}

void SaveData::SetFloat(const std::string& key, float value) {
    // Written as a negated less-than so that NaN, for which each comparison is false, takes the
    // negative branch along with infinity.
    const float r = static_cast<float>(DrawOffset(!(value < std::numeric_limits<float>::max())));
    // The sum is rounded to float here. Between 4096 and 8192 floats are 1/2048 apart, so small
    // fractions lose digits.
    const float sum = value + r;
    rawData[ValueKey(key)] = sum;
    rawData[OffsetKey(key)] = r;
    UpdateTimestamp();
}

void SaveData::SetDouble(const std::string& key, double value) {
    // Same test as in SetFloat, but the sum keeps double precision, so the rounding is far
    // smaller.
    const double r = DrawOffset(!(value < std::numeric_limits<double>::max()));
    rawData[ValueKey(key)] = value + r;
    rawData[OffsetKey(key)] = r;
    UpdateTimestamp();
}

void SaveData::SetString(const std::string& key, const std::optional<std::string>& value) {
    if (value) {
        rawData[ValueKey(key)] = *value;
    } else {
        // Null keeps the key in place, whereas DeleteKey removes it.
        rawData[ValueKey(key)] = nullptr;
    }
    UpdateTimestamp();
}

void SaveData::SetDateTime(const std::string& key, engine::DateTime value) { SetLong(key, value.Ticks()); }

// Reads the entry directly, as its key has no prefix and its ticks no offset. A missing entry
// gives no warning. The ticks are marked local because UpdateTimestamp writes them from Now().
engine::DateTime SaveData::LastUpdateTime() const {
    auto it = rawData.find(LAST_UPDATE_TIME_KEY);
    if (it == rawData.end()) return Epoch1970();
    try {
        return engine::DateTime::FromTicks(ParseApi::ParseObject<int64_t>(*it), engine::DateTimeKind::Local);
    } catch (const std::exception& e) {
        VtDebug::LogErrorFormat(TAG, "Parse last update time failed, error = {0}", std::string(e.what()));
        return Epoch1970();
    }
}

// Callers' entries all begin with an underscore, so none can overwrite this one. Works even while
// automatic refreshing is off.
void SaveData::SetLastUpdateTime(engine::DateTime time) { rawData[LAST_UPDATE_TIME_KEY] = time.Ticks(); }

void SaveData::UpdateTimestamp() {
    if (enableLastUpdateTime) SetLastUpdateTime(engine::DateTime::Now());
}

}  // namespace Vantor
