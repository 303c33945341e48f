/*
 * Turns remote-configuration texts into numbers and keeps the debug switch and the string ids. A
 * number getter fetches its text through FlightText, SplitString cuts it at commas, and
 * ParseIntPiece or ParseFloatPiece converts each piece and logs the ones that fail. Error reports
 * pass through LogErrorFormat, so they are silent while the debug switch is off. The switch and
 * the id table share one state object that a reset replaces.
 */
#include "game/foundation/ZibUtilities.h"

#include <optional>
#include <unordered_map>

#include "platform/engine/Application.h"
#include "platform/engine/Culture.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/Reset.h"

namespace {

// A reset puts back these initial values: debug output is on again until the next StartUp, and the
// id table is empty with numbering from 0. An id obtained before a reset must not be used after
// it.
struct ZibState {
    bool s_enableZibDebug = true;
    std::unordered_map<std::string, int> s_stringTable;
    int curStringID = 0;
};

// The state is created on first use, so a call during another file's static initialisation finds
// it ready. The reset is registered once, on that same first call.
ZibState& State() {
    static ZibState state;
    static bool registered = [] {
        engine::RegisterReset([] { state = ZibState(); });
        return true;
    }();
    (void)registered;
    return state;
}

constexpr const char* FORMAT_ERROR = "Input string was not in a correct format.";

// The parser's error message for a piece that does not convert.
std::string IntFailure(std::string_view piece) {
    // Digits that only overflow the type.
    if (engine::NumberText::ParseInt64(piece) || engine::NumberText::ParseInteger<uint64_t>(piece))
        return "Value was either too large or too small for an Int32.";
    return FORMAT_ERROR;
}

// A piece that ParseFloat refused but ParseDouble can read is reported as out of range, the rest
// as badly formed.
std::string FloatFailure(std::string_view piece) {
    if (engine::NumberText::ParseDouble(piece, engine::Culture::Invariant()))
        return "Value was either too large or too small for a Single.";
    return FORMAT_ERROR;
}

// Logs the failure itself and returns no value, which leaves the caller to choose between keeping
// a 0 and dropping the piece.
std::optional<int> ParseIntPiece(std::string_view piece) {
    auto v = engine::NumberText::ParseInt(piece, engine::Culture::Invariant());
    if (!v) ZibUtilities::LogErrorFormat(IntFailure(piece));
    return v;
}

// The invariant culture fixes '.' as the decimal point whatever the device's language. A comma
// could not serve, since texts are split at commas before they get here.
std::optional<float> ParseFloatPiece(std::string_view piece) {
    auto v = engine::NumberText::ParseFloat(piece, engine::Culture::Invariant());
    if (!v) ZibUtilities::LogErrorFormat(FloatFailure(piece));
    return v;
}

// An empty text is logged but still returned. The list and array getters pass it on, and
// SplitString makes one empty piece of it; GetFlightValueAsVector2 checks for it instead.
std::string FlightText(const std::string& table, const std::string& key, const std::string& column,
                       const std::string& defaultValue) {
    std::string text = ZibUtilities::GetFlightValue<std::string>(table, key, column, defaultValue);
    if (text.empty())
        ZibUtilities::LogErrorFormat("table: {0} key: {1} col: {2} flightStrValue is empty!", table, key,
                                     column);
    return text;
}

}  // namespace

void ZibUtilities::StartUp() {
    if (engine::Application::IsDebugBuild()) {
        // Set before the message below, because LogFormat checks this switch.
        State().s_enableZibDebug = true;
        LogFormat("ZibDebugEnabled!");
    } else {
        State().s_enableZibDebug = false;
    }
}

bool ZibUtilities::IsZibDebugEnabled() {
    return State().s_enableZibDebug;
}

std::vector<int> ZibUtilities::GetFlightValueAsIntList(const std::string& table, const std::string& key,
                                                       const std::string& column,
                                                       const std::string& defaultValue) {
    return StringToIntList(FlightText(table, key, column, defaultValue));
}

std::vector<float> ZibUtilities::GetFlightValueAsFloatList(const std::string& table, const std::string& key,
                                                           const std::string& column,
                                                           const std::string& defaultValue) {
    return StringToFloatList(FlightText(table, key, column, defaultValue));
}

std::vector<int> ZibUtilities::GetFlightValueAsIntArray(const std::string& table, const std::string& key,
                                                        const std::string& column,
                                                        const std::string& defaultValue) {
    return StringToIntArray(FlightText(table, key, column, defaultValue));
}

// Takes no default text: a missing value is read as the empty text and logged as such.
std::vector<float> ZibUtilities::GetFlightValueAsFloatArray(const std::string& table, const std::string& key,
                                                            const std::string& column) {
    return StringToFloatArray(FlightText(table, key, column, ""));
}

