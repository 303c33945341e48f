/*
 * Checks how a player's shared data is fetched from and sent to the fake server. The fetch tests
 * script a list of records and look at which text the service picks from it; the update test
 * follows one upload through success, an error envelope and a cut network. Both operations take
 * the user id and token as arguments, so no login is needed here. Answers come through callbacks,
 * so each test pumps the world until one has arrived.
 */
#include "framework/online/VtMultiplayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/MakerEndpoints.h"
#include "tests/framework/online/OnlineWorld.h"

namespace {

using testsupport::FakeMakerServer;
using Vantor::VtMultiplayer;
using Json = FakeMakerServer::Json;

constexpr const char* GET_PATH = Vantor::MakerEndpoints::MULTIPLAYER_GET_USER_SHARE_DATA;
constexpr const char* UPDATE_PATH = Vantor::MakerEndpoints::MULTIPLAYER_UPDATE_USER_SHARE_DATA_LARGE;

class VtMultiplayerTest : public testsupport::OnlineWorld {
protected:
    VtMultiplayer& Multi() { return *VtMultiplayer::Instance(); }
    // Turns the callback into a return value. It uses EXPECT because a function that returns a
    // value cannot hold ASSERT, so a missing answer is recorded as a failure and an empty result
    // is returned. The short Settle would let an unwanted second callback show up in the count.
    VtMultiplayer::GetUserShareDataResult Get(bool isFriends = true) {
        std::vector<VtMultiplayer::GetUserShareDataResult> got;
        Multi().GetUserShareData("u1", "tok", "u2", isFriends, [&](const auto& r) { got.push_back(r); });
        EXPECT_TRUE(WaitFor([&] { return !got.empty(); }));
        Settle(0.05);
        EXPECT_EQ(got.size(), 1u);
        return got.empty() ? VtMultiplayer::GetUserShareDataResult{} : got[0];
    }
};

TEST_F(VtMultiplayerTest, GetSendsTheSignedFieldsInOrder) {
    server_.OnCall(GET_PATH, FakeMakerServer::Result(Json::array()));
    auto r = Get(true);
    auto call = server_.LastCall();
    EXPECT_TRUE(call.signatureValid);
    // Compared as an ordered list, so moving a field fails the test even when each value is right.
    EXPECT_EQ(call.FieldNames(), (std::vector<std::string>{"appName", "vtUserId", "authToken", "type",
                                                           "getDataForvtUserId", "isFriends", "publicKey", "hash"}));
    EXPECT_EQ(call.Field("appName"), "Keyrun");
    EXPECT_EQ(call.Field("vtUserId"), "u1");
    EXPECT_EQ(call.Field("authToken"), "tok");
    EXPECT_EQ(call.Field("type"), "p:saveData");
    EXPECT_EQ(call.Field("getDataForvtUserId"), "u2");
    // The flag travels as the text "1" or "0", not as true or false; both forms are checked.
    EXPECT_EQ(call.Field("isFriends"), "1");
    // An empty list is a good answer that holds no data: success with an empty string, not a
    // failure.
    EXPECT_TRUE(r.isSuccess);
    EXPECT_EQ(r.data, "");

    Get(false);
    EXPECT_EQ(server_.LastCall().Field("isFriends"), "0");
}

TEST_F(VtMultiplayerTest, TheFirstElementsKindChoosesTheData) {
    struct Case {
        const char* name;
        testsupport::Reply reply;
        bool isSuccess;
        std::string data;
    };
    // Both records fill both data fields with different texts, so reading the wrong field shows. A
    // "smalldata" record must give its userData, here "S", and a "largedata" record its
    // userDataS3.
    const Json small = {{"api", "smalldata"}, {"userData", "S"}, {"userDataS3", "L"}};
    const Json large = {{"api", "largedata"}, {"userData", "S"}, {"userDataS3", "{\"coins\":5}"}};
    // Only the first element counts. With small before large the answer is "S", and with the order
    // turned round it is the coins text. When the first element is of another kind, has no kind or
    // is no object, the usable record behind it is not tried and the data stays empty, still as a
    // success. Only an error envelope or an unreadable body makes isSuccess false.
    const Case cases[] = {
        {"small", FakeMakerServer::Result(Json::array({small, large})), true, "S"},
        {"large", FakeMakerServer::Result(Json::array({large, small})), true, "{\"coins\":5}"},
        {"other kind", FakeMakerServer::Result(Json::array({{{"api", "tiny"}, {"userData", "S"}}, small})), true, ""},
        {"no kind", FakeMakerServer::Result(Json::array({{{"userData", "S"}}})), true, ""},
        {"first not an object", FakeMakerServer::Result(Json::array({5, small})), true, ""},
        {"result not a list", FakeMakerServer::Result(small), true, ""},
        {"error envelope", FakeMakerServer::Error("E_TOKEN", "bad token"), false, ""},
        {"damaged", FakeMakerServer::Raw("<html>"), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.OnCall(GET_PATH, c.reply);
        auto r = Get();
        EXPECT_EQ(r.isSuccess, c.isSuccess);
        EXPECT_EQ(r.data, c.data);
    }
}

TEST_F(VtMultiplayerTest, UpdateSendsTheLargeDataAndFailuresReachTheCaller) {
    server_.OnCall(UPDATE_PATH, FakeMakerServer::Result(Json::object()));
    std::vector<Vantor::HttpRequestResult> got;
    Multi().UpdateUserShareDataLarge("u1", "tok", "{\"save\":[1,2]}", [&](const auto& r) { got.push_back(r); });
    ASSERT_TRUE(WaitFor([&] { return !got.empty(); }));
    auto call = server_.LastCall();
    EXPECT_TRUE(call.signatureValid);
    // The payload goes out as userDataS3, the same field a "largedata" record is read from.
    EXPECT_EQ(call.FieldNames(), (std::vector<std::string>{"appName", "vtUserId", "authToken", "type", "userDataS3",
                                                           "publicKey", "hash"}));
    EXPECT_EQ(call.Field("type"), "p:saveData");
    EXPECT_EQ(call.Field("userDataS3"), "{\"save\":[1,2]}");
    EXPECT_TRUE(got[0].isSuccess);

    server_.OnCall(UPDATE_PATH, FakeMakerServer::Error("E_SIZE", "too large"));
    // The same vector serves all three uploads, so it must be emptied first, or the wait would end
    // at once on the previous answer.
    got.clear();
    Multi().UpdateUserShareDataLarge("u1", "tok", "x", [&](const auto& r) { got.push_back(r); });
    ASSERT_TRUE(WaitFor([&] { return !got.empty(); }));
    EXPECT_FALSE(got[0].isSuccess);
    EXPECT_EQ(got[0].errorCode, "E_SIZE");

    // From here on the request cannot reach the server, so the failure has to come from the
    // transport and is told by requestError instead of errorCode.
    CutNetwork();
    got.clear();
    Multi().UpdateUserShareDataLarge("u1", "tok", "x", [&](const auto& r) { got.push_back(r); });
    ASSERT_TRUE(WaitFor([&] { return !got.empty(); }));
    Settle(0.05);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].isSuccess);
    EXPECT_FALSE(got[0].requestError.empty());
}

TEST_F(VtMultiplayerTest, ASecondGetReplacesTheFirstCallersCallback) {
    // The delay keeps the first request open while the second is made, which is the situation
    // under test.
    server_.OnCall(GET_PATH, FakeMakerServer::Result(Json::array()).Delay(0.2));
    std::vector<std::string> answers;
    Multi().GetUserShareData("u", "t", "u", true, [&](const auto&) { answers.push_back("a"); });
    Multi().GetUserShareData("u", "t", "u", true, [&](const auto&) { answers.push_back("b"); });
    // Both requests are still sent; only the callback is replaced. The longer Settle then lets
    // both replies arrive, so a late "a" or a second "b" would be seen.
    ASSERT_TRUE(WaitFor([&] { return server_.CallCount(GET_PATH) == 2 && !answers.empty(); }));
    Settle(0.5);
    EXPECT_EQ(answers, (std::vector<std::string>{"b"}));
}

}  // namespace
