/*
 * Keeps a fixed table of cultures, finds entries by a loosely written tag, and holds the culture
 * in force for the whole process. Find normalises the tag and tries it against the table, first
 * whole and then by language alone. SetCurrent copies its argument into a list that only grows and
 * points the shared state at the copy. Current reads that pointer under the same mutex and falls
 * back to the invariant culture while it is null. The state is built on first use, which also
 * registers the callback that resets it.
 */
#include "platform/engine/Culture.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <mutex>

#include "platform/engine/Reset.h"

namespace engine {
namespace {

Culture Make(std::string name, std::string dec, std::string group, std::string date, std::string time,
             std::string am = "AM", std::string pm = "PM") {
    Culture c;
    c.name = std::move(name);
    c.decimalSeparator = std::move(dec);
    c.groupSeparator = std::move(group);
    c.positiveInfinity = "\u221E";
    c.negativeInfinity = "-\u221E";
    c.shortDatePattern = std::move(date);
    c.longTimePattern = std::move(time);
    c.amDesignator = std::move(am);
    c.pmDesignator = std::move(pm);
    return c;
}

const std::vector<Culture>& Known() {
    static const std::vector<Culture> cultures = {
        Make("en-US", ".", ",", "M/d/yyyy", "h:mm:ss tt"),
        Make("en-GB", ".", ",", "dd/MM/yyyy", "HH:mm:ss"),
        Make("de-DE", ",", ".", "dd.MM.yyyy", "HH:mm:ss"),
        Make("fr-FR", ",", "\u202F", "dd/MM/yyyy", "HH:mm:ss"),
        Make("es-ES", ",", ".", "d/M/yyyy", "H:mm:ss"),
        Make("pt-BR", ",", ".", "dd/MM/yyyy", "HH:mm:ss"),
        Make("ru-RU", ",", "\u00A0", "dd.MM.yyyy", "H:mm:ss"),
        Make("vi-VN", ",", ".", "dd/MM/yyyy", "HH:mm:ss", "SA", "CH"),
        Make("ja-JP", ".", ",", "yyyy/MM/dd", "H:mm:ss", "\u5348\u524D", "\u5348\u5F8C"),
        Make("ko-KR", ".", ",", "yyyy-MM-dd", "tt h:mm:ss", "\uC624\uC804", "\uC624\uD6C4"),
    };
    return cultures;
}

struct CultureState {
    std::mutex mutex;
    std::deque<Culture> kept;  // every culture ever set, so references handed out stay valid
    const Culture* current = nullptr;
};

CultureState& State() {
    // The state is allocated once and not freed, so it stays usable while other statics are
    // destroyed. The reset callback calls State() itself, so it must not run before this
    // initialiser has returned.
    static CultureState* state = [] {
        auto* s = new CultureState();
        RegisterReset([] {
            auto& st = State();
            std::lock_guard lock(st.mutex);
            st.current = &Culture::Invariant();
        });
        return s;
    }();
    return *state;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

}  // namespace

const Culture& Culture::Invariant() {
    static const Culture invariant;
    return invariant;
}

const Culture& Culture::Current() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.current ? *s.current : Invariant();
}

void Culture::SetCurrent(const Culture& culture) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // push_back on a deque leaves the existing elements where they are; a vector could move them
    // and break references handed out by Current.
    s.kept.push_back(culture);
    s.current = &s.kept.back();
}

std::optional<Culture> Culture::Find(std::string_view name) {
    // "de_DE.UTF-8@euro" -> "de-de"
    std::string tag = Lower(name.substr(0, std::min(name.find_first_of(".@"), name.size())));
    std::replace(tag.begin(), tag.end(), '_', '-');
    if (tag.empty() || tag == "c" || tag == "posix" || tag == "invariant") return Invariant();
    for (const auto& c : Known()) {
        if (Lower(c.name) == tag) return c;
    }
    // With no exact entry the language alone decides, and the first table row wins: "en-au"
    // becomes "en" and finds en-US, because that row stands before en-GB. Reordering the table
    // changes such results.
    const std::string language = tag.substr(0, tag.find('-'));
    for (const auto& c : Known()) {
        if (Lower(c.name).substr(0, c.name.find('-')) == language) return c;
    }
    return std::nullopt;
}

std::vector<std::string> Culture::KnownNames() {
    std::vector<std::string> out;
    for (const auto& c : Known()) out.push_back(c.name);
    return out;
}

}  // namespace engine
