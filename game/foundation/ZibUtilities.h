#pragma once
// The game's small shared helpers:
// - its switchable debug output, framed by "===^_^===\n" and "\n===========\n" (on from program start until
//   StartUp, which leaves it on only in debug builds);
// - typed remote-configuration getters over Vantor::FlightHelper that turn texts into number lists, arrays,
//   two-component vectors and booleans, and never fail their caller;
// - the string-to-number parsers behind them: integers (optional sign) and decimal numbers ('.' as the
//   decimal point, optional exponent), white space around a piece allowed. A piece that does not parse is
//   logged through LogErrorFormat and gives 0 in the array forms and is left out of the list forms.
// Main thread only.
#include <cmath>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "framework/GlobalContext.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"

class ZibUtilities {
public:
    static constexpr const char* zibUtilsErrorPrefix = "===^_^===\n";
    static constexpr const char* zibUtilsErrorSuffix = "\n===========\n";

    // Called first thing by the start-up sequence: keeps the debug output on only in debug builds.
    static void StartUp();
    static bool IsZibDebugEnabled();

    // The framed debug output, information and error level; while it is off nothing is formatted.
    template <class... Args>
    static void LogFormat(std::string_view errorMessage, const Args&... args) {
        if (IsZibDebugEnabled()) engine::Log::Info(Framed(engine::Format(errorMessage, args...)));
    }
    template <class... Args>
    static void LogErrorFormat(std::string_view errorMessage, const Args&... args) {
        if (IsZibDebugEnabled()) engine::Log::Error(Framed(engine::Format(errorMessage, args...)));
    }
    // Composite formatting ("{0}") without logging.
    template <class... Args>
    static std::string Stringf(std::string_view s, const Args&... args) {
        return engine::Format(s, args...);
    }

    // The framework's typed lookup: the default when the table, row or column is missing or the value
    // does not convert.
    template <class T>
    static T GetFlightValue(const std::string& flightTable, const std::string& flightKey,
                            const std::string& flightColumn, T defaultValue) {
        return Vantor::GlobalContext::Flight().GetFlightValue<T>(flightTable, flightKey, flightColumn,
                                                                 std::move(defaultValue));
    }
    static std::string GetFlightValue(const std::string& flightTable, const std::string& flightKey,
                                      const std::string& flightColumn, const char* defaultValue) {
        return GetFlightValue<std::string>(flightTable, flightKey, flightColumn,
                                           std::string(defaultValue ? defaultValue : ""));
    }

    // Comma-separated values of a remote-configuration text; defaultValue is the text used when the value is
    // missing. An empty text logs "table: .. key: .. col: .. flightStrValue is empty!".
    static std::vector<int> GetFlightValueAsIntList(const std::string& table, const std::string& key,
                                                    const std::string& column,
                                                    const std::string& defaultValue);
    static std::vector<float> GetFlightValueAsFloatList(const std::string& table, const std::string& key,
                                                        const std::string& column,
                                                        const std::string& defaultValue);
    static std::vector<int> GetFlightValueAsIntArray(const std::string& table, const std::string& key,
                                                     const std::string& column,
                                                     const std::string& defaultValue);
    static std::vector<float> GetFlightValueAsFloatArray(const std::string& table, const std::string& key,
                                                         const std::string& column);
    // "x,y"; defaultValue when the value is missing or empty.
    static engine::Vec2 GetFlightValueAsVector2(const std::string& table, const std::string& key,
                                                const std::string& column, engine::Vec2 defaultValue);
    // The integer lookup (default 1 or 0); true when it is not 0.
    static bool GetFlightValueAsBool(const std::string& table, const std::string& key,
                                     const std::string& column, bool defaultValue);

    // Splits at every occurrence of the character, keeping empty pieces ("" gives one empty piece).
    static std::vector<std::string> SplitString(std::string_view s, char delimiter);
    static std::vector<int> StringToIntArray(std::string_view s);
    static std::vector<int> StringsToIntArray(const std::vector<std::string>& texts);
    static std::vector<int> StringToIntList(std::string_view s);
    static std::vector<int> StringsToIntList(const std::vector<std::string>& texts);
    static std::vector<float> StringToFloatArray(std::string_view s);
    static std::vector<float> StringsToFloatArray(const std::vector<std::string>& texts);
    static std::vector<float> StringToFloatList(std::string_view s);
    static std::vector<float> StringsToFloatList(const std::vector<std::string>& texts);
    // Exactly two decimal numbers "x,y"; otherwise logs "string: {0} does not have exactly 2 tokens!" and
    // answers (0, 0). A piece that is not a number is logged and reads as 0.
    static engine::Vec2 StringToVector2(std::string_view s);

    // A stable id per text, from 0 up, never reused.
    static int GetStringID(const std::string& s);
    // The angle of (x, y) from the positive x axis, in degrees from -180 to 180.
    static float CalcAngleDegrees(engine::Vec2 vec2) { return std::atan2(vec2.y, vec2.x) * 57.29578f; }
    template <class T>
    static const std::type_info& GetType() {
        return typeid(T);
    }
    static void DoStuff() {}

private:
    static std::string Framed(const std::string& text) {
        return std::string(zibUtilsErrorPrefix) + text + zibUtilsErrorSuffix;
    }
};
