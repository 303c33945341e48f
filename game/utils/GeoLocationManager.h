#pragma once
// The game's older country lookup, which nothing in the game calls (the framework's GeoHelper is the one
// in use). Initialize starts one lookup when no record exists: a GET of the geolocation service's "/json"
// (over https, as every outside address of the game), given 5 s of real time (checked every 0.1 s; then it is aborted and reported as "Request timed
// out"). Whatever the lookup reports, OnCompletedRequest stores a new, empty record: the reply is not read.
//
//   GeoLocationManager::Instance()->Initialize();
//   if (GeoLocationManager::Instance()->IsInitialize()) ... CountryCode() ...
//
// GetLocalLocation: the preference "geolocation", or when it is empty the text asset "geolocation".
// Main thread only; the lookup runs on the component and stops with it.
#include <memory>
#include <string>

#include "game/foundation/MonoSingleton.h"
#include "game/utils/CountryCodeModel.h"
#include "platform/engine/Routine.h"

namespace Nuvo::Utils {

class GeoLocationManager : public MonoSingleton<GeoLocationManager> {
public:
    static constexpr const char* GEOLOCATION_KEY = "geolocation";
    static constexpr const char* SERVICE_HOST = "https://ipapi.co";
    static constexpr const char* SERVICE_PATH = "/json";
    static constexpr float TIME_LIMIT_SECONDS = 5;
    static constexpr float CHECK_SECONDS = 0.1f;
    static constexpr const char* TIMED_OUT = "Request timed out";

    // The service's scheme and host (tests point it at a local server).
    std::string serviceHost = SERVICE_HOST;

    void Initialize();
    bool IsInitialize() const { return countryCode != nullptr; }
    const std::shared_ptr<CountryCodeModel>& CountryCode() const { return countryCode; }
    std::string GetLocalLocation() const;
    void OnCompletedRequest(bool ok, const std::string& reply);

    // A lookup is under way.
    bool IsLookingUp() const { return lookingUp_; }
    // What the last lookup reported (for the log and tests).
    bool LastOk() const { return lastOk_; }
    const std::string& LastReply() const { return lastReply_; }

private:
    engine::Routine Lookup(std::string url, float limit);

    std::shared_ptr<CountryCodeModel> countryCode;
    bool lookingUp_ = false;
    bool lastOk_ = false;
    std::string lastReply_;
};

}  // namespace Nuvo::Utils
