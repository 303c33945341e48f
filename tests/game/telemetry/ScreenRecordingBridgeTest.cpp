#include "game/telemetry/ScreenRecordingBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/GlobalContext.h"
#include "platform/android/desktop/DesktopStandIns.h"
#include "platform/android/desktop/ScreenRecordingStandIn.h"
#include "platform/engine/GameObject.h"
#include "tests/support/WorldFixture.h"

using Vantor::ScreenRecordingBridge;

namespace {

class ScreenRecordingBridgeTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        android::RegisterDesktopStandIns();
        engine::GameObject::Create("Global Context").AddComponent<Vantor::GlobalContext>();
        RunFrames(2);
    }
};

TEST_F(ScreenRecordingBridgeTest, TheDesktopDeviceGrantsBothPermissionsInTurn) {
    auto permissions = android::PermissionHelperStandIn::Current();
    ASSERT_TRUE(permissions);
    // Both permissions start refused while requests are granted, so one ToggleRecording() has to
    // go through both requests before it opts in. The searches through Calls() show that each
    // request was made, not which came first.
    permissions->SetAllowed(false, false);
    permissions->SetGrantRequests(true);
    auto* bridge = ScreenRecordingBridge::Instance();
    bridge->ToggleRecording();
    RunFrames(3);  // each grant arrives as a message at the next frame
    EXPECT_TRUE(bridge->OptedInRecording());
    const auto calls = permissions->Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "makeAudioRecordingPermissionRequest"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "makeStoragePermissionRequest"), calls.end());
}

TEST_F(ScreenRecordingBridgeTest, ARecordingOnTheDesktopLeavesAVideoUntilSaved) {
    auto* bridge = ScreenRecordingBridge::Instance();
    EXPECT_TRUE(bridge->IsDeviceCapableOfScreenRecording());
    bridge->StartRecording();
    EXPECT_TRUE(bridge->IsRecording());
    bridge->TryToPauseRecording();
    EXPECT_FALSE(bridge->IsRecording());
    bridge->TryToResumeRecording();
    EXPECT_TRUE(bridge->IsRecording());
    bridge->StopRecording();
    RunFrames(1);
    EXPECT_TRUE(bridge->IsRecordedFileAvailable());
    EXPECT_EQ(bridge->RecordedVideoFilePath(), android::ScreenRecordingStandIn::VIDEO_PATH);
    // Saving empties the path but leaves the file marked as available, so neither getter can stand
    // in for the other. Here the availability ends with DeleteRecording().
    bridge->SaveRecording("best_run.mp4");
    RunFrames(1);
    EXPECT_EQ(bridge->RecordedVideoFilePath(), "");
    EXPECT_TRUE(bridge->IsRecordedFileAvailable());
    bridge->DeleteRecording();
    EXPECT_FALSE(bridge->IsRecordedFileAvailable());
}

}  // namespace
