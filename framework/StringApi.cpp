#include "framework/StringApi.h"

#include <stdexcept>

namespace Vantor {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool IsLineChar(char c) {
    return c == ',' || c == '\r' || c == '\n';
}

}  // namespace

std::vector<std::string_view> StringApi::Split(std::string_view text, char separator,
                                               StringSplitOptions options) {
    text = Trim(text);
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        auto piece = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (!(piece.empty() && options == StringSplitOptions::RemoveEmptyEntries)) pieces.push_back(piece);
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return pieces;
}

engine::Vec2 StringApi::SplitToVector2(std::string_view text, char separator) {
    auto v = SplitToList<float>(text, separator, StringSplitOptions::None);
    if (v.size() < 2) throw ParseError("A vector of two needs two values: " + parseapi::Quote(text));
    return {v[0], v[1]};
}

engine::Vec3 StringApi::SplitToVector3(std::string_view text, char separator) {
    auto v = SplitToList<float>(text, separator, StringSplitOptions::None);
    if (v.size() < 3) throw ParseError("A vector of three needs three values: " + parseapi::Quote(text));
    return {v[0], v[1], v[2]};
}

std::string StringApi::SerializeVector2(engine::Vec2 vector, std::string_view separator,
                                        std::string_view addStartText, std::string_view addEndText) {
    std::string out(addStartText);
    out += TextForm(vector.x);
    out.append(separator);
    out += TextForm(vector.y);
    out.append(addEndText);
    return out;
}

std::string StringApi::SerializeVector3(engine::Vec3 vector, std::string_view separator,
                                        std::string_view addStartText, std::string_view addEndText) {
    std::string out(addStartText);
    out += TextForm(vector.x);
    out.append(separator);
    out += TextForm(vector.y);
    out.append(separator);
    out += TextForm(vector.z);
    out.append(addEndText);
    return out;
}

std::string StringApi::FormatWithSeparator(std::string_view originalString, int separateDelta,
                                           std::string_view separator) {
    if (separateDelta < 1) throw std::invalid_argument("separateDelta must be at least 1");
    std::string out(originalString);
    size_t step = static_cast<size_t>(separateDelta) + separator.size();
    for (size_t at = static_cast<size_t>(separateDelta); at < out.size(); at += step)
        out.insert(at, separator);
    return out;
}

// Mirrors the matches of (((?<x>(?=[,\r\n]+))|"(?<x>([^"]|"")+)"|(?<x>[^,\r\n]+)),?) scanned over the line:
// at each position the first alternative that matches wins, then one comma is taken when it follows.
std::vector<std::string> StringApi::SplitCsvLine(std::string_view line) {
    std::vector<std::string> fields;
    size_t pos = 0;
    const size_t n = line.size();
    while (pos < n) {
        size_t end;
        if (IsLineChar(line[pos])) {
            // An empty field right before a comma, CR or LF.
            fields.emplace_back();
            end = pos;
        } else {
            bool quoted = false;
            if (line[pos] == '"') {
                // Tokens of the inner text: one character other than a quote, or a doubled quote. Take as
                // many as possible; the match needs a closing quote after the last one taken, so give tokens
                // back until one follows (at least one token must stay).
                std::vector<size_t> ends;  // position after each token
                size_t p = pos + 1;
                while (p < n) {
                    if (line[p] != '"') {
                        ++p;
                    } else if (p + 1 < n && line[p + 1] == '"') {
                        p += 2;
                    } else {
                        break;
                    }
                    ends.push_back(p);
                }
                for (size_t k = ends.size(); k > 0; --k) {
                    size_t after = ends[k - 1];
                    if (after < n && line[after] == '"') {
                        fields.emplace_back(line.substr(pos + 1, after - pos - 1));
                        end = after + 1;
                        quoted = true;
                        break;
                    }
                }
            }
            if (!quoted) {
                end = pos;
                while (end < n && !IsLineChar(line[end])) ++end;
                fields.emplace_back(line.substr(pos, end - pos));
            }
        }
        if (end < n && line[end] == ',') ++end;
        // An empty match moves the scan one character on.
        pos = end == pos ? pos + 1 : end;
    }
    return fields;
}

}  // namespace Vantor
