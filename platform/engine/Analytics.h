#pragma once
// The engine's analytics service: custom events, a name with named values, appended as one JSON line
// each to "analytics.jsonl" in the data folder:
//   {"time":"2026-12-27T00:00:00.000Z","name":"Click","params":{"item":"Play"}}
// and kept in memory for tests. Collection can be switched off (the player's privacy opt-out); while it
// is off nothing is written or kept. ResetWorld switches it back on and forgets the kept events.
// Thread-safe.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

enum class AnalyticsResult {
    Ok,
    NotInitialized,     // the event log cannot be written (data folder unwritable)
    AnalyticsDisabled,  // collection is switched off
    TooManyParameters,  // more than Analytics::MAX_PARAMETERS
    InvalidData,        // empty event name or parameter name, or a number that is not finite
};

const char* AnalyticsResultName(AnalyticsResult result);

// One parameter value: text, integer, floating-point number or boolean.
class AnalyticsValue {
public:
    using Storage = std::variant<std::string, int64_t, double, bool>;

    AnalyticsValue(const char* v) : value_(std::string(v ? v : "")) {}
    AnalyticsValue(std::string v) : value_(std::move(v)) {}
    AnalyticsValue(std::string_view v) : value_(std::string(v)) {}
    AnalyticsValue(int v) : value_(int64_t{v}) {}
    AnalyticsValue(long v) : value_(int64_t{v}) {}
    AnalyticsValue(long long v) : value_(static_cast<int64_t>(v)) {}
    AnalyticsValue(float v) : value_(double{v}) {}
    AnalyticsValue(double v) : value_(v) {}
    AnalyticsValue(bool v) : value_(v) {}

    const Storage& Value() const { return value_; }
    bool operator==(const AnalyticsValue&) const = default;

private:
    Storage value_;
};

// Named values in insertion order; setting a name again replaces its value in place.
class AnalyticsParameters {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    AnalyticsParameters() = default;
    AnalyticsParameters(std::initializer_list<Entry> entries);

    void Set(std::string name, AnalyticsValue value);
    const AnalyticsValue* Find(std::string_view name) const;
    size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool operator==(const AnalyticsParameters&) const = default;

private:
    std::vector<Entry> entries_;
};

struct AnalyticsEvent {
    std::string time;  // UTC, ISO 8601 with milliseconds
    std::string name;
    AnalyticsParameters params;
};

class Analytics {
public:
    static constexpr size_t MAX_PARAMETERS = 10;
    static constexpr const char* LOG_FILE = "analytics.jsonl";

    static AnalyticsResult CustomEvent(const std::string& name);
    static AnalyticsResult CustomEvent(const std::string& name, const AnalyticsParameters& parameters);

    static void SetEnabled(bool enabled);
    static bool Enabled();

    // The events sent in this world (each one also in the log file).
    static std::vector<AnalyticsEvent> Events();
    // Forgets the kept events; the log file stays.
    static void Clear();
    static std::string LogPath();
};

}  // namespace engine
