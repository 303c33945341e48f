#pragma once
// The one place that decides how numbers and dates are written and read. The invariant culture (decimal
// point, "MM/dd/yyyy HH:mm:ss") is in force unless start-up code or a test sets another; NumberText,
// DateText and Format take the current culture unless given one.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Culture {
    std::string name;  // "" for the invariant culture, else a tag like "de-DE"
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    std::string negativeSign = "-";
    std::string positiveSign = "+";
    std::string nanSymbol = "NaN";
    std::string positiveInfinity = "Infinity";
    std::string negativeInfinity = "-Infinity";
    // Date patterns: d dd M MM yy yyyy H HH h hh m mm s ss f..fffffff tt, 'quoted' or \escaped literals;
    // every other character stands for itself.
    std::string shortDatePattern = "MM/dd/yyyy";
    std::string longTimePattern = "HH:mm:ss";
    std::string amDesignator = "AM";
    std::string pmDesignator = "PM";

    // The general date and time pattern: short date, a space, long time.
    std::string GeneralPattern() const { return shortDatePattern + " " + longTimePattern; }
    bool IsInvariant() const { return name.empty(); }

    static const Culture& Invariant();
    // The culture in force. The reference stays valid after SetCurrent (every culture set is kept).
    static const Culture& Current();
    // For start-up code and tests; ResetWorld puts the invariant culture back.
    static void SetCurrent(const Culture& culture);

    // A known culture by tag: "de-DE", "de_DE.UTF-8" and "de" all find German; "", "C", "POSIX" and
    // "invariant" the invariant culture. The patterns follow what phones show for these cultures.
    static std::optional<Culture> Find(std::string_view name);
    static std::vector<std::string> KnownNames();
};

}  // namespace engine
