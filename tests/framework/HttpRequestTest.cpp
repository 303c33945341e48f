/*
 * Exercises signed form requests from the caller's fields to the answer in the callback, against a
 * fake server run by the test. The signature, name order and address functions are checked first
 * without a world. The other tests use a fixture that makes the root object, because requests run
 * as its tasks and move on only while frames run. Send therefore just records answers, and
 * AnswerOf runs frames until one arrives and a few more to catch a second. Tests then compare that
 * answer with the call the server saw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "framework/HttpRequest.h"
#include "framework/ResultParser.h"
#include "platform/engine/GameObject.h"
#include "tests/support/FakeMakerServer.h"
#include "tests/support/HttpServer.h"
#include "tests/support/WorldFixture.h"

using testsupport::FakeMakerServer;
using testsupport::MakerCall;
using Vantor::HttpRequest;
using Vantor::OrderedFields;

namespace {

constexpr const char* COUNTRY = "vantorPlatform2/getCountryWithIP.php";

// Holds one run of the callback. The thread is kept so that a test can show the callback ran on
// the main thread and not on one used for the transfer.
struct Answer {
    bool isSuccess = false;
    std::string result;
    std::string error;
    std::thread::id thread;
};

class HttpRequestTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Settings go in before the root is made, because the root starts work, such as its flight
        // download, as soon as it exists.
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
        engine::GameObject::Create("Global Context").AddComponent<Vantor::GlobalContext>();
        // These keys match the ones the fake server checks with. Changing a single private key is
        // enough to be refused, as WrongKeysGetTheErrorEnvelope shows.
        auto keys = testsupport::MakerKeys::Test();
        platform_.appName = "Keyrun";
        platform_.publicKey = keys.publicKey;
        platform_.privateKey1 = keys.privateKey1;
        platform_.privateKey2 = keys.privateKey2;
        platform_.privateKey3 = keys.privateKey3;
    }

    // Sends and records every answer; the callback must run exactly once.
    std::shared_ptr<std::vector<Answer>> Send(const std::string& url, OrderedFields fields,
                                              const Vantor::PlatformData& platform) {
        // Shared with the callback, so an answer that comes after the test has let go of the
        // vector still writes to live memory.
        auto answers = std::make_shared<std::vector<Answer>>();
        HttpRequest::Request(url, std::move(fields), platform,
                             [answers](bool ok, const std::string& r, const std::string& e) {
                                 answers->push_back({ok, r, e, std::this_thread::get_id()});
                             });
        return answers;
    }
    std::shared_ptr<std::vector<Answer>> Send(const std::string& url, OrderedFields fields) {
        return Send(url, std::move(fields), platform_);
    }

    // Runs frames until the condition holds or the real time is up.
    bool WaitFor(const std::function<bool()>& done, double seconds = 10) {
        // The limit is real time and not a number of frames, because the transfer runs on real
        // time while the frames of an empty world pass quickly.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Waits for the answer, then runs a few more frames to show no second answer comes.
    Answer AnswerOf(const std::shared_ptr<std::vector<Answer>>& answers) {
        // Not fatal, since a fatal check can't be used in a function that returns a value. Without
        // an answer the test goes on with a default Answer, whose isSuccess is false.
        EXPECT_TRUE(WaitFor([&] { return !answers->empty(); }));
        RunFrames(5);
        EXPECT_EQ(answers->size(), 1u);
        return answers->empty() ? Answer{} : answers->front();
    }

    FakeMakerServer server_;
    Vantor::PlatformData platform_;
};

}  // namespace

// The text to hash is made of the values in the order of their names, then the key: a=1 and b=2
// give "12" and then "key". Names only set the order and aren't part of the text, so a field
// renamed without changing the order keeps its signature.
TEST(HttpRequestHashTest, SignatureSortsNamesAndJoinsValuesThenTheKey) {
    EXPECT_EQ(HttpRequest::GetHash({{"b", "2"}, {"a", "1"}}, "key"),
              "3efd339ffe54f9214e2a9c0bd7f2126e");  // md5("12key")
    // Insertion order does not matter; which value sits under which name does.
    OrderedFields one{{"appName", "Keyrun"}, {"udid", "abc"}};
    OrderedFields sameOtherOrder{{"udid", "abc"}, {"appName", "Keyrun"}};
    // The names sort the same way in both sets, but the joined text changes from "Keyrunabc" to
    // "abcKeyrun".
    OrderedFields swapped{{"appName", "abc"}, {"udid", "Keyrun"}};
    EXPECT_EQ(HttpRequest::GetHash(one, "k"), HttpRequest::GetHash(sameOtherOrder, "k"));
    EXPECT_NE(HttpRequest::GetHash(one, "k"), HttpRequest::GetHash(swapped, "k"));
    // An empty value adds nothing to the joined text.
    EXPECT_EQ(HttpRequest::GetHash({{"a", ""}, {"b", "12"}}, "key"),
              HttpRequest::GetHash({{"z", "12"}}, "key"));
    // With no fields the key alone is hashed, and the result still has the 32 hex digits of an
    // MD5.
    EXPECT_EQ(HttpRequest::GetHash({}, "key").size(), 32u);
}

// Letters compare without regard to case, and the lower-case name comes first when that is the
// only difference: "abc" before "ABC", yet "Zone" after "udid". Plain byte order would put "ABC"
// and "Zone" at the front and so change the signature of any form with such names.
TEST(HttpRequestHashTest, NamesSortAsText) {
    std::vector<std::string> names{"udid", "Zone", "appName", "a1",        "aa",
                                   "ABC",  "abc",  "ab",      "publicKey", "flight"};
    std::sort(names.begin(), names.end(), HttpRequest::NameLess);
    EXPECT_EQ(names, (std::vector<std::string>{"a1", "aa", "ab", "abc", "ABC", "appName", "flight",
                                               "publicKey", "udid", "Zone"}));
}

// Unlike the signature, the address keeps the order of insertion. Values go in as they are, with
// the space in "x y" not escaped, and "?" is there even without fields.
TEST(HttpRequestHashTest, FullUrlKeepsOrderAndTheLastAmpersand) {
    EXPECT_EQ(HttpRequest::GetFullUrl("https://h/x.php", {{"b", "2"}, {"a", "x y"}}),
              "https://h/x.php?b=2&a=x y&");
    EXPECT_EQ(HttpRequest::GetFullUrl("https://h/x.php", {}), "https://h/x.php?");
}

TEST_F(HttpRequestTest, SignedFormReachesTheServerAndAnswersOnceOnTheMainThread) {
    server_.OnCall(COUNTRY, [](const MakerCall&) {
        return FakeMakerServer::Result({{"countryCode", "US"}}, 1700000123);
    });
    auto answers = Send(server_.Url(COUNTRY), {{"appName", "Keyrun"}, {"udid", "abc"}});
    Answer a = AnswerOf(answers);
    EXPECT_TRUE(a.isSuccess);
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a.thread, std::this_thread::get_id());

    auto call = server_.LastCall();
    EXPECT_TRUE(call.signatureValid);
    // The client adds its two fields after the caller's, which keep their own order. The hash
    // comes last because it is computed from the others.
    EXPECT_EQ(call.FieldNames(), (std::vector<std::string>{"appName", "udid", "publicKey", "hash"}));
    EXPECT_EQ(call.Field("publicKey"), "test-public-key");
    // A fixed value, so a change in the signing rule or the test keys shows up here even if client
    // and server were changed in the same way.
    EXPECT_EQ(call.Field("hash"), "c712ea87294eec11e66b90ee89606471");
    EXPECT_EQ(call.request.Header("Content-Type"), "application/x-www-form-urlencoded");

    auto parsed = Vantor::ResultParser::ParseResult(a.isSuccess, a.result, a.error);
    EXPECT_TRUE(parsed.isSuccess);
    EXPECT_EQ(parsed.timestamp, 1700000123);
    EXPECT_EQ((*Vantor::ResultParser::ParseDictionary(a.result))["countryCode"], "US");
}

// The value holds the characters a form gives a meaning to: an unescaped "&" would split it, and
// "+" or "%20" would be read as a space. The signature covers the plain value, so it fits only if
// the server gets exactly the same bytes back after decoding.
TEST_F(HttpRequestTest, ValuesAreSignedAsTheyAreAndEscapedInTheForm) {
    server_.OnCall("echo.php", [](const MakerCall& c) { return FakeMakerServer::Result(c.Field("data")); });
    const std::string data = "a=1&b=2 + caf\xC3\xA9 %20";
    auto answers = Send(server_.Url("echo.php"), {{"data", data}, {"empty", ""}});
    Answer a = AnswerOf(answers);
    EXPECT_TRUE(server_.LastCall().signatureValid);
    EXPECT_EQ(server_.LastCall().Field("data"), data);
    EXPECT_EQ(Vantor::Json::parse(a.result)["result"], data);
}

// The caller's hash and publicKey are dropped and the client's own are added at the end. That is
// why publicKey, given before "a", now stands after it, and why neither name appears twice.
TEST_F(HttpRequestTest, CallerValuesUnderTheClientsNamesAreReplaced) {
    server_.OnCall(COUNTRY, FakeMakerServer::Result({}));
    AnswerOf(Send(server_.Url(COUNTRY), {{"hash", "forged"}, {"publicKey", "other"}, {"a", "1"}}));
    auto call = server_.LastCall();
    EXPECT_TRUE(call.signatureValid);
    EXPECT_EQ(call.FieldNames(), (std::vector<std::string>{"a", "publicKey", "hash"}));
}

TEST_F(HttpRequestTest, WrongKeysGetTheErrorEnvelope) {
    // Set by the handler, which may run on a server thread, hence the atomic. It staying false
    // proves that the server refused the signature before any handler ran.
    auto handled = std::make_shared<std::atomic<bool>>(false);
    server_.OnCall(COUNTRY, [handled](const MakerCall&) {
        *handled = true;
        return FakeMakerServer::Result({});
    });
    auto wrong = platform_;
    wrong.privateKey2 = "not-the-key";
    Answer a = AnswerOf(Send(server_.Url(COUNTRY), {{"appName", "Keyrun"}}, wrong));
    EXPECT_TRUE(a.isSuccess);  // the transfer worked; the envelope says no
    auto parsed = Vantor::ResultParser::ParseResult(a.isSuccess, a.result, a.error);
    EXPECT_FALSE(parsed.isSuccess);
    EXPECT_EQ(parsed.errorCode, FakeMakerServer::BAD_SIGNATURE_CODE);
    EXPECT_FALSE(server_.LastCall().signatureValid);
    EXPECT_FALSE(*handled);
}

// The status decides the failure, but the body is still handed over as the result. The error text
// has the form "code:reason", and ParseResult passes it on unchanged as requestError.
TEST_F(HttpRequestTest, AnHttpErrorStatusFailsWithCodeAndReplyText) {
    server_.OnCall(COUNTRY, FakeMakerServer::Raw("server trouble", 500));
    Answer a = AnswerOf(Send(server_.Url(COUNTRY), {}));
    EXPECT_FALSE(a.isSuccess);
    EXPECT_EQ(a.result, "server trouble");
    EXPECT_EQ(a.error.rfind("500:", 0), 0u) << a.error;
    auto parsed = Vantor::ResultParser::ParseResult(a.isSuccess, a.result, a.error);
    EXPECT_FALSE(parsed.isSuccess);
    EXPECT_EQ(parsed.requestError, a.error);
}

TEST_F(HttpRequestTest, ARefusedConnectionFailsWithCodeZero) {
    Answer a = AnswerOf(Send(testsupport::HttpServer::RefusedUrl("/x.php"), {{"a", "1"}}));
    EXPECT_FALSE(a.isSuccess);
    // Code 0 means that no HTTP status was received. The size check below asks for some reason
    // text after the two characters "0:".
    EXPECT_EQ(a.error.rfind("0:", 0), 0u) << a.error;
    EXPECT_GT(a.error.size(), 2u);
}

TEST_F(HttpRequestTest, AHostThatNeverAnswersTimesOutOnceWithoutRetry) {
    // The 30 s time-out, lowered for the test.
    EXPECT_EQ(HttpRequest::TimeoutSeconds(), 30.0);
    // Long enough that a loaded machine still gets the request to the server before it.
    HttpRequest::SetTimeoutOverride(1.0);
    server_.OnCall(COUNTRY, FakeMakerServer::Result({}).Delay(20));
    auto started = std::chrono::steady_clock::now();
    Answer a = AnswerOf(Send(server_.Url(COUNTRY), {}));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_FALSE(a.isSuccess);
    EXPECT_EQ(a.error.rfind("0:", 0), 0u) << a.error;
    // The lower bound leaves a little room under the 1 s limit. The upper bound is well below the
    // server's delay of 20 s, so it was the time-out that ended the request and not a late reply.
    EXPECT_GE(took, 0.9);
    EXPECT_LT(took, 10.0);
    // The server may register the call a little after the client gave up; a retry would come later still.
    EXPECT_TRUE(WaitFor([&] { return server_.CallCount(COUNTRY) >= 1; }, 5));
    RunFrames(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The wait above covers a possible second attempt, so a count of 1 shows that a timed-out
    // request isn't sent again.
    EXPECT_EQ(server_.CallCount(COUNTRY), 1u);
}

// Each request has its own vector and its own n, and the server echoes n. The replies may arrive
// in any order, but number 3 must end up in the fourth vector and nowhere else.
TEST_F(HttpRequestTest, ManyRequestsAtOnceEachGetTheirOwnAnswer) {
    server_.OnCall("echo.php", [](const MakerCall& c) { return FakeMakerServer::Result(c.Field("n")); });
    std::vector<std::shared_ptr<std::vector<Answer>>> all;
    for (int i = 0; i < 6; ++i) all.push_back(Send(server_.Url("echo.php"), {{"n", std::to_string(i)}}));
    // Fatal, because the loop below reads the first answer of each vector.
    ASSERT_TRUE(
        WaitFor([&] { return std::all_of(all.begin(), all.end(), [](auto& a) { return !a->empty(); }); }));
    RunFrames(5);
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(all[i]->size(), 1u);
        EXPECT_EQ(Vantor::Json::parse(all[i]->front().result)["result"], std::to_string(i));
    }
}

TEST_F(HttpRequestTest, ANoneCallbackStillSends) {
    server_.OnCall(COUNTRY, FakeMakerServer::Result({}));
    HttpRequest::Request(server_.Url(COUNTRY), {{"a", "1"}}, platform_, nullptr);
    // There is no callback to record anything, so the server's count is the only sign that the
    // request went out.
    EXPECT_TRUE(WaitFor([&] { return server_.CallCount(COUNTRY) == 1; }));
    // Lets the reply come back to the client, which must get past the point where it would call
    // the callback.
    RunFrames(30);
}

TEST_F(HttpRequestTest, WithoutARootTheCallbackStillRunsOnceAsAFailure) {
    engine::GameObject::Destroy(Vantor::GlobalContext::Instance()->GetGameObject());
    // Destroy takes effect at the end of a frame, so one frame must pass before the instance is
    // gone.
    RunFrames(1);
    ASSERT_EQ(Vantor::GlobalContext::Instance(), nullptr);
    auto answers = Send(server_.Url(COUNTRY), {});
    EXPECT_TRUE(answers->empty());  // never inside Request itself
    Answer a = AnswerOf(answers);
    EXPECT_FALSE(a.isSuccess);
    EXPECT_EQ(a.error, "0:No root object to send requests");
    EXPECT_TRUE(LogLines().Contains("HttpRequest> No root object to send requests", engine::LogLevel::Error));
    // Counts calls to any endpoint: nothing was sent at all, so the failure comes from the client
    // alone.
    EXPECT_EQ(server_.CallCount(), 0u);
}

TEST_F(HttpRequestTest, ARootBeingDestroyedStillAnswersOnceAsAFailure) {
    // Destroyed at the end of the frame: until then it refuses new tasks.
    engine::GameObject::Destroy(Vantor::GlobalContext::Instance()->GetGameObject());
    // Sent without running a frame first, so the root is still there but no longer takes tasks.
    // The caller must get the same failure as with no root, and not wait for an answer that never
    // comes.
    auto answers = Send(server_.Url(COUNTRY), {});
    Answer a = AnswerOf(answers);
    EXPECT_FALSE(a.isSuccess);
    EXPECT_EQ(a.error, "0:No root object to send requests");
    EXPECT_EQ(server_.CallCount(), 0u);
}

// Plain http is accepted only for this device, and anything else must be https. The check comes
// before sending, so the callback gets code 0 as with other failures that have no HTTP status.
TEST_F(HttpRequestTest, SignedFormsGoOnlyToHttpsOrThisDevice) {
    // An empty or relative address is what a settings file without webServiceUrl gives.
    const char* refused[] = {
        "",
        "vantorPlatform2/getCountryWithIP.php",
        "/vantorPlatform/logToSql.php",
        "http://services.example.com/vantorPlatform2/getCountryWithIP.php",
        "ftp://services.example.com/x",
    };
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        // Cleared for each address, so that the log check below can't be met by the line of an
        // earlier one.
        LogLines().Clear();
        Answer a = AnswerOf(Send(url, {{"appName", "Keyrun"}}));
        EXPECT_FALSE(a.isSuccess);
        EXPECT_EQ(a.error.rfind("0:Refused to send to ", 0), 0u) << a.error;
        // The error text may be logged or shown, so it must not carry the signed fields.
        EXPECT_EQ(a.error.find("hash"), std::string::npos);
        EXPECT_TRUE(LogLines().Contains("HttpRequest> Refused to send to", engine::LogLevel::Error));
    }
    server_.OnCall(COUNTRY, FakeMakerServer::Result({{"countryCode", "US"}}));
    // The same server reached by the name localhost, so that the name is accepted as well as the
    // form of address the server gives for itself.
    const std::string localhost = "http://localhost:" + std::to_string(server_.Http().Port()) + "/" + COUNTRY;
    for (const std::string& url : {server_.Url(COUNTRY), localhost}) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(AnswerOf(Send(url, {{"appName", "Keyrun"}})).isSuccess);
    }
}

TEST_F(HttpRequestTest, RepliesPastTheLimitOfTheirKindFail) {
    // One byte over the limit, the smallest reply that must fail.
    const std::string huge(HttpRequest::MAX_REPLY_BYTES + 1, 'x');
    server_.OnCall("big.php", FakeMakerServer::Raw(huge));
    server_.OnCall("small.php", FakeMakerServer::Raw(std::string(2000, 'y')));

    Answer big = AnswerOf(Send(server_.Url("big.php"), {}));
    EXPECT_FALSE(big.isSuccess);
    // The code is 200 because the server did answer properly. The failure comes from the client's
    // own limit, and what it hands over as the result stays within that limit.
    EXPECT_EQ(big.error, "200:The reply is larger than " + std::to_string(HttpRequest::MAX_REPLY_BYTES) + " bytes");
    EXPECT_LE(big.result.size(), HttpRequest::MAX_REPLY_BYTES);

    auto answers = std::make_shared<std::vector<Answer>>();
    // The last argument sets a limit for this one call: the reply of 2000 bytes fails against
    // 1000. The thread is left empty in the record because it isn't checked here.
    HttpRequest::Request(
        server_.Url("small.php"), {}, platform_,
        [answers](bool ok, const std::string& r, const std::string& e) { answers->push_back({ok, r, e, {}}); },
        1000);
    Answer limited = AnswerOf(answers);
    EXPECT_FALSE(limited.isSuccess);
    EXPECT_EQ(limited.error, "200:The reply is larger than 1000 bytes");
}

// The query stays on the address while the signed fields travel in the form, so the server sees
// one query pair and a valid signature. The handler is found by the path alone. The reply isn't a
// JSON envelope, and the client hands it over unchanged, since reading it is left to the caller.
TEST_F(HttpRequestTest, AnEndpointWithAQueryIsMatchedByItsPath) {
    const std::string endpoint = "vantorPlatform/getServersideTimestamp.php?format=unixstamp";
    server_.OnCall(endpoint, FakeMakerServer::Raw("timestamp=1700000000;;;"));
    Answer a = AnswerOf(Send(server_.Url(endpoint), {{"appName", "Keyrun"}}));
    EXPECT_TRUE(a.isSuccess);
    EXPECT_EQ(a.result, "timestamp=1700000000;;;");
    auto call = server_.LastCall();
    EXPECT_EQ(call.path, "/vantorPlatform/getServersideTimestamp.php");
    EXPECT_TRUE(call.signatureValid);
    ASSERT_EQ(call.query.size(), 1u);
    EXPECT_EQ(call.query[0], (testsupport::NameValue{"format", "unixstamp"}));
}
