#pragma once
// The engine log: information, warning and error lines to stderr and to "keyrun.log" in the data folder.
// Every line of the file starts with its UTC time to the millisecond ("2026-12-27T22:14:49.123Z").
// Thread-safe. Tests capture lines with Log::Capture.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel level;
    std::string message;
    std::chrono::system_clock::time_point time{};  // when it was written
};

class Log {
public:
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // Lines below this level are not written to stderr (the file and captures get every line).
    static void SetStderrLevel(LogLevel level);
    // Writes the log file into this folder from now on; empty closes it.
    static void SetFileFolder(const std::string& folder);
    // Past maxBytes the file is rotated: keyrun.log.1 .. keyrun.log.<keptFiles> hold the older lines.
    static constexpr uintmax_t DEFAULT_MAX_FILE_BYTES = 1024 * 1024;
    static constexpr int DEFAULT_KEPT_FILES = 3;
    static void SetFileLimits(uintmax_t maxBytes, int keptFiles);
    // "2026-12-27T22:14:49.123Z": the stamp of a file line.
    static std::string TimeStamp(std::chrono::system_clock::time_point time);

    // Records every line written while it lives. Captures nest; each sees every line.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<LogEntry> Entries() const;
        // True when some line at this level contains the text.
        bool Contains(std::string_view text, LogLevel level) const;
        bool Contains(std::string_view text) const;
        size_t Count(std::string_view text) const;
        void Clear();

    private:
        friend class Log;
        void Add(const LogEntry& entry);
        mutable std::vector<LogEntry> entries_;
    };
};

}  // namespace engine
