#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>

#include "platform/engine/Reset.h"

namespace engine {
namespace {

struct LogState {
    std::recursive_mutex mutex;
    std::vector<Log::Capture*> captures;
    LogLevel stderrLevel = LogLevel::Info;
    std::string folder;
    std::ofstream file;
};

LogState& State() {
    static LogState* state = [] {
        auto* s = new LogState();
        RegisterReset([] {
            auto& st = State();
            std::lock_guard lock(st.mutex);
            st.file.close();
            st.folder.clear();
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

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    LogEntry entry{level, std::string(message)};
    for (auto* c : s.captures) c->Add(entry);
    if (level >= s.stderrLevel) {
        std::cerr << "[" << LevelName(level) << "] " << message << '\n';
    }
    if (s.file.is_open()) {
        s.file << "[" << LevelName(level) << "] " << message << '\n';
        s.file.flush();
    }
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
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    s.file.open(std::filesystem::path(folder) / "keyrun.log", std::ios::app);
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

void Log::Capture::Add(const LogEntry& entry) { entries_.push_back(entry); }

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
