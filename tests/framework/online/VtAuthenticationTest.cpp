/*
 * Exercises creating, logging in to and deleting an udid account against a fake server. Each test
 * scripts a reply for a path, makes the request, pumps the world until the callback has run, then
 * checks three things: the fields the server received, the result given to the callback and the
 * session the service keeps. The service is one shared instance, so a session from one step is
 * still there for later steps of the same test until a delete or a restart ends it. The account
 * password comes from the global environment, which the fixture must fill before a request is
 * made.
 */
#include "framework/online/VtAuthentication.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "framework/MakerEndpoints.h"
#include "platform/engine/Log.h"
#include "tests/framework/online/OnlineWorld.h"

namespace {

using testsupport::FakeMakerServer;
using Vantor::VtAuthentication;
using Json = FakeMakerServer::Json;

constexpr const char* CREATE_PATH = Vantor::MakerEndpoints::AUTHENTICATION_CREATE_WITH_UDID;
constexpr const char* LOGIN_PATH = Vantor::MakerEndpoints::AUTHENTICATION_LOGIN_WITH_UDID;
constexpr const char* DELETE_PATH = Vantor::MakerEndpoints::AUTHENTICATION_DELETE_WITH_UDID;
constexpr const char* PASSWORD = "acct-pass-7731";

// Adds a known account password to the online world, so that a test can recognise it both in a
// request and in the captured log.
class VtAuthenticationTest : public testsupport::OnlineWorld {
protected:
    void SetUp() override {
        OnlineWorld::SetUp();
        WithPassword();
    }
    // Copies the current settings, changes the copy and installs it, so the other settings stay as
    // the online world made them. The tests call it again after Restart and after CutNetwork,
    // because the request that follows needs the password in the environment.
    void WithPassword() {
        auto env = std::make_shared<Vantor::EnvironmentVariables>(Vantor::GlobalContext::Environment());
        env->android.accountPassword = PASSWORD;
        Vantor::GlobalContext::SetEnvironment(env);
    }
    // Asks for the instance on each call, so no reference is held across a restart that drops the
    // services.
    VtAuthentication& Auth() { return *VtAuthentication::Instance(); }

