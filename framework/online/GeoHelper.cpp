/*
 * Answers from the stored country code when there is one; otherwise it parks the callback in
 * onGetCountryCodeCallback_ and sends a request. The reply comes back through OnReply, which tests
 * it step by step, stores a good code and passes the outcome to Answer. Answer empties the slot
 * before running the callback, so a waiting callback runs at most once.
 */
#include "framework/online/GeoHelper.h"

#include <algorithm>
#include <utility>

#include "framework/GlobalContext.h"
#include "framework/HttpRequest.h"
#include "framework/MakerEndpoints.h"
#include "framework/ResultParser.h"
#include "framework/VtDebug.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Format.h"
#include "platform/engine/Prefs.h"

namespace Vantor {

std::string GeoHelper::CachedCountryCode() { return engine::Prefs::GetString(CACHED_COUNTRY_CODE_KEY); }

bool GeoHelper::IsCountryCode(std::string_view code) {
    return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

void GeoHelper::GetCounrtyCode(OnGetCountryCodeCallback callback) {
    const std::string cached = CachedCountryCode();
    if (!cached.empty()) {
        if (callback) callback(cached);
        return;
    }
    // Stored before the request goes out, so the reply finds it however early it arrives.
    onGetCountryCodeCallback_ = std::move(callback);
    const auto& env = GlobalContext::Environment();
    HttpRequest::Request(MakerEndpoints::Join(env.webServiceUrl, MakerEndpoints::PLATFORM_COUNTRY_WITH_IP), RequestFields(),
                         env.CurrentPlatform(),
                         [](bool isSuccess, const std::string& result, const std::string& error) {
                             // A reply that outlived a reset of the services belongs to nobody.
                             if (!Exists()) return;
                             Instance()->OnReply(isSuccess, result, error);
                         },
                         MAX_REPLY_BYTES);
}

OrderedFields GeoHelper::RequestFields() {
    // Read once, so the ticks and the milliseconds describe the same moment.
    const auto now = engine::DateTime::Now();
    OrderedFields fields;
    fields.Set("appName", GlobalContext::Environment().CurrentPlatform().appName);
    fields.Set("ipAddress", std::to_string(now.Ticks()));
    fields.Set("timestamp", std::to_string(now.Millisecond()));
    return fields;
}

void GeoHelper::OnReply(bool isSuccess, const std::string& result, const std::string& error) {
    if (!isSuccess) {
        // The callback keeps waiting for a later request's reply.
        VtDebug::LogError(TAG, engine::Format("Get country code failed: {0}", error));
        return;
    }
    std::string failure;
    std::string code;
    // Each test guards the next: contains needs an object, and reading a number or null as a
    // string would throw. A countryCode of "US" passes; "us" and "USA" are text but fail
    // IsCountryCode.
    auto dict = ResultParser::ParseDictionary(result);
    if (!dict || !dict->is_object()) {
        failure = "the reply has no result object";
    } else if (!dict->contains("countryCode") || !(*dict)["countryCode"].is_string()) {
        failure = "the result has no countryCode text";
    } else {
        code = (*dict)["countryCode"].get<std::string>();
        // The code is kept for good: an empty one would never be asked again, a long one would ride along
        // in every preferences save.
        if (code.empty()) {
            failure = "the countryCode is empty";
        } else if (!IsCountryCode(code)) {
            failure = "the countryCode is not two capital letters";
        }
    }
    // An empty failure text means the code passed every test above.
    if (!failure.empty()) {
        VtDebug::LogError(TAG, engine::Format("Get country code failed, result = {0}, error = {1}", ResultParser::Excerpt(result), failure));
        Answer("");
        return;
    }
    // Stored and saved before the answer, so a callback that asks again is served from the store
    // and sends no request.
    engine::Prefs::SetString(CACHED_COUNTRY_CODE_KEY, code);
    engine::Prefs::Save();
    Answer(code);
}

void GeoHelper::Answer(const std::string& countryCode) {
    // Dropped before it runs: a callback that asks again waits anew.
    auto callback = std::exchange(onGetCountryCodeCallback_, nullptr);
    if (callback) callback(countryCode);
}

}  // namespace Vantor
