/*
 * Runs web requests against a small HTTP server inside the test process and checks what the caller
 * sees of each outcome. A test registers replies, creates and configures a request, sends it, then
 * pumps frames until it is done. Results and callbacks become visible during such a pump, so a
 * test that stops pumping would wait in vain. The server's own record of received requests shows
 * what really went out. Tests for form encoding and address checks call static functions and need
 * neither server nor pump.
 */
#include "platform/engine/WebRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/engine/FrameHooks.h"
#include "platform/engine/Reset.h"
#include "tests/support/HttpServer.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::WebRequest;
using testsupport::HttpServer;
using testsupport::ReceivedRequest;
using testsupport::Reply;
using Clock = std::chrono::steady_clock;

// The steady clock keeps the measured time independent of changes to the system time.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Real-time frames: only the web pump matters here, so run just its phase.
void Frame() {
    engine::FrameHooks::Run(engine::FramePhase::EarlyUpdate);
    // The short sleep leaves time for the server and the network to move on between pumps.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The condition is tested before the first frame and once after each one, so a condition that
// already holds runs no frame. Some tests rely on this and record progress inside it. False means
// the time ran out, which callers turn into a failure with ASSERT_TRUE.
bool PumpUntil(const std::function<bool()>& done, double seconds = 5.0) {
    auto start = Clock::now();
    while (!done()) {
        if (SecondsSince(start) > seconds) return false;
        Frame();
    }
    return true;
}

bool PumpUntilDone(const WebRequest& r, double seconds = 5.0) {
    return PumpUntil([&r] { return r.IsDone(); }, seconds);
}

// GoogleTest builds a new fixture for each test, so routes and the request count start afresh.
class WebRequestTest : public testsupport::WorldFixture {
protected:
    HttpServer server;
};

TEST_F(WebRequestTest, GetDeliversBodyStatusHeadersAndCallsBackOnce) {
    server.Get("/hello", Reply::Ok("hi there").WithHeader("X-Answer", "42"));
    auto req = WebRequest::Get(server.Url("/hello"));
    req->SetHeader("X-Client", "abc");
    int calls = 0;
    bool doneInCallback = false;
    req->OnComplete([&](WebRequest& r) {
        ++calls;
        // Taken inside the callback, to show that the final state is already set when the callback
        // runs.
        doneInCallback = r.IsDone() && r.Succeeded();
    });
    req->Send();
    EXPECT_FALSE(req->IsDone()) << "completion is only seen in a pump";
    EXPECT_EQ(WebRequest::ActiveCount(), 1u);

    ASSERT_TRUE(PumpUntilDone(*req));
    // Extra frames after completion would bring out a second call of the callback.
    for (int i = 0; i < 5; ++i) Frame();

    EXPECT_TRUE(req->Succeeded());
    EXPECT_FALSE(req->IsNetworkError());
    EXPECT_FALSE(req->IsHttpError());
    EXPECT_EQ(req->StatusCode(), 200);
    EXPECT_EQ(req->Error(), "");
    EXPECT_EQ(req->Text(), "hi there");
    EXPECT_EQ(req->Body().size(), 8u);
    // The server sent "X-Answer", so this lookup also shows that header names are matched without
    // regard to case.
    EXPECT_EQ(req->ResponseHeader("x-answer"), "42");
    EXPECT_EQ(req->ResponseHeader("Content-Type"), "text/plain");
    EXPECT_FLOAT_EQ(req->DownloadProgress(), 1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(doneInCallback);
    EXPECT_EQ(WebRequest::ActiveCount(), 0u);

    auto rec = server.LastRequest();
    EXPECT_EQ(rec.method, "GET");
    EXPECT_EQ(rec.path, "/hello");
    EXPECT_EQ(rec.Header("X-Client"), "abc");
}

// Fields are a list and not a map: "zeta" has to stay ahead of "alpha", and the server's decoded
// form is compared position by position.
TEST_F(WebRequestTest, FormPostSendsEscapedFieldsInOrder) {
    server.Post("/form", Reply::Json(R"({"status":"ok"})"));
    const WebRequest::Fields fields = {
        {"zeta", "1"}, {"alpha", "a b&c=d"}, {"utf", "\xC3\xA9/?#"}, {"empty", ""}, {"hash", "1+1%"}};
    auto req = WebRequest::PostForm(server.Url("/form"), fields);
    req->Send();
    ASSERT_TRUE(PumpUntilDone(*req));
    ASSERT_TRUE(req->Succeeded()) << req->Error();
    EXPECT_EQ(req->Text(), R"({"status":"ok"})");

    auto rec = server.LastRequest();
    EXPECT_EQ(rec.method, "POST");
    // A space becomes "+", so a real plus must be escaped as %2B. "a b&c=d" turns into
    // "a+b%26c%3Dd", and the two UTF-8 bytes C3 A9 are escaped one by one.
    EXPECT_EQ(rec.body, "zeta=1&alpha=a+b%26c%3Dd&utf=%C3%A9%2F%3F%23&empty=&hash=1%2B1%25");
    EXPECT_EQ(rec.Header("Content-Type"), "application/x-www-form-urlencoded");
    ASSERT_EQ(rec.form.size(), fields.size());
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(rec.form[i], fields[i]) << "field " << i;
}

// An empty list gives an empty string, but an empty key or value keeps its "=". Repeated keys stay
// separate pairs. The binary row passes the length 3 explicitly, because its first byte is zero
// and would otherwise end the string.
TEST(WebRequestEncodeForm, EscapesEverythingButUnreservedCharacters) {
    struct Case {
        WebRequest::Fields fields;
        std::string encoded;
    };
    const Case cases[] = {
        {{}, ""},
        {{{"a", ""}}, "a="},
        {{{"", "x"}}, "=x"},
        {{{"AZaz09-._~", "AZaz09-._~"}}, "AZaz09-._~=AZaz09-._~"},
        {{{"k", "a b"}, {"k", "c"}}, "k=a+b&k=c"},
        {{{"q", "&=+%\r\n"}}, "q=%26%3D%2B%25%0D%0A"},
        {{{"bin", std::string("\0\x7F\xFF", 3)}}, "bin=%00%7F%FF"},
    };
    for (const auto& c : cases) EXPECT_EQ(WebRequest::EncodeForm(c.fields), c.encoded);
}

// An HTTP error is kept apart from a network error: a full reply did arrive, so its status and
// body stay readable although the request failed. The error text is the status line, and it is
// empty on success.
TEST_F(WebRequestTest, HttpErrorStatusIsAFailureWithStatusLineAndBody) {
    struct Case {
        int status;
        std::string body;
        std::string error;
    };
    const Case cases[] = {
        {404, "no such page", "HTTP/1.1 404 Not Found"},
        {500, R"({"error":{"code":"E1"}})", "HTTP/1.1 500 Internal Server Error"},
        {302, "", "HTTP/1.1 302 Found"},  // a redirect without a Location cannot be followed
        {204, "", ""},                    // any 2xx is a success
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        std::string path = "/status/" + std::to_string(c.status);
        server.Post(path, Reply::Status(c.status, c.body));
        auto req = WebRequest::PostForm(server.Url(path), {{"a", "1"}});
        bool called = false;
        req->OnComplete([&](WebRequest&) { called = true; });
        req->Send();
        ASSERT_TRUE(PumpUntilDone(*req));
        // Integer division keeps the first digit: 204 / 100 is 2 and succeeds, 302 / 100 is 3 and
        // does not.
        bool ok = c.status / 100 == 2;
        EXPECT_EQ(req->Succeeded(), ok);
        EXPECT_EQ(req->IsHttpError(), !ok);
        EXPECT_FALSE(req->IsNetworkError());
        EXPECT_EQ(req->StatusCode(), c.status);
        EXPECT_EQ(req->Error(), c.error);
        EXPECT_EQ(req->Text(), c.body);
        EXPECT_TRUE(called);
    }
}

// After a followed redirect the caller sees the status, body and empty error of the last reply,
// with no trace of the 302. A redirect to a file address ends as a network error, even though file
// addresses can be requested directly.
TEST_F(WebRequestTest, RedirectsAreFollowedOnlyToHttp) {
    std::string target = server.Url("/new");
    server.Get("/old", Reply::Status(302).WithHeader("Location", target));
    server.Get("/new", Reply::Ok("moved here"));
    server.Get("/to-file", Reply::Status(302).WithHeader("Location", "file:///etc/hostname"));

    auto moved = WebRequest::Get(server.Url("/old"));
    moved->Send();
    auto sneaky = WebRequest::Get(server.Url("/to-file"));
    sneaky->Send();
    ASSERT_TRUE(PumpUntil([&] { return moved->IsDone() && sneaky->IsDone(); }));

    EXPECT_TRUE(moved->Succeeded()) << moved->Error();
    EXPECT_EQ(moved->StatusCode(), 200);
    EXPECT_EQ(moved->Text(), "moved here");
    EXPECT_EQ(moved->Error(), "");

    EXPECT_FALSE(sneaky->Succeeded());
    EXPECT_TRUE(sneaky->IsNetworkError());
}

TEST_F(WebRequestTest, RedirectsNeverLeaveHttps) {
    // The override has to be in place before the first https request, so that the local server's
    // certificate is accepted.
    WebRequest::SetCaFileOverride(HttpServer::CaFile());
    HttpServer secure(HttpServer::Scheme::Https);
    // Status 307 and 308 make a client repeat the POST with its body, so following this one would
    // send the form on over plain http. The targets are therefore registered with Post.
    secure.Post("/to-plain", Reply::Status(307).WithHeader("Location", server.Url("/plain")));
    secure.Post("/to-secure", Reply::Status(308).WithHeader("Location", secure.Url("/moved")));
    secure.Post("/moved", Reply::Ok("still secret"));
    server.Post("/plain", Reply::Ok("in the clear"));

    auto downgraded = WebRequest::PostForm(secure.Url("/to-plain"), {{"hash", "signed"}});
    downgraded->Send();
    auto kept = WebRequest::PostForm(secure.Url("/to-secure"), {{"hash", "signed"}});
    kept->Send();
    ASSERT_TRUE(PumpUntil([&] { return downgraded->IsDone() && kept->IsDone(); }));

    EXPECT_FALSE(downgraded->Succeeded());
    EXPECT_TRUE(downgraded->IsNetworkError());
    EXPECT_EQ(downgraded->Error(), WebRequest::INSECURE_REDIRECT_ERROR);
    // The error alone would not show whether the form had already left. The plain server keeps its
    // own count, and zero proves that the redirect was stopped before a request reached it.
    EXPECT_EQ(server.RequestCount(), 0u) << "the signed form went out over plain http";

    EXPECT_TRUE(kept->Succeeded()) << kept->Error();
    EXPECT_EQ(kept->Text(), "still secret");
    EXPECT_EQ(secure.LastRequest().Field("hash"), "signed");
}

// A limit equal to the body size still passes, and 0 means no limit. The three routes cover a
// length known in advance, a length that is not announced, and a body arriving in pieces of 1024
// bytes, where a limit of 10000 is crossed in the tenth piece.
TEST_F(WebRequestTest, RepliesPastTheByteLimitFailClearly) {
    const std::string big(64 * 1024, 'x');
    server.Get("/sized", Reply::Ok(big));                    // Content-Length announces it
    server.Get("/chunked", Reply::Ok(big).Chunked());        // no length: counted as it arrives
    server.Get("/dripped", Reply::Ok(big).Drip(1024, 0));    // many small pieces
    struct Case {
        const char* path;
        size_t limit;
        bool ok;
    };
    const Case cases[] = {
        {"/sized", 1000, false}, {"/chunked", 1000, false}, {"/dripped", 10000, false},
        {"/sized", big.size(), true}, {"/chunked", big.size(), true}, {"/sized", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " limit " + std::to_string(c.limit));
        auto req = WebRequest::Get(server.Url(c.path));
        req->SetMaxBytes(c.limit);
        bool called = false;
        req->OnComplete([&](WebRequest&) { called = true; });
        req->Send();
        ASSERT_TRUE(PumpUntilDone(*req));
        EXPECT_TRUE(called);
        EXPECT_EQ(req->Succeeded(), c.ok) << req->Error();
        if (c.ok) {
            EXPECT_EQ(req->Body().size(), big.size());
        } else {
            // Going over the limit counts as a network error with its own flag, so callers can
            // tell it from a lost connection.
            EXPECT_TRUE(req->IsNetworkError());
            EXPECT_TRUE(req->IsTooLarge());
            EXPECT_EQ(req->Error(), "The reply is larger than " + std::to_string(c.limit) + " bytes");
            // Whatever was kept of the body before the failure must stay within the limit too.
            EXPECT_LE(req->Body().size(), c.limit);
        }
    }
}

TEST(WebRequestAddress, OnlyHttpsOrLoopbackHttpIsSecure) {
    struct Case {
        const char* url;
        bool secure;
    };
    const Case cases[] = {
        {"https://services.example.com/vantorPlatform2/getCountryWithIP.php", true},
        {"HTTPS://Services.Example.com/x", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.1.2.3/x", true},
        {"http://localhost/x", true},
        {"http://[::1]:99/x", true},
        {"http://services.example.com/x", false},
        {"http://127.0.0.1.example.com/x", false},
        {"http://127.0.0.1@example.com/x", false},
        {"vantorPlatform2/getCountryWithIP.php", false},
        {"/vantorPlatform/logToSql.php", false},
        {"", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/x", false},
        {"https://", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(WebRequest::IsSecureAddress(c.url), c.secure);
    }
    // The message names scheme and host but leaves out path and query, so values such as the hash
    // do not end up in it. A relative address has no host to name and gets a general wording.
    EXPECT_EQ(WebRequest::InsecureAddressError("http://example.com/a?hash=123"),
              "Refused to send to http://example.com: only https, or http to this device, is allowed");
    EXPECT_EQ(WebRequest::InsecureAddressError("vantorPlatform2/x.php?k=v"),
              "Refused to send to a relative address: only https, or http to this device, is allowed");
}

// The server waits 10 seconds and the request gives up after 0.3, so completing within the 5
// second pump can only come from the time-out.
TEST_F(WebRequestTest, TimeoutEndsARequestTheServerNeverAnswers) {
    server.Get("/hang", Reply::Ok("too late").Delay(10));
    auto req = WebRequest::Get(server.Url("/hang"));
    req->SetTimeout(0.3);
    std::string seenError;
    req->OnComplete([&](WebRequest& r) { seenError = r.Error(); });
    auto start = Clock::now();
    req->Send();
    ASSERT_TRUE(PumpUntilDone(*req, 5.0));
    double elapsed = SecondsSince(start);

    // The bound lies a little under 0.3 to allow for timer rounding.
    EXPECT_GE(elapsed, 0.25) << "fired before its time-out";
    EXPECT_TRUE(req->IsTimedOut());
    EXPECT_TRUE(req->IsNetworkError());
    EXPECT_FALSE(req->IsHttpError());
    EXPECT_FALSE(req->Succeeded());
    // No status line arrived, hence 0; compare the stalled reply in the next test, which keeps its
    // 200.
    EXPECT_EQ(req->StatusCode(), 0);
    EXPECT_FALSE(req->Error().empty());
    // The callback read the same text, so the error is filled in before the callback runs.
    EXPECT_EQ(seenError, req->Error());
}

// The server sends 1000 of 10000 bytes and then holds back the rest, so progress stays at 1000 /
// 10000 = 0.1. It must keep that value after the time-out and not jump to 1 because the request is
// done.
TEST_F(WebRequestTest, StallMidBodyShowsFrozenProgressThenTimesOut) {
    server.Get("/stall", Reply::Ok(std::string(10000, 'x')).StallAfter(1000, 10));
    auto req = WebRequest::Get(server.Url("/stall"));
    req->SetTimeout(0.3);
    req->Send();
    // While stalled, the progress a watcher sees stops at a tenth.
    ASSERT_TRUE(PumpUntil([&] { return req->DownloadedBytes() == 1000 || req->IsDone(); }));
    // The wait above also ends when the request is done, so that an early failure is reported here
    // at once and not after five seconds.
    ASSERT_FALSE(req->IsDone());
    EXPECT_EQ(req->ExpectedBytes(), 10000);
    EXPECT_FLOAT_EQ(req->DownloadProgress(), 0.1f);

    ASSERT_TRUE(PumpUntilDone(*req));
    EXPECT_TRUE(req->IsTimedOut());
    EXPECT_FALSE(req->Succeeded());
    EXPECT_EQ(req->StatusCode(), 200) << "the reply had begun";
    EXPECT_EQ(req->DownloadedBytes(), 1000u);
    EXPECT_FLOAT_EQ(req->DownloadProgress(), 0.1f);
}

// A refusal is reported as a network error but not as a time-out, and the callback runs for
// failures as well.
TEST_F(WebRequestTest, RefusedConnectionIsANetworkError) {
    auto req = WebRequest::Get(HttpServer::RefusedUrl("/x"));
    bool called = false;
    req->OnComplete([&](WebRequest& r) { called = r.IsNetworkError(); });
    req->Send();
    ASSERT_TRUE(PumpUntilDone(*req));
    EXPECT_TRUE(req->IsNetworkError());
    EXPECT_FALSE(req->IsTimedOut());
    EXPECT_FALSE(req->Succeeded());
    EXPECT_EQ(req->StatusCode(), 0);
    EXPECT_FALSE(req->Error().empty());
    EXPECT_TRUE(called);
}

// Failures must arrive through the normal completion path: Send returns for each address, and the
// error is read later. The requests run together, with a time-out of 3 seconds in case a name
// lookup is slow.
TEST_F(WebRequestTest, BadAddressesAreNetworkErrors) {
    const char* urls[] = {
        "http://nonexistent.invalid/",
        "not a url",
        "http://[::1",
        "",
        "ftp://127.0.0.1/file",
        "gopher://127.0.0.1/",
    };
    std::vector<std::shared_ptr<WebRequest>> reqs;
    for (const char* url : urls) {
        auto r = WebRequest::PostForm(url, {{"a", "b"}});
        r->SetTimeout(3);
        r->Send();
        reqs.push_back(r);
    }
    // Waits for the shared count to reach zero and not for one request, as the order in which they
    // fail is open.
    ASSERT_TRUE(PumpUntil([&] { return WebRequest::ActiveCount() == 0; }, 10.0));
    for (size_t i = 0; i < reqs.size(); ++i) {
        SCOPED_TRACE(urls[i]);
        EXPECT_TRUE(reqs[i]->IsDone());
        EXPECT_TRUE(reqs[i]->IsNetworkError());
        EXPECT_FALSE(reqs[i]->Succeeded());
        EXPECT_EQ(reqs[i]->StatusCode(), 0);
        EXPECT_FALSE(reqs[i]->Error().empty());
    }
}

// The body of 256 KiB goes out in 16 pieces of 16 KiB, 10 ms apart. With frames of about 1 ms
// there are many chances to see a value between 0 and 1.
TEST_F(WebRequestTest, DownloadProgressRisesForASlowLargeBody) {
    std::string body(256 * 1024, '\0');
    // A varying byte pattern makes a lost, repeated or swapped piece show up in the comparison; a
    // body of one repeated byte would hide a swap.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 31 + i / 997);
    server.Get("/big", Reply::Ok(body, "application/octet-stream").Drip(16 * 1024, 0.01));
    auto req = WebRequest::Get(server.Url("/big"));
    req->Send();
    std::vector<float> seen;
    ASSERT_TRUE(PumpUntil([&] {
        // Recorded before the done check, so the last entry is the value seen at completion.
        seen.push_back(req->DownloadProgress());
        return req->IsDone();
    }));
    ASSERT_TRUE(req->Succeeded()) << req->Error();
    EXPECT_EQ(req->ExpectedBytes(), static_cast<int64_t>(body.size()));
    EXPECT_EQ(req->Text(), body);
    EXPECT_FLOAT_EQ(req->DownloadProgress(), 1.0f);

    std::set<float> between;
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], 0.0f);
        EXPECT_LE(seen[i], 1.0f);
        if (i > 0) {
            EXPECT_GE(seen[i], seen[i - 1]) << "progress went back at frame " << i;
        }
        // The set drops repeats from frames in which nothing new arrived, so the count below is of
        // distinct steps.
        if (seen[i] > 0 && seen[i] < 1) between.insert(seen[i]);
    }
    EXPECT_GE(between.size(), 3u) << "expected several intermediate progress values";
}

// Without a length there is nothing to divide by: the expected size is -1 and progress stays 0
// until completion sets it to 1. The byte count is then the sign of life, and it must not go down.
TEST_F(WebRequestTest, ChunkedBodyHasUnknownLengthButCountsBytes) {
    std::string body(64 * 1024, 'c');
    server.Get("/chunked", Reply::Ok(body).Chunked().Drip(8 * 1024, 0.01));
    auto req = WebRequest::Get(server.Url("/chunked"));
    req->Send();
    size_t lastBytes = 0;
    bool sawPartial = false;
    ASSERT_TRUE(PumpUntil([&] {
        if (!req->IsDone()) {
            EXPECT_EQ(req->ExpectedBytes(), -1);
            EXPECT_EQ(req->DownloadProgress(), 0.0f);
            EXPECT_GE(req->DownloadedBytes(), lastBytes);
            lastBytes = req->DownloadedBytes();
            // Shows that bytes were counted while the body was still incomplete, and not just once
            // at the end.
            if (lastBytes > 0 && lastBytes < body.size()) sawPartial = true;
        }
        return req->IsDone();
    }));
    ASSERT_TRUE(req->Succeeded()) << req->Error();
    EXPECT_EQ(req->Text(), body);
    EXPECT_TRUE(sawPartial);
    EXPECT_FLOAT_EQ(req->DownloadProgress(), 1.0f);
}

// Abort takes effect inside the call, with no pump needed: the checks that follow it run before
// the next frame. The callback is left out, so code that aborts must do its own clean-up.
TEST_F(WebRequestTest, AbortEndsAtOnceWithoutCallback) {
    server.Get("/hang", Reply::Ok("late").Delay(10));
    auto req = WebRequest::Get(server.Url("/hang"));
    bool called = false;
    req->OnComplete([&](WebRequest&) { called = true; });
    req->Send();
    // Waiting until the server has the request makes sure that one in progress is aborted, not one
    // still waiting to start.
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 1; }));
    Frame();
    req->Abort();

    EXPECT_TRUE(req->IsDone());
    EXPECT_TRUE(req->IsAborted());
    EXPECT_TRUE(req->IsNetworkError());
    EXPECT_FALSE(req->Succeeded());
    EXPECT_EQ(req->Error(), WebRequest::ABORTED_ERROR);
    EXPECT_EQ(WebRequest::ActiveCount(), 0u);
    // These frames would deliver a late callback if the request were still queued somewhere.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_FALSE(called);
    req->Abort();  // twice is harmless
    EXPECT_TRUE(req->IsAborted());
}

