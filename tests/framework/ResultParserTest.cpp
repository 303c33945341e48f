/*
 * Feeds server replies as text to the parser and checks which outcome each one gets. ParseResult
 * turns a reply into a record with a success flag, a timestamp and error members, and keeps the
 * raw text in requestResult. ParseDictionary and ParseDictionaryList then read the payload from
 * that same text, so a caller can go from the record to its data. Bad input does not throw: it
 * ends in the record's errorMessage or, for the two payload readers, in an error log line and an
 * empty value.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "framework/ParseApi.h"
#include "framework/ResultParser.h"
#include "tests/support/WorldFixture.h"

using Vantor::HttpRequestResult;
using Vantor::Json;
using Vantor::ResultParser;

namespace {

class ResultParserTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
    }
    // Looks at error level only, so the same text logged at another level does not count.
    bool Logged(const std::string& text) { return LogLines().Contains(text, engine::LogLevel::Error); }
};

// A result record with a field of its own, as the online clients make them.
struct UserResult : HttpRequestResult {
    std::string vtUserId;
};

}  // namespace

TEST_F(ResultParserTest, OnlyACompleteOkEnvelopeIsASuccess) {
    struct Case {
        const char* name;
        const char* reply;
        bool success;
        int64_t timestamp;
        bool hasErrorMessage;
    };
    // A reply that is valid JSON but lacks a member fails without an error message, while a member
    // of the wrong type or unreadable text also sets one. The timestamp survives a bad status:
    // {"status":1,...,"timestamp":9} fails but still yields 9, whereas 1.5 and "5" are refused and
    // leave 0.
    const Case cases[] = {
        {"ok", R"({"status":"ok","result":{"a":1},"timestamp":1700000123})", true, 1700000123, false},
        {"ok with a null result", R"({"status":"ok","result":null,"timestamp":5})", true, 5, false},
        {"no timestamp", R"({"status":"ok","result":{}})", false, 0, false},
        {"no result", R"({"status":"ok","timestamp":5})", false, 0, false},
        {"another status", R"({"status":"fail","result":{},"timestamp":7})", false, 7, false},
        {"fractional timestamp", R"({"status":"ok","result":{},"timestamp":1.5})", false, 0, true},
        {"text timestamp", R"({"status":"ok","result":{},"timestamp":"5"})", false, 0, true},
        {"status not a text", R"({"status":1,"result":{},"timestamp":9})", false, 9, true},
        {"not JSON", "<html>502 Bad Gateway</html>", false, 0, true},
        {"a list", "[1,2]", false, 0, true},
        {"empty", "", false, 0, true},
        {"something else", R"({"message":"hi"})", false, 0, false},
    };
    for (const auto& c : cases) {
        auto r = ResultParser::ParseResult(true, c.reply, "");
        EXPECT_EQ(r.isSuccess, c.success) << c.name;
        EXPECT_EQ(r.timestamp, c.timestamp) << c.name;
        EXPECT_EQ(!r.errorMessage.empty(), c.hasErrorMessage) << c.name << ": " << r.errorMessage;
        // Parsing trouble shows in errorMessage alone; errorCode is filled from an error envelope.
        EXPECT_EQ(r.errorCode, "") << c.name;
        EXPECT_EQ(r.requestResult, c.reply) << c.name;
    }
}

TEST_F(ResultParserTest, ErrorEnvelopeFillsTheErrorMembers) {
    auto r = ResultParser::ParseResult(
        true, R"({"error":{"code":"E12","message":"No user","details":"id=4"}})", "");
    EXPECT_FALSE(r.isSuccess);
    EXPECT_EQ(r.errorCode, "E12");
    EXPECT_EQ(r.errorMessage, "No user");
    EXPECT_EQ(r.errorDetails, "id=4");

    // Null is accepted for code and details and becomes an empty text, unlike a missing member,
    // which is a failure.
    auto nulls =
        ResultParser::ParseResult(true, R"({"error":{"code":null,"message":"m","details":null}})", "");
    EXPECT_EQ(nulls.errorCode, "");
    EXPECT_EQ(nulls.errorMessage, "m");

    // A missing member fails after the members before it were taken.
    auto partial = ResultParser::ParseResult(true, R"({"error":{"code":"E1","message":"m"}})", "");
    EXPECT_FALSE(partial.isSuccess);
    EXPECT_EQ(partial.errorCode, "E1");
    // The message now names the missing member, so it is no longer just the server's "m".
    EXPECT_NE(partial.errorMessage.find("details"), std::string::npos);

    // An error that is a plain text and a code that is a number both fail with a message instead
    // of throwing.
    for (const char* bad : {R"({"error":"boom"})", R"({"error":{"code":3,"message":"m","details":""}})"}) {
        auto b = ResultParser::ParseResult(true, bad, "");
        EXPECT_FALSE(b.isSuccess) << bad;
        EXPECT_FALSE(b.errorMessage.empty()) << bad;
    }
}

TEST_F(ResultParserTest, AFailedRequestIsNotParsed) {
    // The body is a complete ok envelope, so only the false first argument can cause the failure.
    // The timestamp stays 0 because the body is kept but not read.
    auto r = ResultParser::ParseResult(false, R"({"status":"ok","result":{},"timestamp":5})",
                                       "0:Timeout was reached");
    EXPECT_FALSE(r.isSuccess);
    EXPECT_EQ(r.timestamp, 0);
    EXPECT_EQ(r.requestError, "0:Timeout was reached");
    EXPECT_EQ(r.errorMessage, "");
    EXPECT_EQ(r.requestResult, R"({"status":"ok","result":{},"timestamp":5})");
}

TEST_F(ResultParserTest, SubtypesKeepTheirFieldsAndReadTheirOwn) {
    auto r = ResultParser::ParseResult<UserResult>(
        true, R"({"status":"ok","result":{"vtUserId":"u7"},"timestamp":1})", "");
    ASSERT_TRUE(r.isSuccess);
    // The record holds no parsed payload, so the fields of a subtype are read in a second step
    // from the raw text it kept.
    auto dict = ResultParser::ParseDictionary(r.requestResult);
    ASSERT_TRUE(dict);
    r.vtUserId = Vantor::ParseApi::ParseDict<std::string>(*dict, "vtUserId", "");
    EXPECT_EQ(r.vtUserId, "u7");
}

TEST_F(ResultParserTest, TextFormListsTheSixValues) {
    HttpRequestResult r;
    r.isSuccess = true;
    r.requestResult = "body";
    r.errorMessage = "msg";
    EXPECT_EQ(r.ToString(),
              "isSuccess=True,requestResult=body,requestError=,errorCode=,errorMessage=msg,errorDetails=");
    UserResult u;
    // The subtype adds no text of its own: vtUserId does not appear in this form.
    EXPECT_EQ(u.ToString(),
              "isSuccess=False,requestResult=,requestError=,errorCode=,errorMessage=,errorDetails=");
}

TEST_F(ResultParserTest, ParseDictionaryGivesTheResultObject) {
    auto ok = ResultParser::ParseDictionary(R"({"status":"ok","result":{"countryCode":"US"},"timestamp":1})");
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)["countryCode"], "US");
    // A result that is present but not an object gives no value and logs nothing. This differs
    // from the broken replies below, which give an empty object, so a caller that only tests for a
    // value cannot tell a broken reply from an empty result.
    EXPECT_FALSE(ResultParser::ParseDictionary(R"({"result":null})"));
    EXPECT_FALSE(ResultParser::ParseDictionary(R"({"result":[1]})"));
    EXPECT_FALSE(ResultParser::ParseDictionary(R"({"result":"text"})"));
    EXPECT_FALSE(Logged("Server> "));

    for (const char* bad : {"not json", R"({"status":"ok"})", "[1]", ""}) {
        // Each reply must produce its own log line; without this an earlier one could satisfy the
        // check.
        LogLines().Clear();
        auto d = ResultParser::ParseDictionary(bad);
        ASSERT_TRUE(d) << bad;
        EXPECT_TRUE(d->is_object() && d->empty()) << bad;
        EXPECT_TRUE(
            Logged(std::string("Server> Parse server result failed: response = ") + bad + ", error = "))
            << bad;
    }
}

TEST_F(ResultParserTest, ParseDictionaryListGivesObjectsOrNone) {
    auto list = ResultParser::ParseDictionaryList(
        R"({"status":"ok","result":[{"a":1},2,null,{"b":2}],"timestamp":1})");
    // Entries that are not objects keep their place as empty values, so positions still match the
    // server's list: 2 and null stay at 1 and 2, and {"b":2} stays at 3.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ((*list[0])["a"], 1);
    EXPECT_FALSE(list[1]);
    EXPECT_FALSE(list[2]);
    EXPECT_EQ((*list[3])["b"], 2);
    EXPECT_TRUE(ResultParser::ParseDictionaryList(R"({"result":[]})").empty());
    EXPECT_FALSE(Logged("Server> "));

    // Here a null result counts as a broken reply and is logged, while ParseDictionary passes over
    // it silently.
    for (const char* bad : {R"({"result":{"a":1}})", R"({"result":null})", "{}", "oops"}) {
        LogLines().Clear();
        EXPECT_TRUE(ResultParser::ParseDictionaryList(bad).empty()) << bad;
        EXPECT_TRUE(Logged("Server> Parse server result failed: response = ")) << bad;
    }
}
