#pragma once
// Reads the reply envelope of the maker's servers:
//   success  {"status": "ok", "result": <any>, "timestamp": <integer>}
//   failure  {"error": {"code": <text>, "message": <text>, "details": <text>}}
// It never fails its caller: ParseResult reports every problem in the record, ParseDictionary and
// ParseDictionaryList log them (tag "Server") and answer an empty object or list.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/HttpRequestResult.h"
#include "framework/Json.h"

namespace Vantor {

class ResultParser {
public:
    static constexpr const char* TAG = "Server";
    // Longest part of a reply body a log line shows.
    static constexpr size_t LOG_EXCERPT_BYTES = 200;
    // The body as a log line may show it: whole when short, else its first LOG_EXCERPT_BYTES bytes
    // followed by "... (N bytes)".
    static std::string Excerpt(std::string_view body);

    // A T (a HttpRequestResult subtype) from the three values of the completion callback, unchanged.
    // isSuccess is true only for a reply with "status", "result" and "timestamp" and "status" "ok".
    template <class T = HttpRequestResult>
    static T ParseResult(bool isSuccess, std::string_view result, std::string_view error) {
        static_assert(std::is_base_of_v<HttpRequestResult, T>, "results derive from HttpRequestResult");
        T record{};
        Fill(record, isSuccess, result, error);
        return record;
    }

    // The envelope's "result" as an object; none when it is null or not an object; an empty object (and
    // an error line, or with `why` the reason there instead) when the text is not a JSON object or has no
    // "result".
    static std::optional<Json> ParseDictionary(std::string_view response, std::string* why = nullptr);
    // The envelope's "result" list, each element an object or none; an empty list (and an error line) when
    // the text is not a JSON object, has no "result" or "result" is not a list.
    static std::vector<std::optional<Json>> ParseDictionaryList(std::string_view response);

    // Fills the base fields of a record (ParseResult's work).
    static void Fill(HttpRequestResult& record, bool isSuccess, std::string_view result,
                     std::string_view error);
};

}  // namespace Vantor
