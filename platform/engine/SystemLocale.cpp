/*
 * Finds the locale name in the environment and splits it into language, script and country. Parse
 * works on views of the name and copies just the accepted parts, with their case normalised.
 */
#include "platform/engine/SystemLocale.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace engine {
namespace {

bool AllOf(std::string_view s, int (*pred)(int)) {
    for (unsigned char c : s)
        if (!pred(c)) return false;
    return !s.empty();
}

std::string Cased(std::string_view s, bool upper) {
    std::string out(s);
    for (auto& c : out)
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string SystemLocale::Tag() const {
    return country.empty() ? language : language + "_" + country;
}

SystemLocale SystemLocale::Parse(std::string_view name) {
    // Drop the encoding and the modifier: "de_DE.UTF-8@euro" -> "de_DE".
    name = name.substr(0, name.find_first_of(".@"));
    std::vector<std::string_view> parts;
    while (true) {
        auto cut = name.find_first_of("_-");
        // Even an empty name adds one empty part, so parts[0] below exists.
        parts.push_back(name.substr(0, cut));
        if (cut == std::string_view::npos) break;
        name.remove_prefix(cut + 1);
    }
    SystemLocale out;
    // "C" is too short and "POSIX" too long, so both return the default English.
    if (parts[0].size() < 2 || parts[0].size() > 3 || !AllOf(parts[0], std::isalpha)) return out;
    out.language = Cased(parts[0], false);
    for (size_t i = 1; i < parts.size(); ++i) {
        auto p = parts[i];
        // A script counts only before the country: "zh-Hant-TW" gives "Hant", then "TW". Parts
        // that fit neither form are skipped.
        if (p.size() == 4 && AllOf(p, std::isalpha) && out.script.empty() && out.country.empty()) {
            out.script = Cased(p.substr(0, 1), true) + Cased(p.substr(1), false);
        } else if (out.country.empty() &&
                   ((p.size() == 2 && AllOf(p, std::isalpha)) || (p.size() == 3 && AllOf(p, std::isdigit)))) {
            out.country = Cased(p, true);
        }
    }
    return out;
}

SystemLocale SystemLocale::FromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first non-empty variable decides, even when Parse cannot read it.
        if (v && *v) return Parse(v);
    }
    return {};
}

}  // namespace engine
