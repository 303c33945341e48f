/*
 * Checks that one message to TestReceiver turns off collection in the outside SDKs while the
 * stored privacy flag stays as it was. The helpers are started first, then the message is sent and
 * each SDK's snapshot is read. A second start in a reset world, on the same data folder, shows
 * that the switch lasted for one run.
 */
#include "game/telemetry/TestReceiver.h"

#include <gtest/gtest.h>

#include <optional>

#include "framework/telemetry/AnalyticsSdkHelper.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "framework/telemetry/SocialEventsHelper.h"
#include "game/telemetry/AttributionHelper.h"
#include "game/telemetry/LocalyticsHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/SocialSdk.h"
#include "tests/game/telemetry/EventWorld.h"

namespace {

class TestReceiverTest : public testsupport::EventWorld {
protected:
    // Called once for each simulated run. The wait and the extra frame come last so that start-up
    // work has settled before a snapshot is read.
    void StartAll() {
        Vantor::LocalyticsHelper::BeforeSceneLoad();
        AttributionHelper::BeforeSceneLoad();
        Vantor::AnalyticsSdkHelper::Instance();
        Vantor::SocialEventsHelper::Instance();
        sdk::AnalyticsSdk::WaitIdle();
        RunFrames(1);
    }
};

TEST_F(TestReceiverTest, ItsMessageSwitchesTheOutsideSdksOffForTheRunOnly) {
    StartAll();
    auto& object = engine::GameObject::Create("Developer");
    object.AddComponent<TestReceiver>();
    EXPECT_TRUE(object.SendMessage(TestReceiver::MESSAGE, ""));

    // An empty optional does not equal one holding false, so an SDK that was never told anything
    // would fail here. Note the opposite senses: false means off for the collection flags, true
    // means off for the opt-out ones.
    EXPECT_EQ(sdk::AnalyticsSdk::Snapshot().analyticsCollection, std::optional<bool>(false));
    EXPECT_EQ(sdk::AnalyticsSdk::Snapshot().crashCollection, std::optional<bool>(false));
    EXPECT_EQ(sdk::SocialSdk::Snapshot().autoLogAppEvents, std::optional<bool>(false));
    EXPECT_EQ(sdk::AttributionSdk::Snapshot().optedOut, std::optional<bool>(true));
    EXPECT_EQ(Plugin()->OptedOut(), std::optional<bool>(true));
    EXPECT_FALSE(Vantor::PrivacyHelper::Instance()->IsOptOut());  // the stored flag is untouched

    // The next run follows the stored flag again.
    RunFrames(1);
    engine::ResetWorld();
    // The second run must read the same stored flag as the first, so the reset world is pointed
    // back at the same data folder before the helpers start.
    engine::Paths::SetPersistentDataPath(DataDir());
    SetDebugBuild(false);
    StartAll();
    EXPECT_EQ(sdk::AnalyticsSdk::Snapshot().analyticsCollection, std::optional<bool>(true));
    EXPECT_EQ(sdk::SocialSdk::Snapshot().autoLogAppEvents, std::optional<bool>(true));
    EXPECT_EQ(sdk::AttributionSdk::Snapshot().optedOut, std::optional<bool>(false));
}

}  // namespace
