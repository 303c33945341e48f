/*
 * Turns server reply texts into a filled record, an object or a list, without letting a malformed
 * reply throw at the caller. The helpers ParseObject, ErrorMember and ResultMember throw on a
 * wrong shape, and the three public parsers catch at their own edge. Fill puts the reason into the
 * record, while the other two log it, or ParseDictionary hands it over through `why`.
 */
#include "framework/ResultParser.h"

#include <stdexcept>

#include "framework/VtDebug.h"

namespace Vantor {
namespace {

// Shares the base std::exception with the JSON parse error, so one catch handles both broken text
// and a wrong shape.
class EnvelopeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Json ParseObject(std::string_view text) {
    Json json = Json::parse(text);  // throws parse_error with its message
    if (!json.is_object()) throw EnvelopeError("The reply is not a JSON object");
    return json;
}

// A text or null member of the error object; a missing member or another type fails.
std::string ErrorMember(const Json& error, const char* name) {
    auto it = error.find(name);
    if (it == error.end()) throw EnvelopeError(std::string("The error has no member \"") + name + "\"");
    if (it->is_null()) return std::string();
    if (!it->is_string()) throw EnvelopeError(std::string("The error member \"") + name + "\" is not a text");
    return it->get<std::string>();
}

void LogParseFailure(std::string_view response, const std::string& error) {
    VtDebug::LogError(ResultParser::TAG, "Parse server result failed: response = " + ResultParser::Excerpt(response) +
                                             ", error = " + error);
}

// The reference points into envelope, so the caller must keep the envelope alive while using it.
const Json& ResultMember(const Json& envelope) {
    auto it = envelope.find("result");
    if (it == envelope.end()) throw EnvelopeError("The reply has no member \"result\"");
    return *it;
}

}  // namespace

std::string ResultParser::Excerpt(std::string_view body) {
    if (body.size() <= LOG_EXCERPT_BYTES) return std::string(body);
    // A body of 350 bytes shows its first 200 and then "... (350 bytes)"; one of exactly 200 is
    // shown whole.
    return std::string(body.substr(0, LOG_EXCERPT_BYTES)) + "... (" + std::to_string(body.size()) + " bytes)";
}

void ResultParser::Fill(HttpRequestResult& record, bool isSuccess, std::string_view result,
                        std::string_view error) {
    record.requestResult = std::string(result);
    record.requestError = std::string(error);
    // Set first, so a failed request, an error reply and an object of neither shape all end as not
    // successful.
    record.isSuccess = false;
    if (!isSuccess) return;
    try {
        Json envelope = ParseObject(result);
        // Only presence counts here: a null "result" still passes, and this shape wins when
        // "error" is there too.
        if (envelope.contains("status") && envelope.contains("result") && envelope.contains("timestamp")) {
            const Json& timestamp = envelope["timestamp"];
            // Non-negative integers are stored unsigned, so 9223372036854775808 passes the first
            // test and would not fit the int64_t below; 1.5 already fails the first.
            if (!timestamp.is_number_integer() ||
                (timestamp.is_number_unsigned() && timestamp.get<uint64_t>() > uint64_t(INT64_MAX)))
                throw EnvelopeError("The timestamp is not a 64-bit integer: " + timestamp.dump());
            record.timestamp = timestamp.get<int64_t>();
            const Json& status = envelope["status"];
            if (!status.is_string()) throw EnvelopeError("The status is not a text: " + status.dump());
            record.isSuccess = status.get<std::string>() == "ok";
        } else if (envelope.contains("error")) {
            const Json& errorObject = envelope["error"];
            if (!errorObject.is_object())
                throw EnvelopeError("The error is not an object: " + errorObject.dump());
            record.errorCode = ErrorMember(errorObject, "code");
            record.errorMessage = ErrorMember(errorObject, "message");
            record.errorDetails = ErrorMember(errorObject, "details");
        }
    } catch (const std::exception& e) {
        // Fields stored before the throw stay: a status that is not a text still leaves the
        // timestamp set.
        record.isSuccess = false;
        record.errorMessage = e.what();
    }
}

std::optional<Json> ResultParser::ParseDictionary(std::string_view response, std::string* why) {
    try {
        const Json envelope = ParseObject(response);
        const Json& value = ResultMember(envelope);
        // {"result": 5} gives none with no log line, whereas {} throws in ResultMember and gives
        // an empty object.
        if (!value.is_object()) return std::nullopt;
        return value;
    } catch (const std::exception& e) {
        if (why)
            *why = e.what();
        else
            LogParseFailure(response, e.what());
        return Json::object();
    }
}

std::vector<std::optional<Json>> ResultParser::ParseDictionaryList(std::string_view response) {
    try {
        const Json envelope = ParseObject(response);
        const Json& value = ResultMember(envelope);
        if (!value.is_array()) throw EnvelopeError("The result is not a list");
        std::vector<std::optional<Json>> out;
        out.reserve(value.size());
        for (const auto& item : value) {
            if (item.is_object()) {
                out.emplace_back(item);
            } else {
                // Keeps positions aligned with the reply: [{"a": 1}, 7] gives two elements, the
                // second none.
                out.emplace_back(std::nullopt);
            }
        }
        return out;
    } catch (const std::exception& e) {
        LogParseFailure(response, e.what());
        return {};
    }
}

}  // namespace Vantor
