#pragma once
// The client of the maker's leaderboard service: uploads a stage's score with free-form metadata,
// downloads the all-time scores of a stage and the daily and weekly scores, and keeps the device's own
// all-time, daily and weekly bests in the save store. Requests are signed forms sent with the settings'
// Android record (copied when the helper is made), whatever the platform.
//
// Periods: on each upload, a daily period older than 86400 s and a weekly one of 604801 s or more start
// again at that upload (their best back to 0). Clock seconds are whole seconds of the device's local
// clock since 1970-01-01 00:00.
//
// One pending callback per download kind: a new download replaces it and it stays stored after the
// answer. Main thread only; replies arrive on the framework root.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "framework/OrderedFields.h"
#include "framework/PlatformData.h"
#include "framework/Singleton.h"
#include "framework/online/LeaderboardData.h"

namespace Vantor {

class LeaderboardHelper : public Singleton<LeaderboardHelper> {
public:
    static constexpr const char* TAG = "Leaderboard";
    static constexpr const char* STATUS_KEY = "status";
    static constexpr const char* APP_NAME_KEY = "appName";
    static constexpr const char* IS_SANDBOX_KEY = "isSandbox";
    static constexpr const char* UDID_KEY = "uid";
    static constexpr const char* STAGE_NUM_KEY = "stageNum";
    static constexpr const char* NAME_KEY = "name";
    static constexpr const char* SCORE_KEY = "score";
    static constexpr const char* ORDER_KEY = "order";
    static constexpr const char* SCORE_DATE_KEY = "scoreDate";
    static constexpr const char* TAG_KEY = "tag";

    static constexpr int64_t DAY_SECONDS = 86400;
    static constexpr int64_t WEEK_RESET_SECONDS = 604801;

    // The downloaded rows and the transport error (empty on success).
    using OnScoresDownloadedCallback = std::function<void(const LeaderboardDataList& data, const std::string& error)>;
    using MetaData = std::map<std::string, std::string>;

    LeaderboardHelper();

    // Rolls the periods, raises the local bests and sends the score (above 2147483647 it is sent as
    // 2147483647; the bests keep the full score). The reply is only logged.
    void UploadScore(const std::string& name, int64_t score, LeaderboardSortOrder sortOrder,
                     const std::optional<MetaData>& metaData, int stageNumber);
    void DownloadAllTimeScores(OnScoresDownloadedCallback callback, int stageNumber);
    void DownloadDailyScores(OnScoresDownloadedCallback callback);
    void DownloadWeeklyScores(OnScoresDownloadedCallback callback);

    int64_t LocalAllTimeHighScore() const;
    void SetLocalAllTimeHighScore(int64_t score);
    int64_t LocalDailyHighScore() const;
    void SetLocalDailyHighScore(int64_t score);
    int64_t LocalWeeklyHighScore() const;
    void SetLocalWeeklyHighScore(int64_t score);

    // The service's reply: rows separated by line feeds, fields by ";;;", key and value by "=". Keeps
    // the entries made before a row that fails.
    static LeaderboardDataList ParseLeaderboardScores(const std::string& text);

    // Seconds of the local clock since 1970-01-01 00:00.
    static int64_t ClockSeconds();

    const PlatformData& Platform() const { return platform_; }

    enum class Kind { AllTime, Daily, Weekly };
    // A request's reply as the transport hands it over (also the fuzzers' way in).
    void OnDownloadReply(Kind kind, bool isSuccess, const std::string& result, const std::string& error);

private:
    OrderedFields BaseFields() const;
    void Send(const char* path, OrderedFields fields, std::function<void(bool, const std::string&, const std::string&)> reply);
    void SendDownload(Kind kind, const char* path, OrderedFields fields);
    void RefreshPeriods();

    PlatformData platform_;
    OnScoresDownloadedCallback allTimeCallback_;
    OnScoresDownloadedCallback dailyCallback_;
    OnScoresDownloadedCallback weeklyCallback_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Vantor
