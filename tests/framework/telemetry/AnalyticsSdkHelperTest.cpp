/*
 * Exercises the analytics helper from its start-up dependency check to the direct sends that
 * follow, reading the result from AnalyticsSdk::Snapshot(). Most tests hold the check before
 * fetching the helper, log while it is pending, then let it answer. The answer is made on a worker
 * thread and takes effect only when a frame runs on the main thread, so WaitIdle() has to come
 * before RunFrames(). Events queue until then, while crash lines do not. The opt-out choice comes
 * from PrivacyHelper, both as a stored flag and as a posted event.
 */
#include "framework/telemetry/AnalyticsSdkHelper.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "platform/engine/Application.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "tests/support/WorldFixture.h"

using Vantor::AnalyticsSdkHelper;
using sdk::AnalyticsSdk;

namespace {

class AnalyticsSdkHelperTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Application::SetDebugBuildOverride(true);
    }
    // The helper with its dependency check held back.
    static AnalyticsSdkHelper* HeldHelper() {
        // The hold has to be set before Instance(), because fetching the helper starts the check,
        // and an unheld check may answer before the test has logged its events.
        AnalyticsSdk::HoldChecks(true);
        return AnalyticsSdkHelper::Instance();
    }
    // Lets the check answer on its worker thread and runs frames until the answer reached the helper.
    void Answer() {
        AnalyticsSdk::ReleaseChecks();
        // The worker must have handed over its answer before the frame runs. With the two calls
        // swapped, the frame could pass too early and leave the helper not ready.
        AnalyticsSdk::WaitIdle();
        RunFrames(1);
    }
    // Lists only the events the SDK took. Those that arrive while collection is off are counted in
    // droppedEvents, and a failed send shows up in neither list position nor order here.
    static std::vector<std::string> Sent() { return AnalyticsSdk::Snapshot().events; }
};

TEST_F(AnalyticsSdkHelperTest, EventsWaitForTheCheckAndGoOutInOrderOnce) {
    auto* helper = HeldHelper();
    helper->LogEvent("app_launch");
    helper->LogEvent("rv_1_complete");
    // The repeated name shows that the queue keeps duplicates: three calls give three entries, not
    // two.
    helper->LogEvent("app_launch");
    RunFrames(3);
    EXPECT_FALSE(helper->IsReady());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(helper->CachedEventCount(), 3u);

    AnalyticsSdk::ReleaseChecks();
    AnalyticsSdk::WaitIdle();
    // The answer came on a worker thread: nothing changed before the main thread ran it.
    EXPECT_FALSE(helper->IsReady());
    EXPECT_TRUE(Sent().empty());
    RunFrames(1);

    EXPECT_TRUE(helper->IsReady());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"app_launch", "rv_1_complete", "app_launch"}));
    EXPECT_EQ(helper->CachedEventCount(), 0u);
    auto got = AnalyticsSdk::Snapshot();
    // The setting is optional, so true proves that the helper switched collection on explicitly;
    // an untouched setting would read nullopt.
    EXPECT_EQ(got.analyticsCollection, std::optional<bool>(true));
    EXPECT_EQ(got.crashCollection, std::optional<bool>(true));

    helper->LogEvent("rv_3_complete");  // ready: straight out
    EXPECT_EQ(Sent().back(), "rv_3_complete");
    EXPECT_EQ(Sent().size(), 4u);
    // Further frames would expose a second drain. The total stays at 4, three from the queue and
    // one sent directly.
    RunFrames(2);
    EXPECT_EQ(Sent().size(), 4u);
}

TEST_F(AnalyticsSdkHelperTest, AnOptedOutPlayerHasCollectionOffBeforeTheQueueDrains) {
    // The choice is stored before this test fetches the helper, so it must be read from
    // PrivacyHelper when the answer comes, not learned from the event.
    Vantor::PrivacyHelper::Instance()->SetIsOptOut(true);
    auto* helper = HeldHelper();
    helper->LogEvent("app_launch");
    Answer();
    auto got = AnalyticsSdk::Snapshot();
    EXPECT_EQ(got.analyticsCollection, std::optional<bool>(false));
    EXPECT_EQ(got.crashCollection, std::optional<bool>(false));
    EXPECT_TRUE(got.events.empty());
    EXPECT_EQ(got.droppedEvents, 1);  // reached the SDK only after collection was off
}

