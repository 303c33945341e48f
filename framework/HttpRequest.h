#pragma once
// The signed form client of the maker's servers. Request adds "publicKey" and then "hash" (the lower-case
// hexadecimal MD5 of all field values in sorted name order followed by the three private-key parts
// joined), posts the form as a task on the framework root, and answers the callback exactly once, on the
// main thread: (isSuccess, reply text, error text). The error text is the HTTP response code (0 without a
// reply), ":" and the transport's error, and empty on success. Time-out 30 s; nothing is retried.
//
// The signed form goes only to an absolute https address, or plain http to this device (loopback); any
// other address (empty, relative, plain http elsewhere) is refused before anything is signed: the callback
// answers at the next frame with "0:" and the refusal. Replies are capped (maxReplyBytes; the default suits
// the services' small envelopes): a longer one fails with the transport's "The reply is larger than ...".
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "framework/OrderedFields.h"
#include "framework/PlatformData.h"

namespace engine {
class Component;
}

namespace Vantor {

class HttpRequest {
public:
    static constexpr const char* TAG = "HttpRequest";
    static constexpr int REQUEST_TIME_OUT = 30;  // seconds
    static constexpr const char* PUBLIC_KEY_FIELD = "publicKey";
    static constexpr const char* HASH_FIELD = "hash";
    // Largest reply of an ordinary service call.
    static constexpr size_t MAX_REPLY_BYTES = 1024 * 1024;

    using HttpResponseCallback =
        std::function<void(bool isSuccess, const std::string& result, const std::string& error)>;

    // Sends the fields (in their order, then "publicKey", then "hash") to the full endpoint address api.
    // "publicKey" and "hash" belong to the client: values the caller put under those names are replaced.
    // Returns at once. Without a root object to host the task (missing, inactive or being destroyed) the
    // callback still runs once, at the next frame, as a failure "0:No root object to send requests".
    static void Request(const std::string& api, OrderedFields fields, const PlatformData& platform,
                        HttpResponseCallback callback, size_t maxReplyBytes = MAX_REPLY_BYTES);

    // The signature of the fields (all of them, "publicKey" included) under the private key.
    static std::string GetHash(const OrderedFields& fields, const std::string& privateKey);
    // api, "?", then "name=value&" per field in order; nothing escaped, the last "&" kept.
    static std::string GetFullUrl(const std::string& api, const OrderedFields& fields);

    // The sort order of field names: the culture-style text order (letters compared without regard to
    // case, digits before letters; at equal letters lower case first; ordinal order last).
    static bool NameLess(const std::string& a, const std::string& b);

    // The component that hosts request tasks: the framework root.
    static engine::Component* Host();

    // The time-out in seconds: REQUEST_TIME_OUT unless a test lowered it (undone by ResetWorld).
    static double TimeoutSeconds();
    static void SetTimeoutOverride(std::optional<double> seconds);
};

}  // namespace Vantor