// An abort is final: the later Send neither raises the active count nor reaches the server, even
// after 20 more frames.
TEST_F(WebRequestTest, AbortBeforeSendMeansSendDoesNothing) {
    server.Get("/x", Reply::Ok("x"));
    auto req = WebRequest::Get(server.Url("/x"));
    req->Abort();
    req->Send();
    EXPECT_TRUE(req->IsDone());
    EXPECT_TRUE(req->IsAborted());
    EXPECT_EQ(WebRequest::ActiveCount(), 0u);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(server.RequestCount(), 0u);
}

// A caller may send a request and let go of it. The weak pointers watch without keeping it alive,
// and the inner scopes end the test's own ownership, so what survives the next frame is held by
// the engine. After completion both must be gone.
TEST_F(WebRequestTest, DroppedRequestStillCompletesAndIsReleased) {
    server.Get("/slow", Reply::Ok("finally").Delay(0.1));

    std::string text;
    std::weak_ptr<WebRequest> withCallback;
    {
        auto req = WebRequest::Get(server.Url("/slow"));
        req->OnComplete([&text](WebRequest& r) { text = r.Text(); });
        req->Send();
        withCallback = req;
    }
    std::weak_ptr<WebRequest> silent;
    {
        auto req = WebRequest::Get(server.Url("/slow"));
        req->Send();
        silent = req;
    }
    Frame();
    EXPECT_FALSE(withCallback.expired()) << "the engine holds a sent request";
    EXPECT_FALSE(silent.expired());

    ASSERT_TRUE(PumpUntil([] { return WebRequest::ActiveCount() == 0; }));
    EXPECT_EQ(text, "finally");
    EXPECT_TRUE(withCallback.expired()) << "released after its callback";
    EXPECT_TRUE(silent.expired());
    EXPECT_EQ(server.RequestCount(), 2u);
}