TEST_F(AnalyticsSdkHelperTest, OptOutSwitchesCollectionOnlyOnceReady) {
    auto* helper = HeldHelper();
    Vantor::PrivacyHelper::Instance()->SetIsOptOut(true);  // posts the opt-out event
    // Before the check has answered, neither the opt-out event nor a direct OptIn() may touch the
    // SDK, so the setting stays unset rather than becoming false or true.
    EXPECT_EQ(AnalyticsSdk::Snapshot().analyticsCollection, std::nullopt);
    helper->OptIn();
    EXPECT_EQ(AnalyticsSdk::Snapshot().analyticsCollection, std::nullopt);

    // The flag as it stands when the answer arrives decides the setting. The earlier opt-out
    // leaves no trace, and collection comes up switched on.
    Vantor::PrivacyHelper::Instance()->SetIsOptOut(false);
    Answer();
    EXPECT_EQ(AnalyticsSdk::Snapshot().analyticsCollection, std::optional<bool>(true));
    // Once the helper is ready, the posted event switches both kinds of collection inside this
    // call; no frame is run before the snapshot.
    Vantor::PrivacyHelper::Instance()->SetIsOptOut(true);
    auto got = AnalyticsSdk::Snapshot();
    EXPECT_EQ(got.analyticsCollection, std::optional<bool>(false));
    EXPECT_EQ(got.crashCollection, std::optional<bool>(false));
    // Storing a opt-in posts no event, so OptIn() is called by hand. The stored flag still says
    // opted out here, which shows that OptIn() acts without consulting it.
    helper->OptIn();
    EXPECT_EQ(AnalyticsSdk::Snapshot().crashCollection, std::optional<bool>(true));
}

TEST_F(AnalyticsSdkHelperTest, AFailedCheckLogsItsStatusAndKeepsQueueing) {
    // Set before the helper is fetched, so that the one check it starts reports this status.
    AnalyticsSdk::SetDependencyStatus(sdk::DependencyStatus::UnavailableMissing);
    auto* helper = HeldHelper();
    helper->LogEvent("app_launch");
    Answer();
    EXPECT_FALSE(helper->IsReady());
    EXPECT_TRUE(LogLines().Contains("UnavailableMissing", engine::LogLevel::Error));
    helper->LogEvent("rv_1_complete");
    RunFrames(5);
    // The event from before the failure and the one after it both stay queued, giving 2. Nothing
    // is sent or discarded.
    EXPECT_EQ(helper->CachedEventCount(), 2u);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(AnalyticsSdk::Snapshot().analyticsCollection, std::nullopt);
    // Five more frames start no second check, so a failed check is not retried within the run.
    EXPECT_EQ(AnalyticsSdk::Snapshot().checksStarted, 1);
}

TEST_F(AnalyticsSdkHelperTest, ASendThatThrowsWhileDrainingDropsTheRest) {
    auto* helper = HeldHelper();
    for (const char* name : {"a", "b", "c"}) helper->LogEvent(name);
    // Armed before the answer, so it strikes "a", the first event to be drained. "b" and "c" show
    // what happens to the events behind a failure.
    AnalyticsSdk::FailNextSend("network down");
    Answer();
    EXPECT_TRUE(LogLines().Contains("AnalyticsSdkHelper> Process cached events error network down",
                                    engine::LogLevel::Error));
    EXPECT_TRUE(Sent().empty());
    // The queue is emptied although nothing was sent. If "b" and "c" had been kept, they could go
    // out later, mixed with "d".
    EXPECT_EQ(helper->CachedEventCount(), 0u);
    helper->LogEvent("d");
    EXPECT_EQ(Sent(), std::vector<std::string>{"d"});

    AnalyticsSdk::FailNextSend("again");
    EXPECT_NO_THROW(helper->LogEvent("e"));  // a direct send never fails the caller
    EXPECT_TRUE(LogLines().Contains("again", engine::LogLevel::Error));
}

