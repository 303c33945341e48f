/*
 * Exercises the social events helper around the start of its SDK: events queue until
 * initialisation completes, then the SDK is activated and the queue drains in order. HoldInit()
 * and CompleteInit() let a test choose that moment; without a hold it comes on the next frame. An
 * opted-out player's events are discarded instead of kept, both when logged and when the queue
 * would drain.
 */
#include "framework/telemetry/SocialEventsHelper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/telemetry/PrivacyHelper.h"
#include "platform/engine/Application.h"
#include "platform/sdk/SocialSdk.h"
#include "tests/support/WorldFixture.h"

using Vantor::SocialEventsHelper;
using sdk::SocialSdk;

namespace {

class SocialEventsHelperTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Application::SetDebugBuildOverride(true);
    }
    static void OptOut(bool value) { Vantor::PrivacyHelper::Instance()->SetIsOptOut(value); }
};

TEST_F(SocialEventsHelperTest, EventsWaitForTheSdkAndGoOutPlainInOrder) {
    // The hold comes before Instance(), which starts the SDK. Without it, the frames below would
    // complete initialisation and empty the queue.
    SocialSdk::HoldInit(true);
    auto* helper = SocialEventsHelper::Instance();
    helper->LogEvent("app_launch");
    helper->LogEvent("rv_3_complete");
    RunFrames(2);
    EXPECT_FALSE(helper->IsReady());
    EXPECT_EQ(helper->CachedEventCount(), 2u);
    EXPECT_EQ(SocialSdk::Snapshot().activations, 0);

    // Completion runs the helper's activation and drain inside this call, so the results can be
    // read without running a frame.
    SocialSdk::CompleteInit();
    auto got = SocialSdk::Snapshot();
    EXPECT_EQ(got.initCalls, 1);
    EXPECT_EQ(got.activations, 1);
    EXPECT_EQ(got.autoLogAppEvents, std::optional<bool>(true));
    ASSERT_EQ(SocialSdk::EventNames(), (std::vector<std::string>{"app_launch", "rv_3_complete"}));
    for (const auto& e : got.events) {
        // Events go out as bare names, with no value to sum and no parameters.
        EXPECT_EQ(e.valueToSum, std::nullopt);
        EXPECT_TRUE(e.parameters.empty());
    }
    helper->LogEvent("level_complete_2");
    EXPECT_EQ(SocialSdk::EventNames().back(), "level_complete_2");
}

TEST_F(SocialEventsHelperTest, InitCompletesOnTheNextFrame) {
    auto* helper = SocialEventsHelper::Instance();
    helper->LogEvent("app_launch");
    EXPECT_TRUE(SocialSdk::EventNames().empty());
    RunFrames(1);
    EXPECT_TRUE(helper->IsReady());
    EXPECT_EQ(SocialSdk::EventNames(), std::vector<std::string>{"app_launch"});
}

TEST_F(SocialEventsHelperTest, AnOptedOutPlayerSendsNothingAndTheQueueIsClearedUnsent) {
    SocialSdk::HoldInit(true);
    auto* helper = SocialEventsHelper::Instance();
    helper->LogEvent("app_launch");
    OptOut(true);
    helper->LogEvent("rv_3_complete");  // dropped at once
    // The SDK becomes ready while the player is opted out, so the queued "app_launch" is cleared
    // here instead of sent.
    SocialSdk::CompleteInit();
    OptOut(false);  // opting back in does not bring the old names back
    helper->LogEvent("tutorial_complete");
    // Of the three names, the first was cleared from the queue and the second was never queued.
    // Only the one logged after opting back in arrives.
    EXPECT_EQ(SocialSdk::EventNames(), std::vector<std::string>{"tutorial_complete"});
    EXPECT_EQ(helper->CachedEventCount(), 0u);
}

TEST_F(SocialEventsHelperTest, AnOptOutTurnsAutomaticEventsOffAtOnce) {
    auto* helper = SocialEventsHelper::Instance();
    RunFrames(1);
    EXPECT_EQ(SocialSdk::Snapshot().autoLogAppEvents, std::optional<bool>(true));
    OptOut(true);
    EXPECT_EQ(SocialSdk::Snapshot().autoLogAppEvents, std::optional<bool>(false));
    helper->LogEvent("app_launch");
    EXPECT_TRUE(SocialSdk::EventNames().empty());
    // Called directly, it turns automatic events back on even though the stored flag still says
    // opted out.
    helper->OptIn();
    EXPECT_EQ(SocialSdk::Snapshot().autoLogAppEvents, std::optional<bool>(true));
}

TEST_F(SocialEventsHelperTest, AnSdkAlreadyRunningIsActivatedNotStartedAgain) {
    OptOut(true);
    // The test starts the SDK itself, and the frame completes it before the helper exists.
    SocialSdk::Init(nullptr);
    RunFrames(1);
    SocialEventsHelper::Instance();
    auto got = SocialSdk::Snapshot();
    // The single init call is the test's own, so the helper only added the activation. It also
    // applied the opt-out stored before it was created.
    EXPECT_EQ(got.initCalls, 1);
    EXPECT_EQ(got.activations, 1);
    EXPECT_EQ(got.autoLogAppEvents, std::optional<bool>(false));
}

TEST_F(SocialEventsHelperTest, ASendThatThrowsWhileDrainingDropsTheRest) {
    SocialSdk::HoldInit(true);
    auto* helper = SocialEventsHelper::Instance();
    for (const char* name : {"a", "b", "c"}) helper->LogEvent(name);
    // Armed before completion, so the first queued event "a" fails. "b" and "c" are then dropped
    // with it, and "d" later goes out alone.
    SocialSdk::FailNextSend("refused");
    SocialSdk::CompleteInit();
    EXPECT_TRUE(LogLines().Contains("SocialEventsHelper> Process cached events error refused", engine::LogLevel::Error));
    EXPECT_TRUE(SocialSdk::EventNames().empty());
    EXPECT_EQ(helper->CachedEventCount(), 0u);
    helper->LogEvent("d");
    EXPECT_EQ(SocialSdk::EventNames(), std::vector<std::string>{"d"});
}

}  // namespace