// The callback owns the request that stores it, so neither would be freed by reference counting
// alone. The pointer expires only if the callback is released once the request has finished.
TEST_F(WebRequestTest, CallbackHoldingItsOwnRequestDoesNotLeak) {
    server.Get("/x", Reply::Ok("x"));
    std::weak_ptr<WebRequest> weak;
    {
        auto req = WebRequest::Get(server.Url("/x"));
        req->OnComplete([req](WebRequest&) {});  // a cycle until the callback is dropped
        req->Send();
        weak = req;
    }
    ASSERT_TRUE(PumpUntil([] { return WebRequest::ActiveCount() == 0; }));
    EXPECT_TRUE(weak.expired());
}

// Covers a request the caller still holds, which must report itself aborted, and one held by the
// engine alone, which must be destroyed.
TEST_F(WebRequestTest, ResetWorldAbortsEverythingAndLaterRequestsWork) {
    server.Get("/hang", Reply::Ok("late").Delay(10));
    server.Get("/quick", Reply::Ok("quick"));
    auto held = WebRequest::Get(server.Url("/hang"));
    bool called = false;
    held->OnComplete([&](WebRequest&) { called = true; });
    held->Send();
    std::weak_ptr<WebRequest> dropped;
    {
        auto r = WebRequest::Get(server.Url("/hang"));
        r->Send();
        dropped = r;
    }
    // Both requests have to be at the server first, so that the reset meets them in progress.
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 2; }));

    engine::ResetWorld();
    EXPECT_EQ(WebRequest::ActiveCount(), 0u);
    EXPECT_TRUE(held->IsAborted());
    EXPECT_TRUE(dropped.expired());
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(called);

    // A new request after the reset shows that the shared machinery was cleared and not shut down.
    auto next = WebRequest::Get(server.Url("/quick"));
    next->Send();
    ASSERT_TRUE(PumpUntilDone(*next));
    EXPECT_EQ(next->Text(), "quick");
}