TEST_F(AnalyticsSdkHelperTest, CrashReportLinesAreDroppedUntilReady) {
    auto* helper = HeldHelper();
    // Unlike LogEvent(), the crash report calls keep nothing for later: what is logged before the
    // answer is lost, and only the "late" entries arrive.
    helper->LogEventToCrashReports("early");
    helper->LogException(std::runtime_error("early failure"));
    Answer();
    helper->LogEventToCrashReports("late");
    helper->LogException(std::runtime_error("late failure"));
    auto got = AnalyticsSdk::Snapshot();
    EXPECT_EQ(got.crashLines, std::vector<std::string>{"late"});
    EXPECT_EQ(got.crashExceptions, std::vector<std::string>{"late failure"});
}

TEST_F(AnalyticsSdkHelperTest, PushMessagesFromOtherThreadsAreLoggedOnTheMainThread) {
    auto* helper = AnalyticsSdkHelper::Instance();
    helper->SubscribeAsync("news");
    helper->UnsubscribeAsync("news");
    AnalyticsSdk::DeliverToken("tok-123");
    AnalyticsSdk::DeliverMessage("sender-9");
    // The token and message callbacks must have handed over their text before the frame that logs
    // it on the main thread.
    AnalyticsSdk::WaitIdle();
    RunFrames(1);
    EXPECT_TRUE(LogLines().Contains("AnalyticsSdkHelper> Received Registration Token: tok-123"));
    EXPECT_TRUE(LogLines().Contains("AnalyticsSdkHelper> Received a new message from: sender-9"));
    auto got = AnalyticsSdk::Snapshot();
    EXPECT_EQ(got.subscribed, std::vector<std::string>{"news"});
    EXPECT_EQ(got.unsubscribed, std::vector<std::string>{"news"});
}

TEST_F(AnalyticsSdkHelperTest, EventsLoggedWhileTheAnswerIsInFlightAreNeitherLostNorDoubled) {
    auto* helper = AnalyticsSdkHelper::Instance();  // the check answers on its own thread at once
    std::vector<std::string> expected;
    // The helper may turn ready at any iteration, so an event can be queued or sent directly
    // depending on timing. The limit of 200 keeps the loop finite if the answer is slow.
    for (int i = 0; i < 200 && !helper->IsReady(); ++i) {
        expected.push_back("e" + std::to_string(i));
        helper->LogEvent(expected.back());
        RunFrames(1);
    }
    for (int i = 0; i < 3; ++i) {
        expected.push_back("after" + std::to_string(i));
        helper->LogEvent(expected.back());
    }
    // Covers the case where the loop ran out before the answer came: the remaining events are
    // still drained by this wait and the frame after it.
    AnalyticsSdk::WaitIdle();
    RunFrames(1);
    EXPECT_TRUE(helper->IsReady());
    // Comparing the whole list catches a lost, doubled or reordered event at the change from
    // queueing to direct sending.
    EXPECT_EQ(Sent(), expected);
}

TEST_F(AnalyticsSdkHelperTest, AnAnswerArrivingAfterTheHelperIsGoneIsDropped) {
    AnalyticsSdk::HoldChecks(true);
    {
        // A local object instead of Instance(), so that it can be destroyed while its check is
        // still held.
        AnalyticsSdkHelper gone;
        gone.Initialize();
        gone.LogEvent("app_launch");
        // The callback is bound to this object's address, so it is taken out while the object
        // still exists; a later opt-out event would otherwise call into a destroyed helper.
        Vantor::EventCenter::UnregisterEvent<Vantor::OnOptOutEvent>(
            Vantor::EventCenter::EventCallback(&gone, &AnalyticsSdkHelper::OptOut));
    }
    Answer();
    auto got = AnalyticsSdk::Snapshot();
    EXPECT_EQ(got.analyticsCollection, std::nullopt);
    EXPECT_TRUE(got.events.empty());
}

}  // namespace
