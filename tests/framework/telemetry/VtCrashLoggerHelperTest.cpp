#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ApplicationInfo.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "framework/telemetry/VtCrashLoggerBridge.h"
#include "framework/telemetry/VtCrashLoggerHelper.h"
#include "platform/android/JavaRegistry.h"
#include "platform/android/desktop/CrashLoggerStandIn.h"
#include "tests/framework/telemetry/ReporterWorld.h"

namespace {

using Strings = std::vector<std::string>;

class VtCrashLoggerHelperTest : public testsupport::ReporterWorld {
protected:
    void SetUp() override {
        ReporterWorld::SetUp();
        android::JavaRegistry::Register(native_);
    }

    // A start of the app: the bridge's start-up hook, then the root (whose ready event starts the bridge).
    void Launch() {
        Vantor::VtCrashLoggerBridge::BeforeSceneLoad();
        StartRoot();
    }
    // The native logger keeps its crashes over a restart.
    void RestartKeepingNative() {
        Restart();
        android::JavaRegistry::Register(native_);
    }

    Strings SentCrashLogs() const {
        Strings out;
        for (const auto& call : server_.Calls(CRASH_PATH)) out.push_back(call.Field("crashLog"));
        return out;
    }
    // Builds the text the server should receive: with version 1.2 and the crash "same" it gives
    // "buildVersion=1.2; description=same".
    static std::string Expected(const std::string& text) {
        return "buildVersion=" + Vantor::ApplicationInfo::Version() + "; description=" + text;
    }

    std::shared_ptr<android::CrashLoggerStandIn> native_ = std::make_shared<android::CrashLoggerStandIn>();
};

TEST_F(VtCrashLoggerHelperTest, HeldCrashesArePostedSignedAndForgottenOnceAccepted) {
    native_->AddCrash("NullPointerException at a");
    native_->AddCrash("OutOfMemoryError at b");
    Launch();
    // An empty native list means that both posts were accepted and acknowledged, so the server's
    // record is complete when it is read.
    ASSERT_TRUE(WaitFor([&] { return native_->Crashes().empty(); }));
    EXPECT_EQ(SentCrashLogs(),
              (Strings{Expected("NullPointerException at a"), Expected("OutOfMemoryError at b")}));
    for (const auto& call : server_.Calls(CRASH_PATH)) {
        EXPECT_TRUE(call.signatureValid);
        // Compares the order as well as the names; the hash comes last, after the fields before
        // it.
        EXPECT_EQ(call.FieldNames(), (Strings{"appName", "crashLog", "publicKey", "hash"}));
        EXPECT_EQ(call.Field("appName"), "Keyrun");
    }
}

class VtCrashLoggerFailureTest : public VtCrashLoggerHelperTest, public ::testing::WithParamInterface<int> {};

TEST_P(VtCrashLoggerFailureTest, AFailedPostKeepsTheCrashForTheNextStart) {
    native_->AddCrash("crash one");
    SetAnswer(GetParam());
    Launch();
    ASSERT_TRUE(WaitFor([&] { return server_.CallCount(CRASH_PATH) >= 1; }));
    // Leaves time for an unwanted retry to show up; the count must still be 1 afterwards.
    Settle();
    EXPECT_EQ(server_.CallCount(CRASH_PATH), 1u);
    EXPECT_EQ(native_->Crashes(), (Strings{"crash one"}));
    EXPECT_TRUE(LogLines().Contains("VtCrashLoggerBridge.OnLogFinished: errorCode="));

    SetAnswer(ACCEPT);
    RestartKeepingNative();
    Launch();
    ASSERT_TRUE(WaitFor([&] { return native_->Crashes().empty(); }));
    // The same text appears twice, once from the failed post and once from the accepted one.
    // Repeats are suppressed within a run, but not across a restart after a failure.
    EXPECT_EQ(SentCrashLogs(), (Strings{Expected("crash one"), Expected("crash one")}));
}

// Covers both ways to fail: an HTTP error status, and status 200 carrying the error envelope.
INSTANTIATE_TEST_SUITE_P(Answers, VtCrashLoggerFailureTest,
                         ::testing::Values(500, testsupport::ReporterWorld::REFUSE));

TEST_F(VtCrashLoggerHelperTest, AnIdenticalCrashInOneRunIsAcknowledgedWithoutAPost) {
    native_->AddCrash("same");
    native_->AddCrash("same");
    Launch();
    // Both entries leave the native list although only one post is made, so the duplicate does not
    // come back at the next start.
    ASSERT_TRUE(WaitFor([&] { return native_->Crashes().empty(); }));
    Settle();
    EXPECT_EQ(SentCrashLogs(), (Strings{Expected("same")}));
}

TEST_F(VtCrashLoggerHelperTest, WhileOptedOutNothingIsPostedOrAcknowledged) {
    // Set before the launch, since the launch is what sends the held crashes.
    Vantor::PrivacyHelper::Instance()->SetIsOptOut(true);
    native_->AddCrash("private");
    Launch();
    Settle();
    EXPECT_EQ(server_.CallCount(CRASH_PATH), 0u);
    // The crash is neither posted nor acknowledged, so it stays on the native side.
    EXPECT_EQ(native_->Crashes(), (Strings{"private"}));
}

TEST_F(VtCrashLoggerHelperTest, ATestCrashIsStoredOnTheNativeSide) {
    Launch();
    Vantor::VtCrashLoggerBridge::AddTestLog("test crash");
    EXPECT_EQ(native_->Crashes(), (Strings{"test crash"}));
}

TEST_F(VtCrashLoggerHelperTest, WithoutTheNativeLoggerTheBridgeLogsAndGoesOn) {
    // Undoes the registration made in SetUp(), so the bridge finds no native class when it starts.
    // Both calls then end in a log line instead of an exception.
    android::JavaRegistry::Unregister(android::CrashLoggerStandIn::CLASS_NAME);
    Launch();
    EXPECT_TRUE(LogLines().Contains("Can not send crash queued logs!"));
    Vantor::VtCrashLoggerBridge::AddTestLog("x");
    EXPECT_TRUE(LogLines().Contains("Add test crash log failed!"));
}

}  // namespace
