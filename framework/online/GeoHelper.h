#pragma once
// The device's country code, asked of the maker's server once and then kept for good in the preferences
// store ("Vantor_Geo_CACHED_COUNTRY_CODE"): while a code is stored no request is made, in this or any later
// launch. One callback waits at a time: a second call before the reply replaces the first one's callback.
// A failed request leaves the callback waiting (it runs only on a later good reply); an unreadable reply
// answers "" and stores nothing, so the next call asks again. Only a code of two capital letters ("US") is
// stored; anything else counts as unreadable. Replies are capped at MAX_REPLY_BYTES. Main thread only.
#include <functional>
#include <cstddef>
#include <string>
#include <string_view>

#include "framework/OrderedFields.h"
#include "framework/Singleton.h"

namespace Vantor {

class GeoHelper : public Singleton<GeoHelper> {
public:
    static constexpr const char* TAG = "GEO";
    static constexpr const char* CACHED_COUNTRY_CODE_KEY = "Vantor_Geo_CACHED_COUNTRY_CODE";
    // A country reply is one small envelope.
    static constexpr size_t MAX_REPLY_BYTES = 16 * 1024;

    using OnGetCountryCodeCallback = std::function<void(const std::string& countryCode)>;

    // With a stored code: answers it at once, inside this call, and sends nothing. Otherwise the callback
    // becomes the waiting one and a request is sent.
    void GetCounrtyCode(OnGetCountryCodeCallback callback);

    // The stored code, or "" when none is stored.
    static std::string CachedCountryCode();
    // Two ASCII capital letters.
    static bool IsCountryCode(std::string_view code);
    bool HasPendingCallback() const { return static_cast<bool>(onGetCountryCodeCallback_); }

    // The request's own fields: "appName", "ipAddress" (local time now in 100 ns ticks from 0001-01-01),
    // "timestamp" (the millisecond part of local time now).
    static OrderedFields RequestFields();

    // A request's reply as the transport hands it over (also the fuzzers' way in).
    void OnReply(bool isSuccess, const std::string& result, const std::string& error);

private:
    void Answer(const std::string& countryCode);

    OnGetCountryCodeCallback onGetCountryCodeCallback_;
};

}  // namespace Vantor
