/*
 * Checks that credits granted on the server reach the game's callback. Each test sets the server's
 * credit list, calls Redeem() and compares the deliveries, which are collected as text in the
 * order they come. Credits already claimed or meant for another device are left out, and an OptOut
 * credit also switches the privacy setting and shows an alert. Broken data or a failed request
 * ends in one empty delivery with amount 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ApplicationInfo.h"
#include "framework/MakerEndpoints.h"
#include "framework/NativeAlertView.h"
#include "framework/online/RedeemCreditHelper.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "platform/android/desktop/AlertViewStandIn.h"
#include "platform/engine/Log.h"
#include "platform/engine/StartupHooks.h"
#include "tests/framework/online/OnlineWorld.h"

namespace {

using android::AlertViewStandIn;
using testsupport::FakeMakerServer;
using Vantor::RedeemCreditHelper;

constexpr const char* CREDIT_PATH = Vantor::MakerEndpoints::PLATFORM_REDEEM_CREDITS;

class RedeemCreditHelperTest : public testsupport::OnlineWorld {
protected:
    // The alert hook is needed here because an OptOut credit reports itself through a native
    // alert.
    void SetUp() override {
        OnlineWorld::SetUp();
        Vantor::NativeAlertView::RegisterStartupHook();
        engine::StartupHooks::RunAll();
    }
    // Builds one record as the server sends it. An empty uid stands for this device. The amount is
    // passed as JSON, so a test can send it as text or as a number.
    nlohmann::json Credit(const std::string& type, nlohmann::json amount, const std::string& claimed = "0",
                          std::string uid = "") {
        return {{"appName", "Keyrun"}, {"uid", uid.empty() ? Vantor::ApplicationInfo::Udid() : uid},
                {"claimed", claimed},  {"type", type},
                {"amount", amount},    {"metaData", "m-" + type}};
    }
    // Turns a delivery into type:amount:metadata. The opt-out state is read inside the callback,
    // so ":out" shows that the setting was already changed when that delivery arrived.
    void Redeem() {
        RedeemCreditHelper::Instance()->GetRedeemCredit(
            [this](const std::string& type, int amount, const std::string& meta) {
                got.push_back(type + ":" + std::to_string(amount) + ":" + meta +
                              (Vantor::PrivacyHelper::Instance()->IsOptOut() ? ":out" : ""));
            });
    }
    bool Logged(const std::string& text) { return LogLines().Contains(text, engine::LogLevel::Error); }
    std::vector<std::string> got;
};

TEST_F(RedeemCreditHelperTest, UnclaimedCreditsForThisDeviceAreDeliveredInOrder) {
    // Of these five records three are due: the 70 coins are already claimed and the 80 belong to
    // another uid. Amounts come both as text and as the number 0, and both forms are accepted.
    nlohmann::json list = nlohmann::json::array({Credit("coins", "50"), Credit("coins", "70", "1"),
                                                 Credit("coins", "80", "0", "someone-else"),
                                                 Credit("OptOut", 0), Credit("gems", "3")});
    server_.OnCall(CREDIT_PATH, FakeMakerServer::Result(list));
    Redeem();
    ASSERT_TRUE(WaitFor([&] { return got.size() >= 3; }));
    // Gives a wrongly delivered fourth credit time to appear before the exact comparison.
    Settle(0.2);
    EXPECT_EQ(got,
              (std::vector<std::string>{"coins:50:m-coins", "OptOut:0:m-OptOut:out", "gems:3:m-gems:out"}));
    EXPECT_FALSE(RedeemCreditHelper::Instance()->HasPendingCallback());
    ASSERT_EQ(AlertViewStandIn::ShownAlerts().size(), 1u);
    EXPECT_EQ(AlertViewStandIn::ShownAlerts()[0].message, "You are now opted out!");

    auto call = server_.LastCall();
    EXPECT_TRUE(call.signatureValid);
    EXPECT_EQ(call.FieldNames(), (std::vector<std::string>{"appName", "uid", "publicKey", "hash"}));
    EXPECT_EQ(call.Field("uid"), Vantor::ApplicationInfo::Udid());
}

TEST_F(RedeemCreditHelperTest, FailuresAnswerTheEmptyTripleOnceAfterEarlierDeliveries) {
    // A valid record with one key taken away, so the missing amount is the only reason for its
    // failure.
    nlohmann::json missingAmount = Credit("coins", "1");
    missingAmount.erase("amount");
    struct Case {
        const char* name;
        testsupport::Reply reply;
        std::vector<std::string> expected;
        const char* log;
    };
    // ":0:" is the empty triple: no type, amount 0, no metadata. Credits delivered before the bad
    // element are not taken back, so the first case ends with both. A result that is not a list
    // makes no delivery at all.
    const Case cases[] = {
        {"missing key after a good one",
         FakeMakerServer::Result(nlohmann::json::array({Credit("coins", "5"), missingAmount})),
         {"coins:5:m-coins", ":0:"},
         "Parse redeem credit failed"},
        {"unparsable amount",
         FakeMakerServer::Result(nlohmann::json::array({Credit("coins", "lots")})),
         {":0:"},
         "Parse redeem credit failed"},
        {"element not an object",
         FakeMakerServer::Result(nlohmann::json::array({"x"})),
         {":0:"},
         "Parse redeem credit failed"},
        {"not a list", FakeMakerServer::Result({{"a", 1}}), {}, nullptr},
    };
    for (const auto& c : cases) {
        got.clear();
        server_.OnCall(CREDIT_PATH, c.reply);
        Redeem();
        // Waits on the pending callback instead of on a delivery, because the last case finishes
        // without one.
        ASSERT_TRUE(WaitFor([&] { return !RedeemCreditHelper::Instance()->HasPendingCallback(); })) << c.name;
        Settle(0.1);
        EXPECT_EQ(got, c.expected) << c.name;
        if (c.log) {
            EXPECT_TRUE(Logged(c.log)) << c.name;
        }
    }
    // Emptied first, since the wait below ends as soon as there is any delivery.
    got.clear();
    CutNetwork();
    Redeem();
    ASSERT_TRUE(WaitFor([&] { return !got.empty(); }));
    EXPECT_EQ(got, (std::vector<std::string>{":0:"}));
    EXPECT_TRUE(Logged("Redeem credit failed"));
    EXPECT_FALSE(Vantor::PrivacyHelper::Instance()->IsOptOut());
}

}  // namespace
