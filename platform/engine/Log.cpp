/*
 * Sends each log line to the live captures, to stderr and to an open log file, all under one lock
 * on a shared state that is built on first use. Setting a folder opens the file there; each write
 * then appends a line, adds its length to a running byte count and rotates the files once the
 * limit is passed. Captures enter their own address in the shared list when constructed and take
 * it out when destroyed. A registered reset closes the file and restores the default limits, but
 * leaves captures and the stderr level alone.
 */
#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>

#include "platform/engine/Reset.h"

namespace engine {
namespace {

struct LogState {
    // Guards the fields below; recursive, so a thread that already holds it can take it again.
    std::recursive_mutex mutex;
    // Not owned: a capture must leave the list before its memory goes.
    std::vector<Log::Capture*> captures;
    LogLevel stderrLevel = LogLevel::Info;
    std::string folder;
    std::ofstream file;
    // The file is rotated past maxBytes: keyrun.log becomes keyrun.log.1, and so on up to keptFiles.
    uintmax_t fileBytes = 0;
    uintmax_t maxBytes = Log::DEFAULT_MAX_FILE_BYTES;
    int keptFiles = Log::DEFAULT_KEPT_FILES;
};

LogState& State() {
    static LogState* state = [] {
        auto* s = new LogState();
        // The callback calls State() itself, so it must not run until this initializer has
        // returned.
        RegisterReset([] {
            auto& st = State();
            std::lock_guard lock(st.mutex);
            st.file.close();
            st.folder.clear();
            st.maxBytes = Log::DEFAULT_MAX_FILE_BYTES;
            st.keptFiles = Log::DEFAULT_KEPT_FILES;
        });
        return s;
    }();
    return *state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

// Generation 0 is the live keyrun.log; generation 2 is keyrun.log.2.
std::filesystem::path FilePath(const LogState& s, int generation) {
    auto path = std::filesystem::path(s.folder) / "keyrun.log";
    if (generation > 0) path += "." + std::to_string(generation);
    return path;
}

void OpenFile(LogState& s) {
    std::error_code ec;
    std::filesystem::create_directories(s.folder, ec);
    const auto path = FilePath(s, 0);
    s.file.open(path, std::ios::app);
    // Lines from earlier runs are kept by append mode, so their size counts towards the limit too.
    auto size = std::filesystem::file_size(path, ec);
    s.fileBytes = ec ? 0 : size;
}

// Shifts keyrun.log.N-1 to .N (the oldest is dropped) and starts a new keyrun.log.
void Rotate(LogState& s) {
    // The stream must be closed before the renames, and because open() fails on a stream that is
    // still open.
    s.file.close();
    std::error_code ec;
    std::filesystem::remove(FilePath(s, s.keptFiles), ec);
    // Goes from old to new so that each target name is already free: with 3 kept files, .2 becomes
    // .3, .1 becomes .2, then keyrun.log becomes .1.
    for (int g = s.keptFiles - 1; g >= 0; --g) {
        if (std::filesystem::exists(FilePath(s, g), ec)) std::filesystem::rename(FilePath(s, g), FilePath(s, g + 1), ec);
    }
    if (s.keptFiles <= 0) std::filesystem::remove(FilePath(s, 0), ec);
    OpenFile(s);
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    LogEntry entry{level, std::string(message), std::chrono::system_clock::now()};
    for (auto* c : s.captures) c->Add(entry);
    if (level >= s.stderrLevel) {
        std::cerr << "[" << LevelName(level) << "] " << message << '\n';
    }
    if (s.file.is_open()) {
        const std::string stamp = TimeStamp(entry.time);
        s.file << stamp << " [" << LevelName(level) << "] " << message << '\n';
        s.file.flush();
        // Counts the bytes just written, where 1 + 4 covers the space, brackets and newline: a
        // 24-character stamp, "info" and a 10-character message make 43.
        s.fileBytes += stamp.size() + 1 + message.size() + 4 + std::char_traits<char>::length(LevelName(level));
        // Checked after the write, so the line that crosses the limit stays whole in the old file.
        if (s.fileBytes > s.maxBytes) Rotate(s);
    }
}

std::string Log::TimeStamp(std::chrono::system_clock::time_point time) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    // Division rounds towards zero, so times before 1970 need one second less: -1 ms gives second
    // -1 and millisecond 999, not second 0.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>((ms % 1000 + 1000) % 1000));
    return text;
}

void Log::SetStderrLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrLevel = level;
}

void Log::SetFileFolder(const std::string& folder) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.file.close();
    s.folder = folder;
    if (folder.empty()) return;
    OpenFile(s);
    // A file left over from before may already be past the limit.
    if (s.fileBytes > s.maxBytes) Rotate(s);
}

// New limits take effect at the next write or folder change; a negative count is taken as 0.
void Log::SetFileLimits(uintmax_t maxBytes, int keptFiles) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.maxBytes = maxBytes;
    s.keptFiles = std::max(0, keptFiles);
}

Log::Capture::Capture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

Log::Capture::~Capture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

// Takes no lock, since Write calls it with the mutex already held.
void Log::Capture::Add(const LogEntry& entry) { entries_.push_back(entry); }

// Returns a copy made under the lock, so the caller can walk it while other threads log.
std::vector<LogEntry> Log::Capture::Entries() const {
    std::lock_guard lock(State().mutex);
    return entries_;
}

bool Log::Capture::Contains(std::string_view text, LogLevel level) const {
    std::lock_guard lock(State().mutex);
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(text) != std::string::npos;
    });
}

bool Log::Capture::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts entries, not occurrences: "aa" counts once for "a", and an empty text matches every
// entry.
size_t Log::Capture::Count(std::string_view text) const {
    std::lock_guard lock(State().mutex);
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}

void Log::Capture::Clear() {
    std::lock_guard lock(State().mutex);
    entries_.clear();
}

}  // namespace engine