    // Logs in with a good reply and waits for it.
    void LogIn(const std::string& userId = "u1", const std::string& token = "tok-1") {
        // The reply stays scripted for this path after the helper returns, so a test that wants
        // another login answer has to script it again.
        server_.OnCall(LOGIN_PATH, FakeMakerServer::Result({{"vtUserId", userId},
                                                           {"token", token},
                                                           {"expire", 1800000000},
                                                           {"name", "Ann"},
                                                           {"userGlobalData", "{\"lv\":3}"}}));
        bool done = false;
        Auth().LoginWithUdid("dev-1", [&](const VtAuthentication::LoginWithUdidResult&) { done = true; });
        // A fatal assertion leaves only this helper, not the test that called it, so the calling
        // test goes on to its own checks after a failed login.
        ASSERT_TRUE(WaitFor([&] { return done; }));
        ASSERT_TRUE(Auth().IsLogin());
    }
    // Looks for the password as a part of each captured message, whatever its level, so one buried
    // in a longer line, such as a dumped request body, is found too.
    bool PasswordLogged() {
        for (const auto& e : LogLines().Entries()) {
            if (e.message.find(PASSWORD) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(VtAuthenticationTest, CreateSendsTheAccountFieldsSignedAndKeepsOnlyTheUserId) {
    // Shows that the service starts without a session, so the same check after the create says
    // something about the create.
    EXPECT_FALSE(Auth().IsLogin());
    server_.OnCall(CREATE_PATH, FakeMakerServer::Result({{"vtUserId", "u42"}}));
    std::vector<VtAuthentication::CreateWithUdidResult> got;
    Auth().CreateWithUdid("dev-1", "Ann", "{\"a\":1}", [&](const auto& r) { got.push_back(r); });
    ASSERT_TRUE(WaitFor([&] { return !got.empty(); }));

    auto call = server_.LastCall();
    EXPECT_TRUE(call.signatureValid);
    // The names are compared as a list, so their order counts as well as their presence: the
    // account fields first, then publicKey and hash at the end.
    EXPECT_EQ(call.FieldNames(), (std::vector<std::string>{"appName", "udid", "password", "name", "userGlobalData",
                                                           "publicKey", "hash"}));
    EXPECT_EQ(call.Field("appName"), "Keyrun");
    EXPECT_EQ(call.Field("udid"), "dev-1");
    EXPECT_EQ(call.Field("password"), PASSWORD);
    EXPECT_EQ(call.Field("name"), "Ann");
    EXPECT_EQ(call.Field("userGlobalData"), "{\"a\":1}");

    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].isSuccess);
    EXPECT_EQ(got[0].vtUserId, "u42");
    // The text form keeps the errorMessage label even when there is no error, so a successful
    // create ends in an empty value.
    EXPECT_EQ(got[0].ToString(), "isSuccess=True,vtUserId=u42,errorMessage=");
    // The user id is kept although the reply held no token: knowing an id and being logged in are
    // separate states, and only the second needs a token.
    EXPECT_EQ(Auth().UserId(), "u42");
    EXPECT_FALSE(Auth().IsLogin());  // creating does not log in
    EXPECT_FALSE(PasswordLogged());
}

TEST_F(VtAuthenticationTest, LoginKeepsTheSessionAndMasksTheTokenInItsText) {
    // The expire value 1800000000123 is too large for 32 bits, so a narrowing anywhere between the
    // reply and the result would show in the checks below.
    server_.OnCall(LOGIN_PATH, FakeMakerServer::Result({{"vtUserId", "u7"},
                                                       {"token", "secret-token"},
                                                       {"expire", 1800000000123},
                                                       {"name", "Bo"},
                                                       {"userGlobalData", "gd"}}));
    std::vector<VtAuthentication::LoginWithUdidResult> got;
    Auth().LoginWithUdid("dev-9", [&](const auto& r) { got.push_back(r); });
    ASSERT_TRUE(WaitFor([&] { return !got.empty(); }));

    auto call = server_.LastCall();
    EXPECT_TRUE(call.signatureValid);
    // A login sends no name or global data; those come back in the reply instead.
    EXPECT_EQ(call.FieldNames(), (std::vector<std::string>{"appName", "udid", "password", "publicKey", "hash"}));
    EXPECT_EQ(call.Field("udid"), "dev-9");
    EXPECT_EQ(call.Field("password"), PASSWORD);

    ASSERT_EQ(got.size(), 1u);
    const auto& r = got[0];
    EXPECT_TRUE(r.isSuccess);
    EXPECT_EQ(r.vtUserId, "u7");
    EXPECT_EQ(r.authToken, "secret-token");
    EXPECT_EQ(r.expire, 1800000000123);
    EXPECT_EQ(r.name, "Bo");
    EXPECT_EQ(r.userGlobalData, "gd");
    // The mask is eight asterisks while the token has twelve characters, so the text does not give
    // away the token's length. The authToken field itself still holds the real value, as checked
    // above.
    EXPECT_EQ(r.ToString(),
              "isSuccess=True,vtUserId=u7,authToken=********,expire=1800000000123,name=Bo,userGlobalData=gd");
    EXPECT_TRUE(Auth().IsLogin());
    EXPECT_EQ(Auth().UserId(), "u7");
    EXPECT_EQ(Auth().AuthToken(), "secret-token");
    EXPECT_EQ(Auth().UserName(), "Bo");
    EXPECT_FALSE(PasswordLogged());

    // A second login replaces the session.
    LogIn("u8", "tok-8");
    EXPECT_EQ(Auth().UserId(), "u8");
    EXPECT_EQ(Auth().AuthToken(), "tok-8");
}

TEST_F(VtAuthenticationTest, LoginRepliesThatDoNotLogInKeepNothingAndReportAFailure) {
    struct Case {
        const char* name;
        testsupport::Reply reply;
        // The isSuccess expected in the callback's result, kept apart from the login state, which
        // must be false in each case.
        bool recordSuccess;
    };
    // The first case gives isSuccess true while nobody is logged in, so a caller that needs a
    // session has to ask IsLogin. The last two never yield a readable envelope: one body is cut
    // off inside a key, the other is a plain word sent with status 500.
    const Case cases[] = {
        // No user id: the record stays as the envelope parsed.
        {"no vtUserId", FakeMakerServer::Result({{"token", "t"}, {"name", "x"}}), true},
        {"no token", FakeMakerServer::Result({{"vtUserId", "u1"}, {"name", "x"}}), false},
        {"token not text", FakeMakerServer::Result({{"vtUserId", "u1"}, {"token", 5}}), false},
        {"error envelope", FakeMakerServer::Error("E_LOGIN", "no such udid"), false},
        {"damaged", FakeMakerServer::Raw("{\"status\":\"ok\",\"res"), false},
        {"http 500", FakeMakerServer::Raw("oops", 500), false},
    };
    // No case logs in, so the service stays empty from one round to the next and the rounds do not
    // depend on their order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.OnCall(LOGIN_PATH, c.reply);
        std::vector<VtAuthentication::LoginWithUdidResult> got;
        Auth().LoginWithUdid("dev-1", [&](const auto& r) { got.push_back(r); });
        ASSERT_TRUE(WaitFor([&] { return !got.empty(); }));
        // Gives a second callback time to arrive; without the pause the count of one below could
        // be read too early.
        Settle(0.05);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].isSuccess, c.recordSuccess);
        // Matters most for the case without a user id, whose reply does carry a token: that token
        // must not reach the caller.
        EXPECT_TRUE(got[0].authToken.empty());
        EXPECT_FALSE(Auth().IsLogin());
        EXPECT_EQ(Auth().UserId(), "");
    }
    // A lambda run on the spot. It returns a value, so it uses EXPECT_TRUE, since the fatal ASSERT
    // forms work only in functions returning void, and it falls back to an empty result when no
    // answer came.
    auto errorCase = [&] {
        server_.OnCall(LOGIN_PATH, FakeMakerServer::Error("E_LOGIN", "no such udid"));
        std::vector<VtAuthentication::LoginWithUdidResult> got;
        Auth().LoginWithUdid("dev-1", [&](const auto& r) { got.push_back(r); });
        EXPECT_TRUE(WaitFor([&] { return !got.empty(); }));
        return got.empty() ? VtAuthentication::LoginWithUdidResult{} : got[0];
    }();
    EXPECT_EQ(errorCase.errorCode, "E_LOGIN");
    EXPECT_EQ(errorCase.errorMessage, "no such udid");
}

