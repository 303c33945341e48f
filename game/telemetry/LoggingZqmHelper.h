#pragma once
// The milestone events of the outside SDKs: the app launch and the first, third and tenth successful
// rewarded video on the device, each sent to the attribution, analytics and social bindings (in that
// order, social only where the table below says so). It also keeps the device's first-launch time in
// the save store, raises the game's successful-ad counters and forwards every ad result to the game's
// analytics events, and reports remotely switched ad no-fill events to the native analytics plug-in.
//
//   milestone            attribution  analytics  social
//   app_launch           yes          yes        yes     every start, when the framework root is ready
//   rv_1_complete        yes          yes        no
//   rv_3_complete        yes          yes        yes
//   rv_10_complete       yes          yes        no
//   tutorial_complete    yes          yes        yes
//   level_complete_<n>   yes          yes        yes
//
// Main thread only.
#include <optional>
#include <string>

#include "framework/Singleton.h"
#include "framework/ads/OnAdsEvent.h"
#include "platform/engine/DateTime.h"

namespace Vantor {

class LoggingZqmHelper : public Singleton<LoggingZqmHelper> {
public:
    static constexpr const char* TAG = "LoggingZqmHelper";
    static constexpr const char* RV_COUNT_KEY = "Vantor_Logging_RV_COUNT";
    static constexpr const char* FIRST_LAUNCH_TIME_KEY = "Vantor_Logging_FIRST_LAUNCH_TIME";
    static constexpr const char* ADS_NO_FILL_EVENT_NAME = "AdsNoFill";
    static constexpr const char* LOG_NO_FILL_BANNER = "logNoWaterfallFillBanner";
    static constexpr const char* LOG_NO_FILL_INTERSTITIAL = "logNoWaterfallFillInterstitial";
    static constexpr const char* LOG_NO_FILL_RV = "logNoWaterfallFillRV";
    static constexpr const char* DEFAULT_FLIGHT_TABLE = "GameConfig";
    static constexpr const char* DEFAULT_FLIGHT_COLUMN = "value";
    static constexpr const char* APP_LAUNCH = "app_launch";
    static constexpr const char* RV_1_COMPLETE = "rv_1_complete";
    static constexpr const char* RV_3_COMPLETE = "rv_3_complete";
    static constexpr const char* RV_10_COMPLETE = "rv_10_complete";
    static constexpr const char* TUTORIAL_COMPLETE = "tutorial_complete";
    static constexpr const char* LEVEL_COMPLETE_PREFIX = "level_complete_";

    // Start-up hook: Init once the framework root is ready.
    static void BeforeSceneLoad();
    static void RegisterStartupHook();

    // The settings' loggingZqmFlightTable / loggingZqmFlightColumn, else the defaults.
    static std::string FlightTableName();
    static std::string FlightColumnName();

    // Successful rewarded videos on this device, ever (preferences store, not saved explicitly).
    static int RvCount();
    static void SetRvCount(int value);

    // Subscribes the ad handlers, records the first launch and sends "app_launch".
    void Init();
    void OnAds(OnAdsEvent& adEvent);
    void OnAdsNoFill(OnAdsNoFillEvent& noFillEvent);

    void LogAppLaunch();
    void LogTutorialComplete();
    void LogLevelComplete(int level);

    // Whole days since the first launch, plus 1 (never below 1).
    int DayOfPlaying();
    // The stored first-launch time (recording it now when none is stored). A text that cannot be read
    // answers now and stays as it is.
    engine::DateTime FirstLaunchDate();
    void RecordFirstLaunchTime();

    // "12/27/2026 13:55:20" -> "12-27-2026 13_55_20", and back.
    static std::string EncodeTime(const engine::DateTime& time);
    static std::optional<engine::DateTime> DecodeTime(const std::string& text);

private:
    // withSocial: whether the social binding gets the event too.
    static void SendMilestone(const std::string& eventName, bool withSocial);
};

}  // namespace Vantor