engine::Vec2 ZibUtilities::GetFlightValueAsVector2(const std::string& table, const std::string& key,
                                                   const std::string& column, engine::Vec2 defaultValue) {
    // The empty default makes a missing value and an empty one look alike, so both lead to
    // defaultValue. A text that is present but malformed does not: StringToVector2 puts zeros in
    // place of what it cannot read.
    std::string text = FlightText(table, key, column, "");
    if (text.empty()) return defaultValue;
    return StringToVector2(text);
}

bool ZibUtilities::GetFlightValueAsBool(const std::string& table, const std::string& key,
                                        const std::string& column, bool defaultValue) {
    // The default travels through the integer lookup as 1 or 0. Any other non-zero value, such as
    // 2 or -1, also counts as true.
    return GetFlightValue<int>(table, key, column, defaultValue ? 1 : 0) != 0;
}

// "a,,b" gives "a", "" and "b", and "a," gives "a" and "". After a trailing delimiter start equals
// the text's size, which find and substr both accept, so the last empty piece comes out without a
// special case.
std::vector<std::string> ZibUtilities::SplitString(std::string_view s, char delimiter) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t at = s.find(delimiter, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(s.substr(start));
            return pieces;
        }
        pieces.emplace_back(s.substr(start, at - start));
        start = at + 1;
    }
}

std::vector<int> ZibUtilities::StringToIntArray(std::string_view s) {
    return StringsToIntArray(SplitString(s, ','));
}

// Filled with zeros first, so the result has one element per text and positions line up: "1,x,3"
// ends as {1, 0, 3}.
std::vector<int> ZibUtilities::StringsToIntArray(const std::vector<std::string>& texts) {
    std::vector<int> out(texts.size(), 0);
    for (size_t i = 0; i < texts.size(); ++i)
        if (auto v = ParseIntPiece(texts[i])) out[i] = *v;
    return out;
}

std::vector<int> ZibUtilities::StringToIntList(std::string_view s) {
    return StringsToIntList(SplitString(s, ','));
}

// Failed pieces are skipped and later values move up: "1,x,3" ends as {1, 3}. Code that pairs
// entries by position needs the array form.
std::vector<int> ZibUtilities::StringsToIntList(const std::vector<std::string>& texts) {
    std::vector<int> out;
    out.reserve(texts.size());
    for (const auto& text : texts)
        if (auto v = ParseIntPiece(text)) out.push_back(*v);
    return out;
}

std::vector<float> ZibUtilities::StringToFloatArray(std::string_view s) {
    return StringsToFloatArray(SplitString(s, ','));
}

// Keeps positions like the integer array form: "0.5,x,2" gives {0.5, 0, 2}.
std::vector<float> ZibUtilities::StringsToFloatArray(const std::vector<std::string>& texts) {
    std::vector<float> out(texts.size(), 0.0f);
    for (size_t i = 0; i < texts.size(); ++i)
        if (auto v = ParseFloatPiece(texts[i])) out[i] = *v;
    return out;
}

std::vector<float> ZibUtilities::StringToFloatList(std::string_view s) {
    return StringsToFloatList(SplitString(s, ','));
}

// Drops failed pieces like the integer list form: "0.5,x,2" gives {0.5, 2}. The reserved size is
// therefore an upper limit.
std::vector<float> ZibUtilities::StringsToFloatList(const std::vector<std::string>& texts) {
    std::vector<float> out;
    out.reserve(texts.size());
    for (const auto& text : texts)
        if (auto v = ParseFloatPiece(text)) out.push_back(*v);
    return out;
}

engine::Vec2 ZibUtilities::StringToVector2(std::string_view s) {
    auto pieces = SplitString(s, ',');
    // Counts pieces, not valid numbers: "1" and "1,2,3" are refused whole, while "1,x" goes on and
    // gives (1, 0).
    if (pieces.size() != 2) {
        LogErrorFormat("string: {0} does not have exactly 2 tokens!", std::string(s));
        return {};
    }
    engine::Vec2 out;
    if (auto x = ParseFloatPiece(pieces[0])) out.x = *x;
    if (auto y = ParseFloatPiece(pieces[1])) out.y = *y;
    return out;
}

int ZibUtilities::GetStringID(const std::string& s) {
    auto& state = State();
    // Offers the next free number, which is stored only if the text is new; a known text keeps its
    // id. Asking for "a", "b", "a" gives 0, 1, 0.
    auto [it, added] = state.s_stringTable.try_emplace(s, state.curStringID);
    // Advancing only on insertion keeps the ids without gaps and the counter equal to the table's
    // size.
    if (added) ++state.curStringID;
    return it->second;
}
