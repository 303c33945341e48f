/*
 * Checks the leaderboard client from upload to reply parsing, against a fake server that records
 * requests and a clock the tests move by hand. Upload tests send a score, wait until the request
 * has arrived, then compare its form fields and the locally kept bests. Download tests set an
 * endpoint's reply first, then look at the entry list and error text handed to the callback. The
 * helper is a shared instance whose first use matters, because it copies the app's Android record
 * then. The parser and the sorted lists need no server and are tested on plain values.
 */
#include "framework/online/LeaderboardHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "framework/ApplicationInfo.h"
#include "framework/MakerEndpoints.h"
#include "framework/save/SaveDataHelper.h"
#include "framework/save/SaveKeys.h"
#include "platform/engine/Application.h"
#include "tests/framework/online/OnlineWorld.h"

namespace {

using testsupport::FakeMakerServer;
using Vantor::LeaderboardDataEntry;
using Vantor::LeaderboardDataList;
using Vantor::LeaderboardHelper;
using Vantor::LeaderboardSortOrder;
using Vantor::SaveKeys;

constexpr const char* ADD_PATH = Vantor::MakerEndpoints::LEADERBOARDS_ADD_SCORE;
constexpr const char* ALL_TIME_PATH = Vantor::MakerEndpoints::LEADERBOARDS_ALL_TIME_SCORES_BY_STAGE_NUM;
constexpr const char* DAILY_PATH = Vantor::MakerEndpoints::LEADERBOARDS_DAILY_SCORES;
constexpr const char* WEEKLY_PATH = Vantor::MakerEndpoints::LEADERBOARDS_WEEKLY_SCORES;

// Keeps the list's own order, so comparing the result checks the sorting as well as the content.
std::vector<std::string> Names(const LeaderboardDataList& list) {
    std::vector<std::string> out;
    for (const auto& e : list.dataList) out.push_back(e.name);
    return out;
}

class LeaderboardHelperTest : public testsupport::OnlineWorld {
protected:
    // The reply for score uploads is set here because nearly every test uploads; download replies
    // are set by the tests that need them. The debug override decides the isSandbox field of the
    // requests.
    void SetUp() override {
        OnlineWorld::SetUp();
        engine::Application::SetDebugBuildOverride(true);
        server_.OnCall(ADD_PATH, FakeMakerServer::Raw("status=ok"));
    }
    LeaderboardHelper& Board() { return *LeaderboardHelper::Instance(); }
    // Returns once the server has seen the request, which can be before the client has handled the
    // reply. A test that depends on the reply has to wait for it separately. A failed ASSERT in
    // here ends only this method, not the calling test.
    void Upload(int64_t score, std::optional<LeaderboardHelper::MetaData> meta = std::nullopt,
                LeaderboardSortOrder order = LeaderboardSortOrder::Descending, int stage = 0) {
        // Counting from the calls already made lets a second upload in the same test wait for its
        // own request instead of being satisfied by the first.
        const size_t before = server_.CallCount(ADD_PATH);
        Board().UploadScore("Ann", score, order, meta, stage);
        ASSERT_TRUE(WaitFor([&] { return server_.CallCount(ADD_PATH) > before; }));
    }
    // The best scores: all-time, daily, weekly.
    std::vector<int64_t> Bests() {
        return {Board().LocalAllTimeHighScore(), Board().LocalDailyHighScore(), Board().LocalWeeklyHighScore()};
    }
    // Runs a download and answers what its callback received.
    std::pair<LeaderboardDataList, std::string> Download(
        const std::function<void(LeaderboardHelper::OnScoresDownloadedCallback)>& start) {
        int calls = 0;
        std::pair<LeaderboardDataList, std::string> got;
        // The callback writes to locals of this method, so the wait below has to see it run before
        // the method returns.
        start([&](const LeaderboardDataList& data, const std::string& error) {
            ++calls;
            got = {data, error};
        });
        EXPECT_TRUE(WaitFor([&] { return calls > 0; }));
        // Leaves a little time for a wrong second call to show up; without it the count of one
        // would be checked too early to catch a repeat.
        Settle(0.05);
        EXPECT_EQ(calls, 1);
        return got;
    }
    // Moves the wall clock, which the daily and weekly periods are measured on.
    void Later(int64_t seconds) { Clock().AdvanceWall(std::chrono::seconds(seconds)); }
};

TEST_F(LeaderboardHelperTest, UploadSendsTheSignedScoreAndKeepsTheFullScoreLocally) {
    // 3,000,000,000 does not fit a signed 32-bit integer. The score field is therefore capped at
    // 2147483647, while the three local bests keep the full value.
    Upload(3'000'000'000, LeaderboardHelper::MetaData{{"mode", "hard"}, {"song", "7"}});
    auto call = server_.LastCall();
    EXPECT_TRUE(call.signatureValid);
    // The vectors are compared element by element, so the order of the form fields is part of what
    // is checked, with the public key and the hash last.
    EXPECT_EQ(call.FieldNames(), (std::vector<std::string>{"appName", "isSandbox", "uid", "stageNum", "name", "score",
                                                           "order", "tag", "publicKey", "hash"}));
    EXPECT_EQ(call.Field("appName"), "Keyrun");
    EXPECT_EQ(call.Field("isSandbox"), "1");
    EXPECT_EQ(call.Field("uid"), Vantor::ApplicationInfo::Udid());
    EXPECT_EQ(call.Field("stageNum"), "0");
    EXPECT_EQ(call.Field("name"), "Ann");
    EXPECT_EQ(call.Field("score"), "2147483647");
    EXPECT_EQ(call.Field("order"), "desc");
    // Comparing parsed JSON keeps the check independent of spacing and key order in the tag text.
    EXPECT_EQ(FakeMakerServer::Json::parse(call.Field("tag")), (FakeMakerServer::Json{{"mode", "hard"}, {"song", "7"}}));
    EXPECT_EQ(Bests(), (std::vector<int64_t>{3'000'000'000, 3'000'000'000, 3'000'000'000}));
    // Upload only waited for the request, so the log line for the finished reply needs a wait of
    // its own.
    ASSERT_TRUE(WaitFor([&] { return LogLines().Contains("Upload score complete: status=ok"); }));

    // With the override off the same request must report isSandbox as 0. This upload also covers
    // the ascending order, another stage and missing metadata, which is sent as the text null.
    engine::Application::SetDebugBuildOverride(false);
    Upload(12, std::nullopt, LeaderboardSortOrder::Ascending, 4);
    call = server_.LastCall();
    EXPECT_EQ(call.Field("tag"), "null");
    EXPECT_EQ(call.Field("order"), "asc");
    EXPECT_EQ(call.Field("stageNum"), "4");
    EXPECT_EQ(call.Field("isSandbox"), "0");
    EXPECT_EQ(Bests()[0], 3'000'000'000) << "a lower score leaves the bests";
}

TEST_F(LeaderboardHelperTest, TheRequestsUseTheAndroidRecordCopiedAtCreation) {
    // Creates the helper while the first settings are in place. The settings replaced afterwards
    // must not reach its requests, so the upload still says Keyrun and its signature still checks
    // out.
    Board();
    auto env = testsupport::MakerSettings(server_);
    env->android.appName = "Changed";
    env->android.publicKey = "other";
    Vantor::GlobalContext::SetEnvironment(env);
    Upload(5);
    EXPECT_EQ(server_.LastCall().Field("appName"), "Keyrun");
    EXPECT_TRUE(server_.LastCall().signatureValid);
}

TEST_F(LeaderboardHelperTest, PeriodsStartAgainAtTheFirstUploadAfterTheyRanOut) {
    // A non-zero offset makes local and UTC seconds differ, so the last check of this test can
    // tell which of them the helper uses.
    Clock().SetLocalOffset(std::chrono::hours(2));
    struct Step {
        int64_t after;  // seconds since the previous step
        int64_t score;
        // In the order of Bests(): all-time, daily, weekly.
        std::vector<int64_t> bests;
    };
    // The steps fall at 0, 86400, 86401, 604800 and 604801 seconds. A period restarts only when
    // more than its length has passed, and it then counts from that upload. The daily one restarts
    // at 86401, so at 604800 it is 518399 seconds old and restarts again with 50. One second later
    // 40 is below that daily best and changes nothing there, but the weekly period has run out and
    // takes 40 as its new best.
    const Step steps[] = {
        {0, 500, {500, 500, 500}},
        {86400, 100, {500, 500, 500}},      // exactly one day: the daily period goes on
        {1, 100, {500, 100, 500}},          // one second more: it starts again
        {604800 - 86401, 50, {500, 50, 500}},  // one week after the first upload: the weekly goes on
        {1, 40, {500, 50, 40}},             // and one second later it starts again
    };
    const int64_t start = LeaderboardHelper::ClockSeconds();
    int64_t elapsed = 0;
    for (const auto& step : steps) {
        elapsed += step.after;
        SCOPED_TRACE(elapsed);
        Later(step.after);
        Upload(step.score);
        EXPECT_EQ(Bests(), step.bests);
    }
    auto* store = Vantor::SaveDataHelper::Instance();
    // The weekly period restarted on the last step, the daily one on the step before it, at 604800
    // seconds. The stored times are the starts of the running periods, not the time of the latest
    // upload.
    EXPECT_EQ(store->GetLong(SaveKeys::LEADERBOARD_WEEKLY_REFRESH_TIME, 0), start + elapsed);
    EXPECT_EQ(store->GetLong(SaveKeys::LEADERBOARD_DAILY_REFRESH_TIME, 0), start + 604800);
    // Local clock seconds: UTC seconds plus the device's offset.
    const int64_t utc = std::chrono::duration_cast<std::chrono::seconds>(Clock().UtcNow().time_since_epoch()).count();
    EXPECT_EQ(LeaderboardHelper::ClockSeconds(), utc + 7200);
}

TEST_F(LeaderboardHelperTest, BestsSurviveARestart) {
    Upload(77);
    Restart();
    // Restart resets the engine world and keeps the data folder, so the override is set again
    // while the bests have to come from the saved data.
    engine::Application::SetDebugBuildOverride(true);
    EXPECT_EQ(Bests(), (std::vector<int64_t>{77, 77, 77}));
}

TEST_F(LeaderboardHelperTest, DownloadsSendTheirFieldsAndParseTheReply) {
    // Rows are separated by line breaks, fields by three semicolons, and key and value by an
    // equals sign. The two dates differ in form on purpose of the check below: scoreDate is kept
    // as text, not parsed.
    const std::string reply =
        "status=ok\n"
        "stageNum=3;;;name=A=B;;;score=10;;;scoreDate=2026-12-27 10:00:00;;;tag={\"lvl\":3}\n"
        "stageNum=3;;;name=Cy;;;score=30;;;scoreDate=2026-12-26;;;tag=\n";
    server_.OnCall(ALL_TIME_PATH, FakeMakerServer::Raw(reply));
    auto [list, error] = Download([&](auto cb) { Board().DownloadAllTimeScores(cb, 3); });
    EXPECT_EQ(error, "");
    ASSERT_EQ(list.dataList.size(), 2u);
    const auto& first = list.dataList[0];
    EXPECT_EQ(first.stageNum, 3);
    EXPECT_EQ(first.name, "AB") << "an '=' inside a value is dropped";
    EXPECT_EQ(first.score, 10);
    EXPECT_EQ(first.scoreDate, "2026-12-27 10:00:00");
    ASSERT_TRUE(first.metaData);
    EXPECT_EQ(first.metaData->at("lvl"), 3);
    // An empty tag gives metadata that is present but has no members. A row without any tag gives
    // none at all, as the parse test shows.
    ASSERT_TRUE(list.dataList[1].metaData);
    EXPECT_TRUE(list.dataList[1].metaData->empty());
    // The status row and the empty last row are not entries; each is reported.
    EXPECT_EQ(LogLines().Count("Invalid leaderboard data, raw data = "), 2u);
    auto call = server_.LastCall();
    EXPECT_TRUE(call.signatureValid);
    EXPECT_EQ(call.FieldNames(),
              (std::vector<std::string>{"appName", "isSandbox", "uid", "stageNum", "publicKey", "hash"}));
    EXPECT_EQ(call.Field("stageNum"), "3");

    // Daily and weekly requests carry no stageNum field, unlike the all-time one. The reply here
    // has neither date nor tag, and the row still counts as an entry.
    for (const char* path : {DAILY_PATH, WEEKLY_PATH}) {
        SCOPED_TRACE(path);
        server_.OnCall(path, FakeMakerServer::Raw("stageNum=0;;;name=D;;;score=5"));
        auto [got, err] = Download([&](auto cb) {
            // Compares the text; comparing the two pointers would depend on how the constants are
            // stored.
            if (std::string(path) == DAILY_PATH) {
                Board().DownloadDailyScores(cb);
            } else {
                Board().DownloadWeeklyScores(cb);
            }
        });
        EXPECT_EQ(Names(got), std::vector<std::string>{"D"});
        EXPECT_EQ(server_.LastCall().FieldNames(),
                  (std::vector<std::string>{"appName", "isSandbox", "uid", "publicKey", "hash"}));
    }
}

TEST_F(LeaderboardHelperTest, AFailedDownloadAnswersAnEmptyListAndTheTransportError) {
    // The helper exists before the address changes, so the failure also shows that the address is
    // not fixed at creation like the app record.
    Board();
    CutNetwork();
    auto [list, error] = Download([&](auto cb) { Board().DownloadDailyScores(cb); });
    EXPECT_TRUE(list.dataList.empty());
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(LogLines().Contains("Leaderboard download failed, result = ", engine::LogLevel::Warning));
}

TEST(LeaderboardParse, RowsFieldsAndFailures) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> names;
        std::vector<int64_t> scores;
    };
    // Values are joined as text before they are converted, so score=1 followed by score=2 becomes
    // "12" and then 12. The two kinds of bad row differ: a row without a score is skipped and
    // parsing goes on, while a score that is not a number stops it, so the valid row C is lost and
    // only A remains.
    const Case cases[] = {
        {"repeated keys append", "stageNum=1;;;name=A;;;name=B;;;score=1;;;score=2", {"AB"}, {12}},
        {"unknown keys and empty keys are ignored", "stageNum=1;;;=x;;;rank=4;;;name=Q;;;score=9", {"Q"}, {9}},
        {"no score is no entry", "stageNum=1;;;name=A\nstageNum=1;;;name=B;;;score=3", {"B"}, {3}},
        {"a bad number ends the parse and keeps what came before",
         "stageNum=1;;;name=A;;;score=1\nstageNum=1;;;name=B;;;score=lots\nstageNum=1;;;name=C;;;score=3",
         {"A"},
         {1}},
        {"CR LF line ends", "stageNum=1;;;name=A;;;score=7\r\nstageNum=2;;;name=B;;;score=8\r\n", {"A", "B"}, {7, 8}},
        {"64-bit scores", "stageNum=1;;;name=A;;;score=9000000000", {"A"}, {9'000'000'000}},
        {"empty", "", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = LeaderboardHelper::ParseLeaderboardScores(c.text);
        EXPECT_EQ(Names(list), c.names);
        std::vector<int64_t> scores;
        for (const auto& e : list.dataList) scores.push_back(e.score);
        EXPECT_EQ(scores, c.scores);
    }
    // A tag that is an array, broken JSON or absent costs the entry only its metadata. Unlike a
    // bad score, it neither drops the row nor stops the parse, so three entries come back.
    auto tagged = LeaderboardHelper::ParseLeaderboardScores(
        "stageNum=1;;;name=A;;;score=1;;;tag=[1,2]\nstageNum=1;;;name=B;;;score=1;;;tag={broken\nstageNum=1;;;name=C;;;score=1");
    ASSERT_EQ(tagged.dataList.size(), 3u);
    for (const auto& e : tagged.dataList) EXPECT_FALSE(e.metaData) << e.name;
}

TEST(LeaderboardList, OrdersAreStableAndLeaveTheSourceAlone) {
    auto entry = [](std::string name, int64_t score) {
        LeaderboardDataEntry e;
        e.name = std::move(name);
        e.score = score;
        return e;
    };
    // The pairs a, c and b, e have equal scores and must keep their source order in both
    // directions. Descending is therefore not the reversed ascending list, which would give e, b,
    // c, a, d.
    LeaderboardDataList list({entry("a", 5), entry("b", 9), entry("c", 5), entry("d", 1), entry("e", 9)});
    EXPECT_EQ(Names(list.Ascending()), (std::vector<std::string>{"d", "a", "c", "b", "e"}));
    EXPECT_EQ(Names(list.Descending()), (std::vector<std::string>{"b", "e", "a", "c", "d"}));
    // Both sorts return new lists; the source still has its first order.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b", "c", "d", "e"}));

    LeaderboardDataEntry e = entry("Ann", 42);
    e.stageNum = 2;
    e.scoreDate = "today";
    e.metaData = Vantor::Json{{"lvl", 3}, {"mode", "hard"}};
    EXPECT_EQ(e.ToLog(), "Log LeaderboardList : stageNum = 2, name = Ann, score = 42, scoreDate = today, tag = "
                         "{ { lvl : 3 }{ mode : hard } }");
    // Without metadata the braces stay, with two spaces between them.
    e.metaData.reset();
    EXPECT_EQ(e.ToLog(), "Log LeaderboardList : stageNum = 2, name = Ann, score = 42, scoreDate = today, tag = {  }");
}

}  // namespace
