/*
 * Holds typed preference values in one mutex-guarded map, mirrored in a JSON file. Public calls go
 * through Open, which loads the file on first use and returns holding the lock. Edits raise a
 * change counter, and the end-of-frame hook or Save writes the whole map when that counter differs
 * from the last saved one. A reset empties the state, so the next access loads again.
 */
#include "platform/engine/Prefs.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/engine/FrameHooks.h"
#include "platform/engine/JsonNumber.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "platform/engine/SafeFile.h"

// File layout: {"ints": {key: int}, "floats": {key: number or "NaN"/"Infinity"/"-Infinity"},
// "strings": {key: text}}, keys sorted.

namespace engine {
namespace {

using Json = nlohmann::json;
using Value = std::variant<int, float, std::string>;

// The mutex guards all the other fields; Load, SaveLocked and ToFileText expect the caller to hold
// it.
struct PrefsState {
    std::mutex mutex;
    bool loaded = false;
    std::string path;
    std::map<std::string, Value, std::less<>> values;
    uint64_t changes = 0;       // counts every change since load
    uint64_t savedChanges = 0;  // the change count last written
    std::optional<uint64_t> failedAt;  // the change count of the last failed write
};

PrefsState& State() {
    static PrefsState* state = [] {
        auto* s = new PrefsState();
        RegisterReset([] {
            auto& st = State();
            std::lock_guard lock(st.mutex);
            st.loaded = false;
            st.path.clear();
            st.values.clear();
            st.changes = st.savedChanges = 0;
            st.failedAt.reset();
        });
        return s;
    }();
    return *state;
}

bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    // Comparing bits makes a NaN equal to itself, so storing the same NaN again causes no write,
    // while 0.0 and -0.0 count as different and the sign is saved.
    if (auto* f = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

// JSON numbers cannot express NaN or the infinities, so these are written as text that
// FloatFromFile recognises.
Json FloatToFile(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return FloatToJsonDouble(v);
}

std::optional<float> FloatFromFile(const Json& j) {
    if (j.is_number()) return FloatFromJsonDouble(j.get<double>());
    if (!j.is_string()) return std::nullopt;
    const auto& s = j.get_ref<const std::string&>();
    if (s == "NaN") return NAN;
    if (s == "Infinity") return INFINITY;
    if (s == "-Infinity") return -INFINITY;
    return std::nullopt;
}

std::string ToFileText(const PrefsState& s) {
    Json ints = Json::object(), floats = Json::object(), strings = Json::object();
    for (const auto& [key, value] : s.values) {
        if (auto* i = std::get_if<int>(&value)) ints[key] = *i;
        else if (auto* f = std::get_if<float>(&value)) floats[key] = FloatToFile(*f);
        else strings[key] = std::get<std::string>(value);
    }
    // All three sections are written even when empty.
    Json root = {{"ints", ints}, {"floats", floats}, {"strings", strings}};
    // Texts that are not valid UTF-8 are written with U+FFFD in place of the bad bytes.
    return root.dump(1, '\t', false, Json::error_handler_t::replace);
}

// Reads the file text; nullopt (with the reason) when it is not a preferences file at all. Entries of a
// wrong type are skipped with a warning.
std::optional<std::map<std::string, Value, std::less<>>> Parse(const std::string& text, std::string& why) {
    // The false argument makes bad input return a discarded value instead of throwing.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, Value, std::less<>> out;
    size_t skipped = 0;
    // A missing section is fine and adds nothing; one that is not an object counts as a single
    // skipped entry. Sections are read in the order ints, floats, strings, so a key present in
    // several ends up with the value from the last.
    auto section = [&](const char* name, auto&& read) {
        auto it = root.find(name);
        if (it == root.end()) return;
        if (!it->is_object()) {
            skipped += 1;
            return;
        }
        for (auto& [key, v] : it->items()) {
            if (!read(key, v)) skipped += 1;
        }
    };
    section("ints", [&](const std::string& key, const Json& v) {
        if (!v.is_number_integer()) return false;
        auto n = v.get<int64_t>();
        // Unsigned values need their own test because the conversion to int64_t can wrap:
        // 18446744073709551615 would turn into -1 and pass the range check below.
        if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) return false;
        if (n < INT32_MIN || n > INT32_MAX) return false;
        out[key] = static_cast<int>(n);
        return true;
    });
    section("floats", [&](const std::string& key, const Json& v) {
        auto f = FloatFromFile(v);
        if (!f) return false;
        out[key] = *f;
        return true;
    });
    section("strings", [&](const std::string& key, const Json& v) {
        if (!v.is_string()) return false;
        out[key] = v.get<std::string>();
        return true;
    });
    if (skipped > 0) Log::Warning("Prefs: skipped " + std::to_string(skipped) + " unreadable entries");
    return out;
}

// Expects the lock to be held. The path is fixed here, so moving the data folder later has no
// effect on this store until a reset.
void Load(PrefsState& s) {
    s.path = (std::filesystem::path(Paths::PersistentDataPath()) / Prefs::FILE_NAME).string();
    // Set before the read, so a missing or unreadable file leaves a usable empty store rather than
    // a new load on every access.
    s.loaded = true;
    s.values.clear();
    s.changes = s.savedChanges = 0;
    s.failedAt.reset();

    // The main file, else the backup of the save before it; a damaged copy is kept aside (one line).
    auto read = SafeFile::ReadStored(
        s.path, "Prefs",
        [&s](const std::string& text, std::string& why) {
            auto values = Parse(text, why);
            // The map is replaced only after a successful parse; a rejected text leaves it
            // untouched.
            if (values) s.values = std::move(*values);
            return values.has_value();
        },
        "starting empty");
    // One change against zero saved ones marks the store as unsaved.
    if (read == SafeFile::Stored::Backup) s.changes = 1;  // rewrite the main file at the end of the frame
}

bool SaveLocked(PrefsState& s) {
    // Nothing loaded or nothing changed counts as success, without touching the file.
    if (!s.loaded || s.changes == s.savedChanges) return true;
    if (SafeFile::Write(s.path, ToFileText(s))) {
        s.savedChanges = s.changes;
        s.failedAt.reset();
        return true;
    }
    // Remembers which state failed. savedChanges stays behind, so the changes still count as
    // unsaved.
    s.failedAt = s.changes;
    Log::Error("Prefs: could not save " + s.path + "; changes kept in memory");
    return false;
}

void EndOfFrame() {
    auto& s = State();
    // Locks directly instead of through Open, so a store dropped by a reset is not loaded again
    // just because a frame ended.
    std::lock_guard lock(s.mutex);
    // After a failed write, wait for a new change before trying again, so a full disk is not retried
    // (and logged) every frame.
    if (s.failedAt && *s.failedAt == s.changes) return;
    SaveLocked(s);
}

// Locks the store, loading it on first use.
std::unique_lock<std::mutex> Open(PrefsState& s) {
    static std::once_flag hook;
    // Registered once per process, so loading again after a reset does not add a second hook.
    std::call_once(hook, [] { FrameHooks::Register(FramePhase::EndOfFrame, "Prefs", EndOfFrame); });
    std::unique_lock lock(s.mutex);
    if (!s.loaded) Load(s);
    // The lock moves to the caller, who must keep it in a named variable while using the store; a
    // discarded result would unlock at once.
    return lock;
}

void Set(const std::string& key, Value value) {
    auto& s = State();
    auto lock = Open(s);
    auto it = s.values.find(key);
    // Storing an equal value leaves the counter alone, so setting the same preference every frame
    // does not rewrite the file. Int 1 over float 1.0 is a change, since the types differ.
    if (it != s.values.end() && SameValue(it->second, value)) return;
    s.values[key] = std::move(value);
    s.changes += 1;
}

// T must be one of the types in Value. The result is a copy made under the lock, so no reference
// into the map outlives it.
template <class T>
T Get(const std::string& key, T defaultValue) {
    auto& s = State();
    auto lock = Open(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

}  // namespace

void Prefs::SetInt(const std::string& key, int value) { Set(key, value); }
int Prefs::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, defaultValue); }
void Prefs::SetFloat(const std::string& key, float value) { Set(key, value); }
float Prefs::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, defaultValue); }
void Prefs::SetString(const std::string& key, std::string_view value) { Set(key, std::string(value)); }
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}

bool Prefs::HasKey(const std::string& key) {
    auto& s = State();
    auto lock = Open(s);
    return s.values.count(key) > 0;
}

void Prefs::DeleteKey(const std::string& key) {
    auto& s = State();
    auto lock = Open(s);
    // Erasing an absent key is not a change and causes no write.
    if (s.values.erase(key) > 0) s.changes += 1;
}

void Prefs::DeleteAll() {
    auto& s = State();
    auto lock = Open(s);
    s.values.clear();
    // Counts as a change even when the map was already empty, so the file is rewritten.
    s.changes += 1;
}

bool Prefs::Save() {
    auto& s = State();
    auto lock = Open(s);
    return SaveLocked(s);
}

std::string Prefs::FilePath() {
    auto& s = State();
    // Opening comes first because the path is filled in by Load.
    auto lock = Open(s);
    return s.path;
}

}  // namespace engine
