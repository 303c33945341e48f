#pragma once
// The bridge to the native analytics plug-in: forwards events and switches to the plug-in's static
// methods, and decides at start-up whether the plug-in may collect, upload and show push notifications.
//
// The decision comes from two remote country lists ("localyticsLogEventsGEOs", "localyticsPushNotifGEOs",
// comma-separated; an empty list allows every country) and the player's opt-out. The last decisions are
// kept in two preferences (1 = allowed, default 1) and applied first at every start; the country answer
// then corrects and stores them. An opted-out player stays opted out whatever the country.
//
//   LocalyticsHelper::RegisterStartupHook();   // once, before the engine boots
//   LocalyticsHelper::Instance()->LogEvent("Share", attributes);
//
// Plug-in calls are fire-and-forget; a missing plug-in only logs an error. Main thread only.
#include <string>
#include <vector>

#include "framework/OrderedFields.h"
#include "framework/Singleton.h"
#include "platform/android/JavaClass.h"

namespace Vantor {

class LocalyticsHelper : public Singleton<LocalyticsHelper> {
public:
    static constexpr const char* TAG = "Localytics";
    static constexpr const char* PLUGIN_NAME = "com.vantor.quillframe.localytics.LocalyticsPlugin";
    static constexpr const char* ENABLE_LOCALYTICS_LOGGING = "Vantor_Localytics_ENABLE_LOCALYTICS_LOGGING";
    static constexpr const char* ENABLE_LOCALYTICS_PUSH = "Vantor_Localytics_ENABLE_LOCALYTICS_PUSH";
    static constexpr const char* LOG_EVENTS_GEOS = "localyticsLogEventsGEOs";
    static constexpr const char* PUSH_NOTIF_GEOS = "localyticsPushNotifGEOs";
    static constexpr const char* DEFAULT_FLIGHT_TABLE = "GameConfig";
    static constexpr const char* DEFAULT_FLIGHT_COLUMN = "value";

    // Country codes allowed to log and to get push notifications; empty: every country.
    std::vector<std::string> logGeos;
    std::vector<std::string> pushGeos;

    // The plug-in's class, made once on first use.
    static const android::JavaClass& Plugin();
    // The settings' localyticsFlightTable / localyticsFlightColumn, else the defaults.
    static std::string FlightTableName();
    static std::string FlightColumnName();

    // "tagEvent"(name, attributes as a JSON object of texts, in order). In debug builds with the settings'
    // testLocalyticsLogging on and a test id set, "test_id" is added.
    void LogEvent(const std::string& eventName);
    void LogEvent(const std::string& eventName, const OrderedFields& attributes);
    void OptIn();
    void OptOut();
    void PauseDataUploading(bool isPaused);
    void SetEnablePushNotification(bool enable);
    void SetCustomDimension(int dimension, const std::string& value);
    void EnableDebugMode();

    // Start-up hook: OptOut on OnOptOutEvent, InitializeVantorGeoData on OnGlobalContextReadyEvent.
    static void BeforeSceneLoad();
    static void RegisterStartupHook();

    // Reads the country lists, applies the stored decisions and asks for the country.
    void InitializeVantorGeoData();
    void CheckCountryCode();
    // Decides logging and push for this country, tells the plug-in and stores the decisions.
    void OnCountryCode(const std::string& countryCode);

    // "a,b" -> {"a", "b"}; entries are kept exactly (no trimming); "" -> {}.
    static std::vector<std::string> SplitGeos(const std::string& text);
    // An empty list allows every code; otherwise the code must be in it (exact, case-sensitive).
    static bool IsAllowed(const std::vector<std::string>& geos, const std::string& countryCode);

private:
    void ApplyLogging(bool logging);
};

}  // namespace Vantor
