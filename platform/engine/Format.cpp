/*
 * Expands a format text in one scan from left to right, copying ordinary characters and turning
 * doubled braces into single ones. For each placeholder FormatArgs finds the closing brace,
 * ReadPlaceholder splits the inside into index, width and format, and the argument makes its own
 * text, which is then padded. What can't be used is copied as written and passed to ReportOnce,
 * whose set of reported texts is guarded by a mutex.
 */
#include "platform/engine/Format.h"

#include <mutex>
#include <set>

#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"

namespace engine {
namespace {

// The set is keyed by the format text alone, so a second, different problem in the same text isn't
// logged until a reset empties the set.
void ReportOnce(std::string_view format, std::string_view why) {
    static std::mutex m;
    static std::set<std::string, std::less<>>* reported = [] {
        auto* r = new std::set<std::string, std::less<>>();
        RegisterReset([] {
            std::lock_guard lock(m);
            reported->clear();
        });
        return r;
    }();
    std::lock_guard lock(m);
    // Format texts are the program's own, so a few; the cap bounds memory if outside text ever gets here.
    if (reported->size() >= 1000) return;
    if (reported->insert(std::string(format)).second) {
        Log::Error("Format: " + std::string(why) + " in \"" + std::string(format) + "\"; left as written");
    }
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so that padding goes by code
// points: "é" is the bytes C3 A9 and counts as 1.
size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (char ch : s)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return n;
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

void SkipSpaces(std::string_view s, size_t& i) {
    while (i < s.size() && s[i] == ' ') ++i;
}

// Reads "index[,alignment][:format]" between the braces at s[open] and s[close].
bool ReadPlaceholder(std::string_view inner, size_t& index, int& alignment, std::string_view& format) {
    // For "{0,-8:F2}" inner is "0,-8:F2", which gives index 0, alignment -8 and format "F2".
    size_t i = 0;
    if (i >= inner.size() || !IsDigit(inner[i])) return false;
    index = 0;
    while (i < inner.size() && IsDigit(inner[i])) {
        index = index * 10 + static_cast<size_t>(inner[i] - '0');
        // Checked after each digit, so a long run of digits is rejected before the multiplication
        // can overflow.
        if (index > 1000000) return false;
        ++i;
    }
    SkipSpaces(inner, i);
    alignment = 0;
    if (i < inner.size() && inner[i] == ',') {
        ++i;
        SkipSpaces(inner, i);
        bool negative = i < inner.size() && inner[i] == '-';
        if (negative) ++i;
        if (i >= inner.size() || !IsDigit(inner[i])) return false;
        while (i < inner.size() && IsDigit(inner[i])) {
            alignment = alignment * 10 + (inner[i] - '0');
            // This also limits the padding one placeholder can ask for to 100000 spaces.
            if (alignment > 100000) return false;
            ++i;
        }
        if (negative) alignment = -alignment;
        SkipSpaces(inner, i);
    }
    format = {};
    if (i < inner.size() && inner[i] == ':') {
        // Everything after the first colon belongs to the format, further colons and spaces
        // included: "0:HH:mm" gives "HH:mm".
        format = inner.substr(i + 1);
        i = inner.size();
    }
    return i == inner.size();
}

}  // namespace

std::string FormatArgs(const Culture& culture, std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    for (size_t i = 0; i < format.size(); ++i) {
        char ch = format[i];
        if (ch == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') ++i;
            else ReportOnce(format, "lone '}'");
            out += '}';
            continue;
        }
        if (ch != '{') {
            out += ch;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        // The first '}' ends the placeholder, so its format part cannot contain a closing brace,
        // even a doubled one.
        size_t close = format.find('}', i + 1);
        if (close == std::string_view::npos) {
            ReportOnce(format, "unclosed '{'");
            out += format.substr(i);
            break;
        }
        std::string_view whole = format.substr(i, close - i + 1);
        size_t index = 0;
        int alignment = 0;
        std::string_view spec;
        if (!ReadPlaceholder(format.substr(i + 1, close - i - 1), index, alignment, spec)) {
            ReportOnce(format, "bad placeholder " + std::string(whole));
            out += whole;
        } else if (index >= args.size()) {
            ReportOnce(format, "placeholder " + std::string(whole) + " without an argument (" +
                                   std::to_string(args.size()) + " given)");
            out += whole;
        } else {
            std::string text = args[index].Text(spec, culture);
            // The width is a minimum, and longer text is kept whole. With "3.50", alignment 6 puts
            // two spaces in front and -6 puts them behind.
            size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
            size_t length = CodePoints(text);
            std::string pad = length < width ? std::string(width - length, ' ') : std::string();
            out += alignment < 0 ? text + pad : pad + text;
        }
        i = close;
    }
    return out;
}

}  // namespace engine
