/*
 * Tests the lookup of the player's country code: one signed request, a strict check of the reply,
 * and a stored code that answers later calls without the network. The outcome depends on how the
 * request ends. A valid code is stored and passed on, an unreadable reply answers with an empty
 * code and stores nothing, and a transport failure leaves the caller waiting. The helper holds a
 * single waiting callback, so a newer call takes the place of an older one. The fixture tags
 * answers with the caller's name to show who was answered.
 */
#include "framework/online/GeoHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "framework/MakerEndpoints.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "tests/framework/online/OnlineWorld.h"

namespace {

using testsupport::FakeMakerServer;
using Vantor::GeoHelper;

constexpr const char* GEO_PATH = Vantor::MakerEndpoints::PLATFORM_COUNTRY_WITH_IP;

class GeoHelperTest : public testsupport::OnlineWorld {
protected:
    GeoHelper& Helper() { return *GeoHelper::Instance(); }
    // The name is captured by value, so the callback can run after this function has returned.
    // Caller "first" receiving VN is recorded as "first:VN".
    GeoHelper::OnGetCountryCodeCallback Record(const std::string& name) {
        return [this, name](const std::string& code) { answers_.push_back(name + ":" + code); };
    }
    bool Logged(const std::string& text) { return LogLines().Contains(text, engine::LogLevel::Error); }
    size_t Calls() const { return server_.CallCount(GEO_PATH); }
    std::vector<std::string> answers_;
};

TEST_F(GeoHelperTest, TheCountryIsAskedOnceAndKeptForGoodAcrossRestarts) {
    server_.OnCall(GEO_PATH, FakeMakerServer::Result({{"countryCode", "VN"}}));
    Helper().GetCounrtyCode(Record("first"));
    ASSERT_TRUE(WaitFor([&] { return !answers_.empty(); }));
    EXPECT_EQ(answers_, (std::vector<std::string>{"first:VN"}));
    EXPECT_EQ(engine::Prefs::GetString(GeoHelper::CACHED_COUNTRY_CODE_KEY), "VN");

    // Answered inside the call, without a request.
    Helper().GetCounrtyCode(Record("second"));
    EXPECT_EQ(answers_.back(), "second:VN");
    // A null callback is allowed once the code is stored; it adds no answer, which is why the
    // total below is 3 after four calls.
    Helper().GetCounrtyCode(nullptr);

    Restart();
    // The instance is fetched anew after the restart, and the answer has to come from the stored
    // preference.
    GeoHelper::Instance()->GetCounrtyCode(Record("after restart"));
    EXPECT_EQ(answers_.back(), "after restart:VN");
    // Allows time for an unwanted request to show up before the calls are counted.
    Settle(0.2);
    EXPECT_EQ(Calls(), 1u);
    EXPECT_EQ(answers_.size(), 3u);
}

TEST_F(GeoHelperTest, TheRequestIsSignedAndCarriesTheAppAndLocalTime) {
    // The offset sets local time apart from UTC, so a request built from the wrong one would carry
    // different ticks.
    Clock().SetLocalOffset(std::chrono::hours(7));
    Clock().Advance(0.321);
    server_.OnCall(GEO_PATH, FakeMakerServer::Result({{"countryCode", "VN"}}));
    // Read just before the call; the ticks must match exactly, so the test clock has to stand
    // still between the two.
    const auto now = engine::DateTime::Now();
    Helper().GetCounrtyCode(Record("a"));
    ASSERT_TRUE(WaitFor([&] { return !answers_.empty(); }));

    auto call = server_.LastCall();
    EXPECT_TRUE(call.signatureValid);
    EXPECT_EQ(call.FieldNames(), (std::vector<std::string>{"appName", "ipAddress", "timestamp", "publicKey", "hash"}));
    EXPECT_EQ(call.Field("appName"), "Keyrun");
    // Despite its name this field carries the ticks of the local time, and timestamp carries just
    // the millisecond part, 321 after the advance of 0.321 seconds.
    EXPECT_EQ(call.Field("ipAddress"), std::to_string(now.Ticks()));
    EXPECT_EQ(call.Field("timestamp"), std::to_string(now.Millisecond()));
    EXPECT_EQ(now.Millisecond(), 321);
}

TEST_F(GeoHelperTest, AnUnreadableReplyAnswersEmptyStoresNothingAndTheNextCallAsksAgain) {
    struct Case {
        const char* name;
        testsupport::Reply reply;
    };
    // A valid code is text of exactly two upper-case letters inside a result envelope. The cases
    // break one of these conditions at a time, or the envelope itself.
    const Case cases[] = {
        {"not json", FakeMakerServer::Raw("<html>oops")},
        {"error envelope", FakeMakerServer::Error("E1", "broken")},
        {"no code", FakeMakerServer::Result({{"country", "Vietnam"}})},
        {"code not text", FakeMakerServer::Result({{"countryCode", 84}})},
        {"empty code", FakeMakerServer::Result({{"countryCode", ""}})},
        {"three letters", FakeMakerServer::Result({{"countryCode", "USA"}})},
        {"lower case", FakeMakerServer::Result({{"countryCode", "us"}})},
        {"not letters", FakeMakerServer::Result({{"countryCode", "1;"}})},
        {"a long text", FakeMakerServer::Result({{"countryCode", std::string(10000, 'A')}})},
        {"null result", FakeMakerServer::Result(nullptr)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers are cleared before the call, since WaitFor would otherwise return at once on the
        // answer of the previous case. The log is cleared so that the error line must be this
        // case's own.
        answers_.clear();
        LogLines().Clear();
        server_.ClearCalls();
        server_.OnCall(GEO_PATH, c.reply);
        Helper().GetCounrtyCode(Record("a"));
        ASSERT_TRUE(WaitFor([&] { return !answers_.empty(); }));
        // Leaves time for a second, unwanted answer to arrive before the vector is compared.
        Settle(0.05);
        EXPECT_EQ(answers_, (std::vector<std::string>{"a:"}));
        EXPECT_TRUE(Logged("GEO> Get country code failed, result = "));
        EXPECT_FALSE(engine::Prefs::HasKey(GeoHelper::CACHED_COUNTRY_CODE_KEY));
        EXPECT_FALSE(Helper().HasPendingCallback());
    }
    // Nothing was cached, so the next call asks the server.
    server_.ClearCalls();
    server_.OnCall(GEO_PATH, FakeMakerServer::Result({{"countryCode", "JP"}}));
    answers_.clear();
    Helper().GetCounrtyCode(Record("b"));
    ASSERT_TRUE(WaitFor([&] { return !answers_.empty(); }));
    EXPECT_EQ(answers_, (std::vector<std::string>{"b:JP"}));
    EXPECT_EQ(Calls(), 1u);
}

TEST_F(GeoHelperTest, AHugeReplyIsNeitherHeldNorLoggedNorStored) {
    // Past the limit: a transport failure, the caller keeps waiting.
    server_.OnCall(GEO_PATH,
                   FakeMakerServer::Result({{"countryCode", std::string(GeoHelper::MAX_REPLY_BYTES, 'A')}}));
    Helper().GetCounrtyCode(Record("a"));
    // The code 200 shows that the server did answer; the size alone turns the reply into a
    // failure. Unlike an unreadable reply, this one does not answer the caller.
    ASSERT_TRUE(WaitFor([&] { return Logged("GEO> Get country code failed: 200:The reply is larger than"); }));
    EXPECT_TRUE(answers_.empty());
    EXPECT_FALSE(engine::Prefs::HasKey(GeoHelper::CACHED_COUNTRY_CODE_KEY));

    // Under the limit but no envelope: one short excerpt in each of the two error lines.
    LogLines().Clear();
    server_.OnCall(GEO_PATH, FakeMakerServer::Raw("<html>" + std::string(12000, 'x')));
    Helper().GetCounrtyCode(Record("b"));
    ASSERT_TRUE(WaitFor([&] { return !answers_.empty(); }));
    // The first caller was still waiting when the second call replaced it, so "a" gets no answer.
    EXPECT_EQ(answers_, (std::vector<std::string>{"b:"}));
    size_t logged = 0;
    for (const auto& entry : LogLines().Entries()) logged += entry.message.size();
    EXPECT_LT(logged, 2000u);
    // The full length is 6 for "<html>" plus 12000. The excerpts give that number but little of
    // the text, which keeps all messages together below 2000 characters.
    EXPECT_EQ(LogLines().Count("... (12006 bytes)"), 2u);
}

TEST_F(GeoHelperTest, TheBaseAddressNeedsNoTrailingSlash) {
    std::string base = server_.BaseUrl();
    // Makes sure that pop_back removes a slash and not a character of the address.
    ASSERT_EQ(base.back(), '/');
    base.pop_back();
    InstallSettings(base);
    server_.OnCall(GEO_PATH, FakeMakerServer::Result({{"countryCode", "FR"}}));
    Helper().GetCounrtyCode(Record("a"));
    ASSERT_TRUE(WaitFor([&] { return !answers_.empty(); }));
    EXPECT_EQ(answers_, (std::vector<std::string>{"a:FR"}));
    EXPECT_EQ(server_.LastCall().path, std::string("/") + GEO_PATH);
}

TEST(MakerEndpointsJoin, ExactlyOneSlashBetweenBaseAndPath) {
    using Vantor::MakerEndpoints;
    struct Case {
        const char* base;
        const char* path;
        const char* joined;
    };
    // Join drops the slashes at the end of the base and at the start of the path and puts one in
    // between, so "api//" and "/vantorPlatform" become "api/vantorPlatform". A query in the path
    // passes through unchanged.
    const Case cases[] = {
        {"https://s.example.com/", "vantorPlatform2/getCountryWithIP.php", "https://s.example.com/vantorPlatform2/getCountryWithIP.php"},
        {"https://s.example.com", "vantorPlatform2/getCountryWithIP.php", "https://s.example.com/vantorPlatform2/getCountryWithIP.php"},
        {"https://s.example.com/api//", "/vantorPlatform/logToSql.php", "https://s.example.com/api/vantorPlatform/logToSql.php"},
        {"https://s.example.com", "x.php?format=unixstamp", "https://s.example.com/x.php?format=unixstamp"},
        {"", "vantorPlatform2/getCountryWithIP.php", "vantorPlatform2/getCountryWithIP.php"},
    };
    for (const auto& c : cases) EXPECT_EQ(MakerEndpoints::Join(c.base, c.path), c.joined) << c.base << " + " << c.path;
}

TEST_F(GeoHelperTest, WithoutNetworkTheCallerWaitsAndALaterCallReplacesIt) {
    CutNetwork();
    Helper().GetCounrtyCode(Record("offline"));
    // The 0 stands where an HTTP status would be, as no reply came.
    ASSERT_TRUE(WaitFor([&] { return Logged("GEO> Get country code failed: 0:"); }));
    Settle(0.1);
    EXPECT_TRUE(answers_.empty());
    // The callback stays pending after a transport failure, and the helper does not retry by
    // itself during the wait above.
    EXPECT_TRUE(Helper().HasPendingCallback());
    EXPECT_FALSE(engine::Prefs::HasKey(GeoHelper::CACHED_COUNTRY_CODE_KEY));

    // Back online: the new call's callback replaces the waiting one.
    InstallSettings(server_.BaseUrl());
    server_.OnCall(GEO_PATH, FakeMakerServer::Result({{"countryCode", "DE"}}));
    Helper().GetCounrtyCode(Record("online"));
    ASSERT_TRUE(WaitFor([&] { return !answers_.empty(); }));
    // Gives a late answer to the offline caller the chance to appear; the vector must still hold
    // just one entry.
    Settle(0.1);
    EXPECT_EQ(answers_, (std::vector<std::string>{"online:DE"}));
}

TEST_F(GeoHelperTest, TwoCallsBeforeTheReplyAnswerOnlyTheSecondCallerOnce) {
    // The delay keeps the first reply away until the second call has been made, so both requests
    // are under way together.
    server_.OnCall(GEO_PATH, FakeMakerServer::Result({{"countryCode", "FR"}}).Delay(0.2));
    Helper().GetCounrtyCode(Record("a"));
    Helper().GetCounrtyCode(Record("b"));
    // Waits for both requests, because the second call sends its own and does not join the first.
    ASSERT_TRUE(WaitFor([&] { return Calls() == 2 && !answers_.empty(); }));
    // Longer than the reply delay, so both replies have time to arrive; the callback is used up by
    // one of them and the other answers nobody.
    Settle(0.5);
    EXPECT_EQ(answers_, (std::vector<std::string>{"b:FR"}));
    EXPECT_EQ(GeoHelper::CachedCountryCode(), "FR");
}

}  // namespace
