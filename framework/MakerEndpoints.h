#pragma once
// Paths of the maker's web services. Paths of the web-service server follow its address (the settings'
// webServiceUrl, joined by Join); the log-server path follows the settings' logServerUrl. The
// remote-configuration endpoint is a whole address kept enciphered in the settings (flightApi). Every
// call is a signed form POST (HttpRequest) answered in the reply envelope, except the table editor's
// view page, a plain GET with query keys.
#include <string>
#include <string_view>

namespace Vantor {

struct MakerEndpoints {
    // A server's base address and a path, with exactly one "/" between them whether or not the base ends
    // with one or the path begins with one. An empty base gives the path alone (a relative address,
    // which the client refuses to send to).
    static std::string Join(std::string_view base, std::string_view path) {
        if (base.empty()) return std::string(path);
        while (!base.empty() && base.back() == '/') base.remove_suffix(1);
        while (!path.empty() && path.front() == '/') path.remove_prefix(1);
        return std::string(base) + "/" + std::string(path);
    }

    // Device account and shared user data.
    static constexpr const char* AUTHENTICATION_CREATE_WITH_UDID = "vantorAuthentication/createWithUdid.php";
    static constexpr const char* AUTHENTICATION_LOGIN_WITH_UDID = "vantorAuthentication/loginWithUdid.php";
    static constexpr const char* AUTHENTICATION_DELETE_WITH_UDID = "vantorAuthentication/deleteWithUdid.php";
    static constexpr const char* MULTIPLAYER_GET_USER_SHARE_DATA = "vantorMultiplayer/getUserShareData.php";
    static constexpr const char* MULTIPLAYER_UPDATE_USER_SHARE_DATA_LARGE =
        "vantorMultiplayer/updateUserShareDataLarge.php";

    // Leaderboards.
    static constexpr const char* LEADERBOARDS_ADD_SCORE = "vantorLeaderboards/addScore.php";
    static constexpr const char* LEADERBOARDS_ALL_TIME_SCORES_BY_STAGE_NUM =
        "vantorLeaderboards/getAllTimeScoresByStageNum.php";
    static constexpr const char* LEADERBOARDS_DAILY_SCORES = "vantorLeaderboards/getDailyScores.php";
    static constexpr const char* LEADERBOARDS_WEEKLY_SCORES = "vantorLeaderboards/getWeeklyScores.php";

    // Platform services.
    static constexpr const char* PLATFORM_SERVER_TIMESTAMP =
        "vantorPlatform/getServersideTimestamp.php?format=unixstamp";
    static constexpr const char* PLATFORM_COUNTRY_WITH_IP = "vantorPlatform2/getCountryWithIP.php";
    static constexpr const char* PLATFORM_REDEEM_CREDITS = "vantorPlatform2/redeemCredits.php";
    static constexpr const char* PLATFORM_SUBMIT_ERROR_LOG = "vantorPlatform/submitErrorLog.php";
    static constexpr const char* PLATFORM_SUBMIT_CRASH_LOG = "vantorPlatform/submitCrashLog.php";

    // App update record (plain text lines) and the table editor's view page (GET).
    static constexpr const char* FLIGHTS_GET_DATA = "vantorFlights/getData.php";
    static constexpr const char* FLIGHTS_VIEW_DATA = "vantorFlights/viewData.php";

    // On the log server.
    static constexpr const char* LOG_SERVER_LOG_TO_SQL = "/vantorPlatform/logToSql.php";
};

}  // namespace Vantor
