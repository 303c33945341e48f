/*
 * Passes analytics calls to a native plug-in and settles whether it may collect, upload and
 * notify. Start-up only registers two event handlers; the real set-up waits for the global
 * context, since the country lists come from its flight values. InitializeVantorGeoData then
 * applies the stored decisions and requests the country, and OnCountryCode replaces them with
 * fresh ones. The logging decision passes through ApplyLogging both times, so the player's opt-out
 * is checked again on each occasion.
 */
#include "game/telemetry/LocalyticsHelper.h"

#include <algorithm>

#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/GlobalContext.h"
#include "framework/Json.h"
#include "framework/PluginNames.h"
#include "framework/VtDebug.h"
#include "framework/online/GeoHelper.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/StartupHooks.h"

namespace Vantor {

namespace {

std::string AttributesJson(const OrderedFields& attributes) {
    Json json = Json::object();
    for (const auto& [key, value] : attributes) json[key] = value;
    // An indent of -1 gives compact single-line JSON. The replace handler swaps invalid UTF-8 for
    // the replacement character; the default handler would throw, and one badly encoded song or
    // error text would lose the event.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool IsOptedOut() { return PrivacyHelper::Instance()->IsOptOut(); }

}  // namespace

const android::JavaClass& LocalyticsHelper::Plugin() {
    static const android::JavaClass plugin(PLUGIN_NAME);
    return plugin;
}

std::string LocalyticsHelper::FlightTableName() {
    const auto& table = GlobalContext::Environment().LocalyticsFlightTable();
    return table.empty() ? DEFAULT_FLIGHT_TABLE : table;
}

std::string LocalyticsHelper::FlightColumnName() {
    const auto& column = GlobalContext::Environment().LocalyticsFlightColumn();
    return column.empty() ? DEFAULT_FLIGHT_COLUMN : column;
}

void LocalyticsHelper::LogEvent(const std::string& eventName) { LogEvent(eventName, OrderedFields{}); }

void LocalyticsHelper::LogEvent(const std::string& eventName, const OrderedFields& attributes) {
    // Works on a copy so that the test id never reaches the caller's attributes.
    OrderedFields sent = attributes;
    const bool debug = VtDebug::IsDebugBuild();
    if (debug) {
        const auto& env = GlobalContext::Environment();
        if (env.TestLocalyticsLogging() && !env.TestId().empty()) sent.Set("test_id", env.TestId());
    }
    const std::string json = AttributesJson(sent);
    if (debug) {
        std::string line = "LocalyticsTagEvent EventName " + eventName + "\n";
        for (const auto& [key, value] : sent) line += key + ": " + value + "\n";
        VtDebug::Log(TAG, line);
    }
    Plugin().CallStatic(PluginNames::LOCALYTICS_TAG_EVENT, {eventName, json});
}

void LocalyticsHelper::OptIn() { Plugin().CallStatic(PluginNames::LOCALYTICS_SET_PRIVACY_OPTED_OUT, {false}); }

void LocalyticsHelper::OptOut() { Plugin().CallStatic(PluginNames::LOCALYTICS_SET_PRIVACY_OPTED_OUT, {true}); }

void LocalyticsHelper::PauseDataUploading(bool isPaused) {
    Plugin().CallStatic(PluginNames::LOCALYTICS_PAUSE_DATA_UPLOADING, {isPaused});
}

void LocalyticsHelper::SetEnablePushNotification(bool enable) {
    Plugin().CallStatic(PluginNames::LOCALYTICS_SET_ENABLE_PUSH_NOTIFICATION, {enable});
}

void LocalyticsHelper::SetCustomDimension(int dimension, const std::string& value) {
    Plugin().CallStatic(PluginNames::LOCALYTICS_SET_CUSTOM_DIMENSION, {dimension, value});
}

void LocalyticsHelper::EnableDebugMode() { Plugin().CallStatic(PluginNames::LOCALYTICS_ENABLE_DEBUG_MODE); }

void LocalyticsHelper::BeforeSceneLoad() {
    // The plus sign turns the lambda into a plain function pointer. The instance is looked up when
    // the event fires, not at registration. Opt-out is subscribed separately from the set-up
    // below, so it works even before the global context is ready.
    EventCenter::RegisterEvent<OnOptOutEvent>(EventCenter::EventCallback(+[] { Instance()->OptOut(); }));
    EventCenter::RegisterEvent<OnGlobalContextReadyEvent>(
        EventCenter::EventCallback(+[] { Instance()->InitializeVantorGeoData(); }));
}

void LocalyticsHelper::RegisterStartupHook() {
    engine::StartupHooks::Register("Vantor.LocalyticsHelper", &LocalyticsHelper::BeforeSceneLoad);
}

std::vector<std::string> LocalyticsHelper::SplitGeos(const std::string& text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t pos = 0;
    // "US,CA" finds the comma at 2, stores "US", continues at 3, finds no further comma and stores
    // "CA". A trailing comma, as in "US,", adds an empty last entry.
    for (;;) {
        size_t comma = text.find(',', pos);
        out.push_back(text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return out;
}

bool LocalyticsHelper::IsAllowed(const std::vector<std::string>& geos, const std::string& countryCode) {
    // An empty country code is refused by a non-empty list unless that list has an empty entry.
    return geos.empty() || std::find(geos.begin(), geos.end(), countryCode) != geos.end();
}

void LocalyticsHelper::InitializeVantorGeoData() {
    auto& flight = GlobalContext::Flight();
    const auto table = FlightTableName();
    const auto column = FlightColumnName();
    const auto logText = flight.GetFlightValue<std::string>(table, LOG_EVENTS_GEOS, column, "");
    const auto pushText = flight.GetFlightValue<std::string>(table, PUSH_NOTIF_GEOS, column, "");
    // An empty remote text leaves the present list untouched. On a first run that list is empty
    // too, so every country is allowed.
    if (!logText.empty()) logGeos = SplitGeos(logText);
    if (!pushText.empty()) pushGeos = SplitGeos(pushText);

    const bool logging = engine::Prefs::GetInt(ENABLE_LOCALYTICS_LOGGING, 1) == 1;
    const bool push = engine::Prefs::GetInt(ENABLE_LOCALYTICS_PUSH, 1) == 1;
    // The stored decision covers the time until the country is known. A stored 0, for example,
    // opts out and pauses uploading straight away.
    ApplyLogging(logging);
    PauseDataUploading(!logging);
    SetEnablePushNotification(push);
    CheckCountryCode();
}

void LocalyticsHelper::CheckCountryCode() {
    GeoHelper::Instance()->GetCounrtyCode([](const std::string& code) { Instance()->OnCountryCode(code); });
}

// With logGeos {"US", "CA"} and the code "DE", logging becomes false: 0 is stored, uploading is
// paused and the plug-in is opted out. The next start then begins in that state.
void LocalyticsHelper::OnCountryCode(const std::string& countryCode) {
    const bool logging = IsAllowed(logGeos, countryCode);
    // Stores the country's verdict alone, without the opt-out, so a stored 1 does not mean that
    // the player has consented.
    engine::Prefs::SetInt(ENABLE_LOCALYTICS_LOGGING, logging ? 1 : 0);
    PauseDataUploading(!logging);
    ApplyLogging(logging);

    const bool push = IsAllowed(pushGeos, countryCode);
    engine::Prefs::SetInt(ENABLE_LOCALYTICS_PUSH, push ? 1 : 0);
    SetEnablePushNotification(push);
    // Saved once, after both preferences are set, so that the pair is written together.
    engine::Prefs::Save();
}

void LocalyticsHelper::ApplyLogging(bool logging) {
    // Collection needs both the country's permission and a player who has not opted out; either
    // one missing leads to OptOut.
    if (logging && !IsOptedOut()) {
        OptIn();
    } else {
        OptOut();
    }
}

}  // namespace Vantor
