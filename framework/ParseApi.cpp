/*
 * Shortens texts for error messages and cuts out the part of a text between two keys.
 */
#include "framework/ParseApi.h"

namespace Vantor {
namespace parseapi {

std::string Quote(std::string_view text) {
    constexpr size_t MAX = 80;
    std::string out = "\"";
    if (text.size() > MAX) {
        out.append(text.substr(0, MAX));
        out += "...";
    } else {
        out.append(text);
    }
    out += "\"";
    return out;
}

}  // namespace parseapi

std::optional<std::string> ParseApi::ExtractString(std::string_view text, std::string_view firstKey,
                                                   std::string_view secondKey, bool containSecondKey,
                                                   bool isSecondKeySearchFromBack) {
    size_t first = text.find(firstKey);
    if (first == std::string_view::npos) return std::nullopt;
    size_t start = first + firstKey.size();
    // In "a=1;b=2;" with keys "a=" and ";", start is 2: the forward search ends at 3 and gives
    // "1", the backward one ends at 7 and gives "1;b=2".
    size_t end = isSecondKeySearchFromBack ? text.rfind(secondKey) : text.find(secondKey, start);
    if (end == std::string_view::npos) return std::nullopt;
    if (containSecondKey) end += secondKey.size();
    // rfind covers the whole text, so it can land before start, where the unsigned end - start
    // would wrap.
    if (end < start) throw ParseError("The last end key lies before the start of the text to extract");
    return std::string(text.substr(start, end - start));
}

}  // namespace Vantor
