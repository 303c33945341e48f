/*
 * Checks the clock that follows the server's time. A request brings back text with a timestamp;
 * once it parses, the helper is synced, runs the callbacks gathered so far and counts on from that
 * base with the elapsed time. Callbacks stay queued through failed or unreadable replies and run
 * once on the next good one. The tests delay replies or give them in turn to fix what is waiting
 * when a reply lands, and record the runs by name.
 */
#include "framework/online/ServerTimeHelper.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/MakerEndpoints.h"
#include "platform/engine/Log.h"
#include "tests/framework/online/OnlineWorld.h"

namespace {

using testsupport::FakeMakerServer;
using Vantor::ServerTimeHelper;

constexpr const char* TIME_PATH = Vantor::MakerEndpoints::PLATFORM_SERVER_TIMESTAMP;
// 2023-11-14 22:13:20 UTC, in seconds.
constexpr int64_t T = 1700000000;

// Puts text around the stamp, so the parser has to find it inside the reply.
std::string TimeText(int64_t t) { return "now: timestamp=" + std::to_string(t) + ";;;\n"; }

class ServerTimeHelperTest : public testsupport::OnlineWorld {
protected:
    ServerTimeHelper& Helper() { return *ServerTimeHelper::Instance(); }
    // A callback that records its name each time it runs.
    ServerTimeHelper::OnServerTimeSyncedCallback Mark(const std::string& name) {
        // The name is captured by value because the callback runs long after this method has
        // returned.
        return [this, name] { runs_.push_back(name); };
    }
    bool Logged(const std::string& text) const {
        // LogLines() is not a const method, hence the cast in this const one.
        return const_cast<ServerTimeHelperTest*>(this)->LogLines().Contains(text, engine::LogLevel::Error);
    }
    std::vector<std::string> runs_;
};

TEST(ServerTimeParseTest, FirstCompleteMatchGivesTheSeconds) {
    struct Case {
        const char* text;
        std::optional<int64_t> expected;
    };
    // A match needs the key, an equals sign, digits only and three semicolons. A sign, a fraction,
    // missing digits or a missing end therefore give no value, and neither does the JSON form. The
    // largest 64-bit value still parses; one more is refused instead of wrapping round.
    const Case cases[] = {
        {"timestamp=1700000000;;;", 1700000000},
        {"<p>timestamp=42;;;</p>", 42},
        {"timestamp=7;;;timestamp=8;;;", 7},
        {"timestamp=12;; timestamp=34;;;", 34},  // the first occurrence is incomplete
        {"timestamp=0;;;", 0},
        {"timestamp=9223372036854775807;;;", INT64_MAX},
        {"timestamp=9223372036854775808;;;", std::nullopt},  // does not fit 64 bits
        {"timestamp=;;;", std::nullopt},
        {"timestamp=-5;;;", std::nullopt},
        {"timestamp=12.5;;;", std::nullopt},
        {"timestamp=12", std::nullopt},
        {"{\"status\":\"ok\",\"result\":1,\"timestamp\":1700000000}", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServerTimeHelper::ParseTimestamp(c.text), c.expected) << c.text;
    }
}

TEST_F(ServerTimeHelperTest, AGoodReplySyncsAndTheClockRunsOnRealTime) {
    server_.OnCall(TIME_PATH, FakeMakerServer::Raw(TimeText(T)));
    Helper().GetServerTime(Mark("a"));
    ASSERT_TRUE(WaitFor([&] { return !runs_.empty(); }));

    EXPECT_TRUE(Helper().IsServerTimeSynced());
    EXPECT_EQ(Helper().ServerTimestamp(), T);
    Clock().Advance(2.9);  // whole seconds only
    EXPECT_EQ(Helper().ServerTimestamp(), T + 2);
    // The clock now stands 3.1 seconds after the sync. The fraction left over from the 2.9 is not
    // lost, or 0.2 more would not reach the third second.
    Clock().Advance(0.2);
    EXPECT_EQ(Helper().ServerTimestamp(), T + 3);
    auto date = Helper().ServerDateTime();  // 2023-11-14 22:13:23 UTC
    EXPECT_EQ(date.Year(), 2023);
    EXPECT_EQ(date.Month(), 11);
    EXPECT_EQ(date.Day(), 14);
    EXPECT_EQ(date.Hour(), 22);
    EXPECT_EQ(date.Minute(), 13);
    EXPECT_EQ(date.Second(), 23);
    EXPECT_FALSE(Logged("not synced yet"));

    // The request is the signed form with no fields of its own, the query kept.
    auto call = server_.LastCall();
    EXPECT_TRUE(call.signatureValid);
    EXPECT_EQ(call.FieldNames(), (std::vector<std::string>{"publicKey", "hash"}));
    ASSERT_EQ(call.query.size(), 1u);
    EXPECT_EQ(call.query[0], (testsupport::NameValue{"format", "unixstamp"}));
}

TEST_F(ServerTimeHelperTest, CallbacksAccumulateAndAllRunOnceOnTheNextGoodReply) {
    // The delay keeps the first reply back until both callbacks are queued, so that one reply has
    // to run both.
    server_.OnCall(TIME_PATH, FakeMakerServer::Raw(TimeText(T)).Delay(0.2));
    Helper().GetServerTime(Mark("a"));
    Helper().GetServerTime(Mark("b"));
    EXPECT_EQ(Helper().PendingCallbackCount(), 2u);
    // Both requests must have arrived as well, or the settling time below could end before the
    // second reply is in.
    ASSERT_TRUE(WaitFor([&] { return server_.CallCount(TIME_PATH) == 2 && !runs_.empty(); }));
    Settle(0.5);  // the second reply finds nothing waiting
    EXPECT_EQ(runs_, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(server_.CallCount(TIME_PATH), 2u);  // every call sends its own request
    EXPECT_EQ(Helper().PendingCallbackCount(), 0u);
}

TEST_F(ServerTimeHelperTest, FailedAndUnreadableRepliesKeepCallbacksForTheNextGoodOne) {
    // The calls below are made one at a time, each after the previous failure was logged, so every
    // call gets the reply meant for it.
    AnswerInTurn(TIME_PATH, {FakeMakerServer::Raw("down", 500), FakeMakerServer::Raw("no clock here"),
                             FakeMakerServer::Raw(TimeText(T))});
    Helper().GetServerTime(Mark("a"));
    ASSERT_TRUE(WaitFor([&] { return Logged("ServerTime> Get server time failed: result = down, error = 500:"); }));
    EXPECT_FALSE(Helper().IsServerTimeSynced());

    Helper().GetServerTime(Mark("b"));
    ASSERT_TRUE(WaitFor([&] { return Logged("ServerTime> Parse server time failed: result = no clock here"); }));
    EXPECT_FALSE(Helper().IsServerTimeSynced());
    EXPECT_TRUE(runs_.empty());
    // Neither kind of failure runs or drops a callback: a and b are both still waiting, and the
    // third call adds c behind them.
    EXPECT_EQ(Helper().PendingCallbackCount(), 2u);

    Helper().GetServerTime(Mark("c"));
    ASSERT_TRUE(WaitFor([&] { return !runs_.empty(); }));
    EXPECT_EQ(runs_, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Helper().ServerTimestamp(), T);
}

TEST_F(ServerTimeHelperTest, WithoutNetworkNothingSyncsAndTheClockWarns) {
    CutNetwork();
    Helper().GetServerTime(Mark("a"));
    ASSERT_TRUE(WaitFor([&] { return Logged("ServerTime> Get server time failed: result = "); }));
    // No HTTP reply came, so the error code is 0 where a server failure would give its status,
    // such as 500.
    EXPECT_TRUE(LogLines().Contains(", error = 0:", engine::LogLevel::Error));
    Settle(0.1);
    EXPECT_TRUE(runs_.empty());
    EXPECT_EQ(Helper().PendingCallbackCount(), 1u);
    EXPECT_FALSE(Helper().IsServerTimeSynced());

    // Unsynced: the sum starts from zero and each reading says it is not correct.
    LogLines().Clear();
    Clock().Advance(10);
    int64_t before = Helper().ServerTimestamp();
    // With a base of zero the reading is just the running time: at least the 10 seconds added, and
    // far below a real timestamp such as T.
    EXPECT_GE(before, 10);
    EXPECT_LT(before, 1000000);
    EXPECT_TRUE(Logged("ServerTime> Server time is not synced yet, ServerTimestamp won't be correct"));
    // Called for its log line, which names the date method instead of the timestamp one.
    Helper().ServerDateTime();
    EXPECT_TRUE(Logged("ServerTime> Server time is not synced yet, ServerDateTime won't be correct"));
}

TEST_F(ServerTimeHelperTest, ACallbackThatFailsDoesNotStopOrRepeatTheOthers) {
    server_.OnCall(TIME_PATH, FakeMakerServer::Raw(TimeText(T)).Delay(0.2));
    Helper().GetServerTime(Mark("a"));
    Helper().GetServerTime([] { throw std::runtime_error("boom"); });
    Helper().GetServerTime(Mark("c"));
    // Three callbacks are queued but two marks are expected, because the throwing one leaves none.
    ASSERT_TRUE(WaitFor([&] { return server_.CallCount(TIME_PATH) == 3 && runs_.size() >= 2; }));
    // The later replies arrive in this time and would run a or c again if the failure had left
    // them queued.
    Settle(0.5);
    EXPECT_EQ(runs_, (std::vector<std::string>{"a", "c"}));
    // The exception is caught and logged under the parse failure text with its own message,
    // although the stamp itself was read and the helper stays synced.
    EXPECT_TRUE(Logged("ServerTime> Parse server time failed: result = " + TimeText(T) + ", error = boom"));
    EXPECT_TRUE(Helper().IsServerTimeSynced());
    EXPECT_EQ(Helper().PendingCallbackCount(), 0u);
}

TEST_F(ServerTimeHelperTest, ACallbackThatAsksAgainWaitsForItsOwnReply) {
    AnswerInTurn(TIME_PATH, {FakeMakerServer::Raw(TimeText(T)), FakeMakerServer::Raw(TimeText(T + 100))});
    // The inner request is made while the queue is being run. Its callback must not join that same
    // pass, or it would run on the first reply's time; it waits for the reply that carries T +
    // 100.
    Helper().GetServerTime([this] {
        runs_.push_back("first");
        Helper().GetServerTime(Mark("again"));
    });
    ASSERT_TRUE(WaitFor([&] { return runs_.size() == 2; }));
    EXPECT_EQ(runs_, (std::vector<std::string>{"first", "again"}));
    EXPECT_EQ(Helper().ServerTimestamp(), T + 100);  // a later good reply moves the base point
}

}  // namespace