// Starting a request inside a callback adds to the active requests while the pump is handling
// them. The exception comes after that Send, so the test also shows that it is caught, logged as
// an error and does not keep the second request from finishing.
TEST_F(WebRequestTest, CallbacksMayStartRequestsAndThrowWithoutHarm) {
    server.Get("/one", Reply::Ok("1"));
    server.Get("/two", Reply::Ok("2"));
    std::shared_ptr<WebRequest> second;
    auto first = WebRequest::Get(server.Url("/one"));
    first->OnComplete([&](WebRequest&) {
        second = WebRequest::Get(server.Url("/two"));
        second->Send();
        throw std::runtime_error("callback failed");
    });
    first->Send();
    // The pointer stays null until the first callback has run, so it is tested before use.
    ASSERT_TRUE(PumpUntil([&] { return second && second->IsDone(); }));
    EXPECT_EQ(second->Text(), "2");
    EXPECT_TRUE(LogLines().Contains("callback failed", engine::LogLevel::Error));
}

// Each reply repeats its own number after a delay of 50 ms, so requests overlap and a mix-up of
// replies would show as a wrong number.
TEST_F(WebRequestTest, ManyRequestsRunAtOnce) {
    server.Get("/echo", [](const ReceivedRequest& r) { return Reply::Ok("n=" + r.Query("n")).Delay(0.05); });
    std::vector<std::shared_ptr<WebRequest>> reqs;
    for (int i = 0; i < 8; ++i) {
        reqs.push_back(WebRequest::Get(server.Url("/echo?n=" + std::to_string(i))));
        reqs.back()->Send();
    }
    ASSERT_TRUE(PumpUntil([] { return WebRequest::ActiveCount() == 0; }));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(reqs[i]->Text(), "n=" + std::to_string(i));
}

