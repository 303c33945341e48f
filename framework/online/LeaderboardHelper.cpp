/*
 * Builds the leaderboard requests, turns the replies into rows and tracks the device's own best
 * scores in the save store. An upload first rolls the daily and weekly periods, then raises the
 * bests, then sends the score, and that order matters. A download stores its callback in the slot
 * of its kind and sends; the reply finds its way back by kind through OnDownloadReply, which
 * parses the text and runs whatever callback the slot holds then. All requests pass through Send,
 * which drops replies meant for a helper that is gone.
 */
#include "framework/online/LeaderboardHelper.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <utility>
#include <vector>

#include "framework/ApplicationInfo.h"
#include "framework/GlobalContext.h"
#include "framework/HttpRequest.h"
#include "framework/ResultParser.h"
#include "framework/MakerEndpoints.h"
#include "framework/ParseApi.h"
#include "framework/VtDebug.h"
#include "framework/save/SaveDataHelper.h"
#include "framework/save/SaveKeys.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Format.h"

namespace Vantor {
namespace {

// Splits at every separator, keeping empty pieces.
std::vector<std::string> SplitAll(std::string_view text, std::string_view separator) {
    // There is at least one piece, even for empty text, so callers may read the first without a
    // check. "a;;;b" gives "a" and "b"; "a;;;" gives "a" and "". The separator must not be empty,
    // or start would never move on.
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

// A best that was never stored reads as 0, so a first score has to be above 0 to be kept.
int64_t Best(const char* key) { return SaveDataHelper::Instance()->GetLong(key, 0); }
void SetBest(const char* key, int64_t value) { SaveDataHelper::Instance()->SetLong(key, value); }

LeaderboardDataList Sorted(const LeaderboardDataList& list, bool ascending) {
    // Works on a copy, so the caller's list keeps its order.
    std::vector<LeaderboardDataEntry> entries = list.dataList;
    std::stable_sort(entries.begin(), entries.end(), [ascending](const auto& a, const auto& b) {
        // Descending swaps the operands instead of reversing an ascending result, which would also
        // reverse ties. Rows A 5, B 9, C 5 come out as B, A, C.
        return ascending ? a.score < b.score : b.score < a.score;
    });
    return LeaderboardDataList(std::move(entries));
}

}  // namespace

// --- Rows ---

std::string LeaderboardDataEntry::ToLog() const {
    std::string tag = "{ ";
    if (metaData && metaData->is_object()) {
        // Pairs follow each other without a separator: two keys give "{ { a : 1 }{ b : 2 } }".
        // Without metadata only the outer braces are left.
        for (auto it = metaData->begin(); it != metaData->end(); ++it)
            tag += "{ " + it.key() + " : " + ParseApi::TextOf(it.value()).value_or("null") + " }";
    }
    tag += " }";
    return "Log LeaderboardList : stageNum = " + std::to_string(stageNum) + ", name = " + name +
           ", score = " + std::to_string(score) + ", scoreDate = " + scoreDate + ", tag = " + tag;
}

// Ordered by the full 64-bit score (scores beyond 32 bits order as their values).
LeaderboardDataList LeaderboardDataList::Ascending() const { return Sorted(*this, true); }
LeaderboardDataList LeaderboardDataList::Descending() const { return Sorted(*this, false); }

// --- Helper ---

LeaderboardHelper::LeaderboardHelper() : platform_(GlobalContext::Environment().Android()) {}

int64_t LeaderboardHelper::ClockSeconds() {
    // The division drops the fraction of a second. Because the clock is local, a change of time
    // zone moves the result too: one hour forward adds 3600 to the elapsed times in
    // RefreshPeriods.
    return (engine::DateTime::Now().Ticks() - engine::DateTime::UNIX_EPOCH_TICKS) / engine::DateTime::TICKS_PER_SECOND;
}

int64_t LeaderboardHelper::LocalAllTimeHighScore() const { return Best(SaveKeys::LEADERBOARD_ALLTIME_HIGH_SCORE); }
void LeaderboardHelper::SetLocalAllTimeHighScore(int64_t score) { SetBest(SaveKeys::LEADERBOARD_ALLTIME_HIGH_SCORE, score); }
int64_t LeaderboardHelper::LocalDailyHighScore() const { return Best(SaveKeys::LEADERBOARD_DAILY_HIGH_SCORE); }
void LeaderboardHelper::SetLocalDailyHighScore(int64_t score) { SetBest(SaveKeys::LEADERBOARD_DAILY_HIGH_SCORE, score); }
int64_t LeaderboardHelper::LocalWeeklyHighScore() const { return Best(SaveKeys::LEADERBOARD_WEEKLY_HIGH_SCORE); }
void LeaderboardHelper::SetLocalWeeklyHighScore(int64_t score) { SetBest(SaveKeys::LEADERBOARD_WEEKLY_HIGH_SCORE, score); }

// The fields each request starts from. The app name is taken from platform_, the same record Send
// hands to the transport, so the form and its sender agree.
OrderedFields LeaderboardHelper::BaseFields() const {
    OrderedFields fields;
    fields.Set(APP_NAME_KEY, platform_.appName);
    fields.Set(IS_SANDBOX_KEY, GlobalContext::Environment().IsDebugBuild() ? "1" : "0");
    fields.Set(UDID_KEY, ApplicationInfo::Udid());
    return fields;
}

void LeaderboardHelper::Send(const char* path, OrderedFields fields,
                             std::function<void(bool, const std::string&, const std::string&)> reply) {
    // The weak pointer expires with this very helper. Exists() alone would let an old reply
    // through once a new helper had been made in the meantime.
    std::weak_ptr<int> life = life_;
    HttpRequest::Request(MakerEndpoints::Join(GlobalContext::Environment().webServiceUrl, path), std::move(fields), platform_,
                         [life, reply = std::move(reply)](bool isSuccess, const std::string& result,
                                                          const std::string& error) {
                             // A reply that outlived a reset of the services belongs to nobody.
                             if (life.expired() || !Exists()) return;
                             // Past the check above an instance exists, so the reply functions may
                             // use Instance().
                             reply(isSuccess, result, error);
                         });
}

void LeaderboardHelper::RefreshPeriods() {
    // One reading serves both periods, so when both roll they start at the same second.
    const int64_t now = ClockSeconds();
    auto* store = SaveDataHelper::Instance();
    // With no stored time the start counts as 0, which makes the elapsed time the whole span since
    // 1970, so the first upload starts both periods. A clock set back makes the difference
    // negative, and the period then simply goes on.
    const int64_t dailyElapsed = now - store->GetLong(SaveKeys::LEADERBOARD_DAILY_REFRESH_TIME, 0);
    VtDebug::Debug(TAG, "daily elapsed = " + std::to_string(dailyElapsed));
    // Exactly 86400 s still belongs to the old day; 86401 starts a new one.
    if (dailyElapsed > DAY_SECONDS) {
        VtDebug::Debug(TAG, "reset daily");
        SetLocalDailyHighScore(0);
        store->SetLong(SaveKeys::LEADERBOARD_DAILY_REFRESH_TIME, now);
    }
    const int64_t weeklyElapsed = now - store->GetLong(SaveKeys::LEADERBOARD_WEEKLY_REFRESH_TIME, 0);
    VtDebug::Debug(TAG, "weekly elapsed = " + std::to_string(weeklyElapsed));
    // The limit already includes the extra second, hence the different comparison: 604800 s keeps
    // the week and 604801 ends it.
    if (weeklyElapsed >= WEEK_RESET_SECONDS) {
        VtDebug::Debug(TAG, "reset weekly");
        SetLocalWeeklyHighScore(0);
        store->SetLong(SaveKeys::LEADERBOARD_WEEKLY_REFRESH_TIME, now);
    }
}

void LeaderboardHelper::UploadScore(const std::string& name, int64_t score, LeaderboardSortOrder sortOrder,
                                    const std::optional<MetaData>& metaData, int stageNumber) {
    // Has to come before the comparisons below. With an old daily best of 900 and a new score of
    // 500, the roll sets the best to 0 and 500 is kept; rolling afterwards would compare with 900
    // and then leave 0.
    RefreshPeriods();
    // Logs the bests after the roll but before this score raises them.
    VtDebug::DebugFormat(TAG, "SaveToLocal, score = {0}, allTimeHigh = {1}, dailyHigh = {2}, weeklyHigh = {3}", score,
                         LocalAllTimeHighScore(), LocalDailyHighScore(), LocalWeeklyHighScore());
    // The bests keep the higher score whatever sortOrder says; the order is only passed on to the
    // service.
    if (LocalAllTimeHighScore() < score) SetLocalAllTimeHighScore(score);
    if (LocalDailyHighScore() < score) SetLocalDailyHighScore(score);
    if (LocalWeeklyHighScore() < score) SetLocalWeeklyHighScore(score);

    OrderedFields fields = BaseFields();
    fields.Set(STAGE_NUM_KEY, std::to_string(stageNumber));
    fields.Set(NAME_KEY, name);
    fields.Set(SCORE_KEY, std::to_string(std::min<int64_t>(score, INT_MAX)));
    fields.Set(ORDER_KEY, sortOrder == LeaderboardSortOrder::Descending ? "desc" : "asc");
    // No metadata is sent as the text "null", while an empty map is sent as "{}".
    std::string tag = "null";
    if (metaData) {
        Json object = Json::object();
        for (const auto& [key, value] : *metaData) object[key] = value;
        // Text that is not valid UTF-8 would make a plain dump throw; with replace the bad bytes
        // become replacement characters and the upload goes on.
        tag = object.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    fields.Set(TAG_KEY, tag);
    Send(MakerEndpoints::LEADERBOARDS_ADD_SCORE, std::move(fields),
         [](bool isSuccess, const std::string& result, const std::string& error) {
             if (isSuccess) {
                 VtDebug::Log(TAG, "Upload score complete: " + result);
             } else {
                 VtDebug::Log(TAG, "Upload score failed: " + error);
             }
         });
}

void LeaderboardHelper::SendDownload(Kind kind, const char* path, OrderedFields fields) {
    // Only the kind travels with the request, not the callback. If a second download of the same
    // kind starts before the first reply, both replies go to the second callback.
    Send(path, std::move(fields), [kind](bool isSuccess, const std::string& result, const std::string& error) {
        Instance()->OnDownloadReply(kind, isSuccess, result, error);
    });
}

void LeaderboardHelper::DownloadAllTimeScores(OnScoresDownloadedCallback callback, int stageNumber) {
    // Set before sending, because OnDownloadReply reads the slot when the reply arrives.
    allTimeCallback_ = std::move(callback);
    OrderedFields fields = BaseFields();
    fields.Set(STAGE_NUM_KEY, std::to_string(stageNumber));
    SendDownload(Kind::AllTime, MakerEndpoints::LEADERBOARDS_ALL_TIME_SCORES_BY_STAGE_NUM, std::move(fields));
}

void LeaderboardHelper::DownloadDailyScores(OnScoresDownloadedCallback callback) {
    dailyCallback_ = std::move(callback);
    SendDownload(Kind::Daily, MakerEndpoints::LEADERBOARDS_DAILY_SCORES, BaseFields());
}

void LeaderboardHelper::DownloadWeeklyScores(OnScoresDownloadedCallback callback) {
    weeklyCallback_ = std::move(callback);
    SendDownload(Kind::Weekly, MakerEndpoints::LEADERBOARDS_WEEKLY_SCORES, BaseFields());
}

void LeaderboardHelper::OnDownloadReply(Kind kind, bool isSuccess, const std::string& result,
                                        const std::string& error) {
    // A copy: the callback may start another download of its kind.
    OnScoresDownloadedCallback callback = kind == Kind::AllTime ? allTimeCallback_
                                          : kind == Kind::Daily ? dailyCallback_
                                                                : weeklyCallback_;
    if (!isSuccess) {
        VtDebug::LogWarningFormat(TAG, "Leaderboard download failed, result = {0}, error = {1}", ResultParser::Excerpt(result), error);
        // A failed download still runs the callback, with an empty list, so a caller must look at
        // the error to tell it from a leaderboard without rows.
        if (callback) callback(LeaderboardDataList(), error);
        return;
    }
    // Parse trouble is only logged: the callback then gets the rows read so far and an empty
    // error.
    LeaderboardDataList list = ParseLeaderboardScores(result);
    if (callback) callback(list, std::string());
}

LeaderboardDataList LeaderboardHelper::ParseLeaderboardScores(const std::string& text) {
    LeaderboardDataList list;
    try {
        // Taken by value because the line end is trimmed in place. A final line feed yields one
        // last empty row, which the score check below skips with a warning.
        for (std::string row : SplitAll(text, "\n")) {
            // A reply written with CR LF line ends reads like one with LF.
            if (!row.empty() && row.back() == '\r') row.pop_back();
            std::string stageNum, name, score, scoreDate;
            std::optional<Json> metaData;
            for (const std::string& field : SplitAll(row, ";;;")) {
                std::vector<std::string> parts = SplitAll(field, "=");
                const std::string& key = parts[0];
                // Covers the empty field left by a trailing ";;;" as well as the status field,
                // which is no part of a row.
                if (key.empty() || key == STATUS_KEY) continue;
                std::string value;
                for (size_t i = 1; i < parts.size(); ++i) value += parts[i];
                if (key == STAGE_NUM_KEY) {
                    // The text fields are appended to, so a key that occurs twice in a row has its
                    // values joined; for the tag the last one counts.
                    stageNum += value;
                } else if (key == NAME_KEY) {
                    name += value;
                } else if (key == SCORE_KEY) {
                    score += value;
                } else if (key == SCORE_DATE_KEY) {
                    scoreDate += value;
                } else if (key == TAG_KEY) {
                    if (value.empty()) {
                        metaData = Json::object();
                    } else {
                        // With exceptions turned off, broken JSON comes back as a discarded value.
                        // That is not an object, so the row loses its tag but is kept.
                        Json parsed = Json::parse(value, nullptr, false);
                        if (parsed.is_object()) {
                            metaData = std::move(parsed);
                        } else {
                            metaData.reset();
                        }
                    }
                }
            }
            // The score is the one field a row must have. A line such as "status=1" carries none
            // and is skipped without ending the parse.
            if (score.empty()) {
                VtDebug::LogWarningFormat(TAG, "Invalid leaderboard data, raw data = {0}", row);
                continue;
            }
            LeaderboardDataEntry entry;
            entry.stageNum = ParseApi::ParseObject<int>(stageNum);
            entry.name = std::move(name);
            entry.score = ParseApi::ParseObject<int64_t>(score);
            entry.scoreDate = std::move(scoreDate);
            entry.metaData = std::move(metaData);
            // Added only once every field has been converted, so an exception never leaves a
            // half-filled entry in the list.
            list.dataList.push_back(std::move(entry));
        }
    } catch (const std::exception& e) {
        VtDebug::LogWarningFormat(TAG, "Leaderboard parse failed, result = {0}, error = {1}", ResultParser::Excerpt(text),
                                  std::string(e.what()));
    }
    return list;
}

}  // namespace Vantor