TEST_F(VtAuthenticationTest, LoginReadsLooseFieldFormsWithoutFailing) {
    struct Case {
        const char* name;
        Json result;
        int64_t expire;
        std::string userName;
        std::string globalData;
    };
    // A number sent as text is read as that number, and text that is no number gives 0. A missing
    // or null name becomes an empty string, and global data sent as an object is turned into its
    // compact JSON text. None of this may make the login fail.
    const Case cases[] = {
        {"expire as text", {{"vtUserId", "u"}, {"token", "t"}, {"expire", "1800000000"}}, 1800000000, "", ""},
        {"expire not a number", {{"vtUserId", "u"}, {"token", "t"}, {"expire", "soon"}}, 0, "", ""},
        {"global data as object", {{"vtUserId", "u"}, {"token", "t"}, {"name", nullptr}, {"userGlobalData", {{"a", 1}}}},
         0, "", "{\"a\":1}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.OnCall(LOGIN_PATH, FakeMakerServer::Result(c.result));
        std::vector<VtAuthentication::LoginWithUdidResult> got;
        Auth().LoginWithUdid("dev-1", [&](const auto& r) { got.push_back(r); });
        ASSERT_TRUE(WaitFor([&] { return !got.empty(); }));
        EXPECT_TRUE(got[0].isSuccess);
        EXPECT_EQ(got[0].expire, c.expire);
        EXPECT_EQ(got[0].name, c.userName);
        EXPECT_EQ(got[0].userGlobalData, c.globalData);
        EXPECT_TRUE(Auth().IsLogin());
    }
}

TEST_F(VtAuthenticationTest, DeleteLogsOutAfterAnyReplyTransportFailureIncluded) {
    LogIn();
    server_.OnCall(DELETE_PATH, FakeMakerServer::Result(Json::object()));
    std::vector<Vantor::HttpRequestResult> got;
    // Starts as true so that only the callback can turn it false. This pins the order: the session
    // is cleared before the caller hears of the delete, so a callback may already rely on being
    // logged out.
    bool loggedInAtCallback = true;
    Auth().DeleteWithUdid("dev-1", [&](const auto& r) {
        loggedInAtCallback = Auth().IsLogin();
        got.push_back(r);
    });
    ASSERT_TRUE(WaitFor([&] { return !got.empty(); }));
    auto call = server_.LastCall();
    EXPECT_TRUE(call.signatureValid);
    EXPECT_EQ(call.FieldNames(), (std::vector<std::string>{"appName", "udid", "password", "publicKey", "hash"}));
    EXPECT_EQ(call.Field("password"), PASSWORD);
    EXPECT_TRUE(got[0].isSuccess);
    EXPECT_FALSE(loggedInAtCallback);
    EXPECT_FALSE(Auth().IsLogin());
    EXPECT_EQ(Auth().UserId(), "");
    EXPECT_EQ(Auth().UserName(), "");

    // Builds a new session, so that the second delete has something to clear when no server can be
    // reached.
    LogIn();
    CutNetwork();
    WithPassword();
    got.clear();
    Auth().DeleteWithUdid("dev-1", [&](const auto& r) { got.push_back(r); });
    ASSERT_TRUE(WaitFor([&] { return !got.empty(); }));
    EXPECT_FALSE(got[0].isSuccess);
    // A filled requestError tells a transport failure from an error the server answered with. The
    // session is gone in either case.
    EXPECT_FALSE(got[0].requestError.empty());
    EXPECT_FALSE(Auth().IsLogin());
    EXPECT_EQ(Auth().AuthToken(), "");
    EXPECT_FALSE(PasswordLogged());
}

TEST_F(VtAuthenticationTest, ASecondRequestOfAnOperationReplacesTheFirstCallersCallback) {
    // The delay of 0.2 holds the first reply back long enough for the second request to be made
    // while the first is still open.
    server_.OnCall(CREATE_PATH, FakeMakerServer::Result({{"vtUserId", "u5"}}).Delay(0.2));
    std::vector<std::string> answers;
    Auth().CreateWithUdid("d", "n", "g", [&](const auto&) { answers.push_back("a"); });
    Auth().CreateWithUdid("d", "n", "g", [&](const auto&) { answers.push_back("b"); });
    // Both requests must reach the server: the second call replaces the callback, not the request
    // already sent.
    ASSERT_TRUE(WaitFor([&] { return server_.CallCount(CREATE_PATH) == 2 && !answers.empty(); }));
    // Waits well beyond the 0.2 delay so that both replies are in. The caller behind "b" must then
    // have been called once and the one behind "a" not at all.
    Settle(0.5);
    EXPECT_EQ(answers, (std::vector<std::string>{"b"}));
}

TEST_F(VtAuthenticationTest, TheSessionLivesOnlyUntilTheAppEndsAndALateReplyCallsNobody) {
    LogIn();
    Restart();
    WithPassword();
    EXPECT_FALSE(VtAuthentication::Instance()->IsLogin());
    EXPECT_EQ(VtAuthentication::Instance()->UserId(), "");

    // The services are dropped while a login is under way: its reply belongs to nobody.
    server_.OnCall(LOGIN_PATH, FakeMakerServer::Result({{"vtUserId", "u1"}, {"token", "t"}}).Delay(0.2));
    bool called = false;
    // LogIn has already called this path, so the wait below compares with the count taken here and
    // not with zero.
    const size_t before = server_.CallCount(LOGIN_PATH);
    VtAuthentication::Instance()->LoginWithUdid("dev-1", [&](const auto&) { called = true; });
    // The restart has to fall between the request's arrival at the server and its delayed reply;
    // restarting sooner could mean that no reply is ever on its way.
    ASSERT_TRUE(WaitFor([&] { return server_.CallCount(LOGIN_PATH) == before + 1; }));
    Restart();
    Settle(0.5);
    EXPECT_FALSE(called);
    // Exists is asked first, so Instance is not called when there is no service.
    EXPECT_FALSE(VtAuthentication::Exists() && VtAuthentication::Instance()->IsLogin());
}

}  // namespace