// A line break in a header's name or value would start a further header line. Such a header is
// dropped by itself: the request still goes out with the valid one, and each refusal is logged,
// which gives the count of 2.
TEST_F(WebRequestTest, HeaderWithLineBreakIsRefused) {
    server.Get("/h", Reply::Ok("ok"));
    auto req = WebRequest::Get(server.Url("/h"));
    req->SetHeader("X-Name", "value\r\nX-Injected: 1");
    req->SetHeader("X-Bad\nName", "v");
    req->SetHeader("X-Fine", "fine");
    req->Send();
    ASSERT_TRUE(PumpUntilDone(*req));
    auto rec = server.LastRequest();
    EXPECT_FALSE(rec.HasHeader("X-Injected"));
    EXPECT_FALSE(rec.HasHeader("X-Name"));
    EXPECT_EQ(rec.Header("X-Fine"), "fine");
    EXPECT_EQ(LogLines().Count("refused a malformed request header"), 2u);
}

TEST_F(WebRequestTest, FileUrlsReadLocalCopies) {
    auto path = std::filesystem::path(DataDir()) / "copy.bin";
    std::string content = "local bytes\n\x01\x02";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the request reads it. Binary mode keeps the line feed as it is on each platform.
    std::ofstream(path, std::ios::binary) << content;

    auto local = WebRequest::Get("file://" + path.string());
    local->Send();
    auto missing = WebRequest::Get("file://" + (std::filesystem::path(DataDir()) / "nope").string());
    missing->Send();
    ASSERT_TRUE(PumpUntil([&] { return local->IsDone() && missing->IsDone(); }));

    EXPECT_TRUE(local->Succeeded()) << local->Error();
    EXPECT_EQ(local->Text(), content);
    // A file has no HTTP status, so a successful read reports 0. Success must be judged by
    // Succeeded() and not by the status code.
    EXPECT_EQ(local->StatusCode(), 0);
    EXPECT_FLOAT_EQ(local->DownloadProgress(), 1.0f);

    EXPECT_FALSE(missing->Succeeded());
    EXPECT_TRUE(missing->IsNetworkError());
}

}  // namespace
