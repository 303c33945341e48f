/*
 * Runs the country lookup as a coroutine that sends a web request and polls it against a real-time
 * limit. Initialize starts Lookup, whose three endings each report once through
 * OnCompletedRequest. That report clears the busy flag and creates the record even after a
 * failure, so a later Initialize starts nothing.
 */
#include "game/utils/GeoLocationManager.h"

#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/WebRequest.h"

namespace Nuvo::Utils {

void GeoLocationManager::Initialize() {
    if (countryCode || lookingUp_) return;
    lookingUp_ = true;
    StartCoroutine(Lookup(serviceHost + SERVICE_PATH, TIME_LIMIT_SECONDS));
}

// Takes url by value because the coroutine keeps its own copy; the caller's concatenated string is
// gone once the starting statement ends.
engine::Routine GeoLocationManager::Lookup(std::string url, float limit) {
    const double start = engine::Time::RealtimeSinceStartup();
    auto request = engine::WebRequest::Get(std::move(url));
    request->SetTimeout(limit);
    request->Send();
    while (!request->IsDone()) {
        if (engine::Time::RealtimeSinceStartup() - start >= limit) {
            request->Abort();
            OnCompletedRequest(false, TIMED_OUT);
            // Leaves at once, so that the aborted request is not reported a second time below.
            co_return;
        }
        co_await engine::Seconds{CHECK_SECONDS};
    }
    if (request->Succeeded()) {
        OnCompletedRequest(true, request->Text());
    } else {
        OnCompletedRequest(false, request->Error());
    }
}

void GeoLocationManager::OnCompletedRequest(bool ok, const std::string& reply) {
    lookingUp_ = false;
    lastOk_ = ok;
    lastReply_ = reply;
    // The reply is not read: the record stays empty.
    countryCode = std::make_shared<CountryCodeModel>();
}

// Gives an empty string when neither the preference nor the asset has text.
std::string GeoLocationManager::GetLocalLocation() const {
    std::string stored = engine::Prefs::GetString(GEOLOCATION_KEY);
    if (!stored.empty()) return stored;
    return engine::Resources::LoadText(GEOLOCATION_KEY).value_or("");
}

}  // namespace Nuvo::Utils
