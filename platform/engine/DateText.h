#pragma once
// Dates to text and back, in a culture's patterns (the current culture unless given).
//
// Pattern letters: yyyy (year, 4 digits), yy (2 digits), M MM (month), d dd (day), H HH (hour 0-23),
// h hh (hour 1-12), m mm, s ss, f..fffffff (fractions of a second), tt (the AM/PM designator), t (its
// first letter). 'quoted' text and \x are literal; every other character stands for itself, so "/" and
// ":" are plain characters (the culture's patterns hold their own separators). Month and day names are
// not supported.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Culture.h"
#include "platform/engine/DateTime.h"

namespace engine {

class DateText {
public:
    // The culture's general pattern: "12/27/2026 13:55:20" invariant, "27.12.2026 13:55:20" in de-DE.
    static std::string Format(const DateTime& t, const Culture& culture = Culture::Current());
    static std::string Format(const DateTime& t, std::string_view pattern, const Culture& culture = Culture::Current());

    // Reads the culture's general pattern, or its short date alone (at midnight), or the culture-free
    // "yyyy-MM-dd HH:mm:ss" / "yyyy-MM-ddTHH:mm:ss". Number fields may have fewer digits than the pattern
    // ("1/2/2026 3:04:05" in the invariant culture), designators any letter case, white space around the
    // text allowed, a run of spaces where the pattern has one. Anything else, or a date that does not
    // exist, is nullopt. The result has the given kind.
    static std::optional<DateTime> Parse(std::string_view text, const Culture& culture = Culture::Current(),
                                         DateTimeKind kind = DateTimeKind::Unspecified);
    static std::optional<DateTime> ParseExact(std::string_view text, std::string_view pattern,
                                              const Culture& culture = Culture::Current(),
                                              DateTimeKind kind = DateTimeKind::Unspecified);
};

}  // namespace engine
