#pragma once
// The framework's log facade. A line is the tag, "> " and the message's text form. Plain errors are
// always written; information, warnings and formatted errors only in debug builds; Debug lines also need
// the settings' debugLog switch, are written as warnings and end with the frame count and real time.
// Formatted forms take composite "{0}" placeholders; the untagged formatted forms are the tagged ones
// with the empty tag.
#include <string>
#include <string_view>

#include "platform/engine/Format.h"

namespace Vantor {

class VtDebug {
public:
    // The text form of a message; a none text is "null".
    template <class T>
    static std::string Text(const T& message) {
        if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
            return message ? std::string(message) : std::string("null");
        } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
            return "null";
        } else {
            return engine::FormatArg(message).Text({}, engine::Culture::Current());
        }
    }

    template <class T>
    static void LogError(std::string_view tag, const T& message) {
        WriteError(Line(tag, Text(message)));
    }
    template <class T>
    static void LogError(const T& message) {
        LogError("", message);
    }
    template <class T>
    static void Log(std::string_view tag, const T& message) {
        if (IsDebugBuild()) WriteInfo(Line(tag, Text(message)));
    }
    template <class T>
    static void Log(const T& message) {
        Log("", message);
    }
    template <class T>
    static void LogWarning(std::string_view tag, const T& message) {
        if (IsDebugBuild()) WriteWarning(Line(tag, Text(message)));
    }
    template <class T>
    static void LogWarning(const T& message) {
        LogWarning("", message);
    }

    template <class... Args>
    static void LogFormat(std::string_view tag, std::string_view format, const Args&... args) {
        if (IsDebugBuild()) Log(tag, engine::Format(format, args...));
    }
    template <class... Args>
    static void LogWarningFormat(std::string_view tag, std::string_view format, const Args&... args) {
        if (IsDebugBuild()) LogWarning(tag, engine::Format(format, args...));
    }
    template <class... Args>
    static void LogErrorFormat(std::string_view tag, std::string_view format, const Args&... args) {
        if (IsDebugBuild()) LogError(tag, engine::Format(format, args...));
    }

    // A none message writes the tag, "> " and the suffix directly.
    template <class T>
    static void Debug(std::string_view tag, const T& message) {
        if (!IsDebugBuild() || !ShouldLogDebugInfo()) return;
        std::string text;
        if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
            text = message ? std::string(message) : std::string();
        } else if constexpr (!std::is_same_v<T, std::nullptr_t>) {
            text = Text(message);
        }
        WriteWarning(Line(tag, text) + DebugSuffix());
    }
    template <class... Args>
    static void DebugFormat(std::string_view tag, std::string_view format, const Args&... args) {
        if (IsDebugBuild() && ShouldLogDebugInfo()) Debug(tag, engine::Format(format, args...));
    }

    static bool IsDebugBuild();

private:
    static std::string Line(std::string_view tag, const std::string& text) {
        std::string line(tag);
        line += "> ";
        line += text;
        return line;
    }
    static bool ShouldLogDebugInfo();
    static std::string DebugSuffix();
    static void WriteInfo(const std::string& line);
    static void WriteWarning(const std::string& line);
    static void WriteError(const std::string& line);
};

}  // namespace Vantor
