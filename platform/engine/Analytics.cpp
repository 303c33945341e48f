/*
 * Checks a custom event, stamps it with the current UTC time, appends it to the log file as a JSON
 * line and, once that has succeeded, keeps a copy in memory. The on/off switch and the kept events
 * share one process-wide state and one mutex. The public calls that use this state take the mutex
 * themselves, so they must not be called while it is held.
 */
#include "platform/engine/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"

namespace engine {
namespace {

struct AnalyticsState {
    std::mutex mutex;
    bool enabled = true;
    std::vector<AnalyticsEvent> events;
};

AnalyticsState& State() {
    // Allocated once and never freed, so it stays usable while other statics are destroyed. The
    // reset callback calls State() again, so it must not run before this initialiser has finished.
    static AnalyticsState* state = [] {
        auto* s = new AnalyticsState();
        RegisterReset([] {
            auto& st = State();
            std::lock_guard lock(st.mutex);
            st.enabled = true;
            st.events.clear();
        });
        return s;
    }();
    return *state;
}

std::string UtcIso(Clock::WallTime t) {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
    // Rounds down for times before 1970, so that the milliseconds stay between 0 and 999: -1 ms
    // gives second -1 and 999 ms, printed as 23:59:59.999, where plain division would give second
    // 0 and -1 ms.
    auto secs = static_cast<time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    int millis = static_cast<int>(ms - static_cast<long long>(secs) * 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return buf;
}

nlohmann::ordered_json ToJson(const AnalyticsParameters& params) {
    // Starting from an explicit object makes an event without parameters write {} rather than
    // null.
    auto out = nlohmann::ordered_json::object();
    for (auto& [name, value] : params)
        std::visit([&, &n = name](const auto& v) { out[n] = v; }, value.Value());
    return out;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes; the next round goes on from done.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Appends one line with a single write. A line torn by an earlier crash is closed first, so the new
// line starts on a line of its own.
bool AppendLine(const std::string& path, std::string line) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Analytics: cannot open " + path + ": " + std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        // Preset to a newline, so if the last byte cannot be read the line is appended unchanged.
        char last = '\n';
        // A second descriptor is needed because fd is write-only and cannot be read from.
        int rd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (rd >= 0) {
            // A file ending in {"ti gets a newline first, which confines the damage to that one
            // broken line.
            if (::pread(rd, &last, 1, st.st_size - 1) == 1 && last != '\n') line.insert(line.begin(), '\n');
            ::close(rd);
        }
    }
    bool ok = WriteAll(fd, line);
    if (!ok) Log::Error("Analytics: cannot write " + path + ": " + std::strerror(errno));
    ::close(fd);
    return ok;
}

AnalyticsResult Check(const std::string& name, const AnalyticsParameters& params) {
    if (name.empty()) return AnalyticsResult::InvalidData;
    // Exactly 10 parameters pass; 11 are refused.
    if (params.Size() > Analytics::MAX_PARAMETERS) return AnalyticsResult::TooManyParameters;
    for (auto& [key, value] : params) {
        if (key.empty()) return AnalyticsResult::InvalidData;
        // JSON has no form for NaN or infinity, and the library would write null in their place.
        if (auto* d = std::get_if<double>(&value.Value()); d && !std::isfinite(*d))
            return AnalyticsResult::InvalidData;
    }
    return AnalyticsResult::Ok;
}

}  // namespace

const char* AnalyticsResultName(AnalyticsResult result) {
    switch (result) {
        case AnalyticsResult::Ok:
            return "Ok";
        case AnalyticsResult::NotInitialized:
            return "NotInitialized";
        case AnalyticsResult::AnalyticsDisabled:
            return "AnalyticsDisabled";
        case AnalyticsResult::TooManyParameters:
            return "TooManyParameters";
        case AnalyticsResult::InvalidData:
            return "InvalidData";
    }
    return "?";
}

AnalyticsParameters::AnalyticsParameters(std::initializer_list<Entry> entries) {
    // Going through Set merges repeated names: a=1, b=2, a=3 leaves a=3, b=2, which counts as two
    // parameters.
    for (auto& e : entries) Set(e.first, e.second);
}

void AnalyticsParameters::Set(std::string name, AnalyticsValue value) {
    for (auto& e : entries_)
        if (e.first == name) {
            e.second = std::move(value);
            return;
        }
    entries_.emplace_back(std::move(name), std::move(value));
}

const AnalyticsValue* AnalyticsParameters::Find(std::string_view name) const {
    // The returned pointer refers into entries_, so adding a name or clearing the list can leave
    // it dangling.
    for (auto& e : entries_)
        if (e.first == name) return &e.second;
    return nullptr;
}

AnalyticsResult Analytics::CustomEvent(const std::string& name) {
    return CustomEvent(name, {});
}

AnalyticsResult Analytics::CustomEvent(const std::string& name, const AnalyticsParameters& parameters) {
    auto& s = State();
    // Held through the file append, so lines from different threads do not mix and the kept events
    // have the same order as their lines.
    std::lock_guard lock(s.mutex);
    // Tested before the event is checked, so while collection is off even an invalid event answers
    // AnalyticsDisabled, without a warning.
    if (!s.enabled) return AnalyticsResult::AnalyticsDisabled;
    if (auto r = Check(name, parameters); r != AnalyticsResult::Ok) {
        Log::Warning(std::string("Analytics event '") + name + "' refused: " + AnalyticsResultName(r));
        return r;
    }
    AnalyticsEvent event{UtcIso(Clock::Current().UtcNow()), name, parameters};
    nlohmann::ordered_json line;
    line["time"] = event.time;
    line["name"] = event.name;
    line["params"] = ToJson(event.params);
    // Text that is not valid UTF-8 is written with replacement characters rather than dropped.
    if (!AppendLine(LogPath(),
                    line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n"))
        return AnalyticsResult::NotInitialized;
    // Reached only after the line was written, so a failed append leaves no event in Events().
    s.events.push_back(std::move(event));
    return AnalyticsResult::Ok;
}

void Analytics::SetEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.enabled = enabled;
}

bool Analytics::Enabled() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.enabled;
}

std::vector<AnalyticsEvent> Analytics::Events() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.events;
}

void Analytics::Clear() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.events.clear();
}

std::string Analytics::LogPath() {
    return (std::filesystem::path(Paths::PersistentDataPath()) / LOG_FILE).string();
}

}  // namespace engine
