#pragma once
// The framework's key names. Keys marked "save store" live in the save document (SaveDataHelper); the
// others are keys of the engine's preferences store.
namespace Vantor {

struct SaveKeys {
    static constexpr const char* LAST_UPDATE_HASH = "Vantor_Flight_LAST_UPDATE_HASH";
    static constexpr const char* LAST_FLIGHT_VERSION = "Vantor_Flight_LAST_VERSION";
    // Followed by the app version.
    static constexpr const char* DOWNLOAD_FLIGHT_NUMBER = "Vantor_DOWNLOAD_FLIGHT_NUMBER";
    static constexpr const char* IS_OPT_OUT = "Vantor_Privacy_IS_OPT_OUT";
    static constexpr const char* GEO_CACHED_COUNTRY_CODE = "Vantor_Geo_CACHED_COUNTRY_CODE";
    static constexpr const char* ENABLE_LOCALYTICS_LOGGING = "Vantor_Localytics_ENABLE_LOCALYTICS_LOGGING";
    static constexpr const char* ENABLE_LOCALYTICS_PUSH = "Vantor_Localytics_ENABLE_LOCALYTICS_PUSH";
    static constexpr const char* RV_COUNT = "Vantor_Logging_RV_COUNT";
    static constexpr const char* IS_FIRST_LAUNCH = "Vantor_Logging_IS_FIRST_LAUNCH";
    // Save store.
    static constexpr const char* FIRST_LAUNCH_TIME = "Vantor_Logging_FIRST_LAUNCH_TIME";
    static constexpr const char* VT_ERROR_LOGGER_VERSION = "Vantor_VtErrorLogger_Version";
    static constexpr const char* VT_LOGS_LOG_ID = "Vantor_VtLogsHelper_logId";
    static constexpr const char* VT_LOGS_OLDEST_ID = "Vantor_VtLogsHelper_oldestLogId";
    static constexpr const char* LAST_RATE_ME_VERSION = "Vantor_RateMe_LAST_VERSION";
    static constexpr const char* RATE_ME_COUNTER = "Vantor_RateMe_COUNTER";
    static constexpr const char* RATE_ME_IS_UPDATE_USER = "Vantor_RateMe_IS_UPDATE_USER";
    static constexpr const char* RATE_ME_HAS_RATED = "Vantor_RateMe_HAS_RATED";
    static constexpr const char* APP_UPDATE_COUNTER = "Vantor_AppUpdate_COUNTER";
    static constexpr const char* ADS_APP_INSTALL_TIMESTAMP = "Vantor_Ads_APP_INSTALL_TIMESTAMP";
    static constexpr const char* ADS_GAME_WIN_COUNTER = "Vantor_Ads_GAME_WIN_COUNTER";
    // Save store: the leaderboard's local bests and period starts.
    static constexpr const char* LEADERBOARD_ALLTIME_HIGH_SCORE = "Vantor_Leaderboard_ALL_TIME";
    static constexpr const char* LEADERBOARD_DAILY_HIGH_SCORE = "Vantor_Leaderboard_DAILY";
    static constexpr const char* LEADERBOARD_DAILY_REFRESH_TIME = "Vantor_Leaderboard_DAILY_REFRESH_TIME";
    static constexpr const char* LEADERBOARD_WEEKLY_HIGH_SCORE = "Vantor_Leaderboard_WEEKLY";
    static constexpr const char* LEADERBOARD_WEEKLY_REFRESH_TIME = "Vantor_Leaderboard_WEEKLY_REFRESH_TIME";
    // Save store, a raw entry (no prefix).
    static constexpr const char* SAVE_DATA_LAST_UPDATE_TIME = "Vantor_SaveData_LAST_UPDATE_TIME";
    // Save store, followed by the unlock type in decimal.
    static constexpr const char* PROGRESSION_PROGRESS_VALUE = "Vantor_Progression_PROGRESS";
    static constexpr const char* SCREEN_RECORDING_OPTED_IN_RECORDING = "Vantor_ScreenRecording_OPTED_IN_RECORDING";
};

}  // namespace Vantor
