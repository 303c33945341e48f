/*
 * Passes the game's recording calls on to the shared ScreenRecordingHelper and keeps no recording
 * state of its own. Initialize supplies that helper with its Android recorder and permission
 * plug-ins; the other methods install nothing, so it belongs before them. Results come straight
 * from the helper, so what it reports is what callers see.
 */
#include "game/telemetry/ScreenRecordingBridge.h"

#include <memory>

#include "framework/screenrecording/AndroidPermissionPlugin.h"
#include "framework/screenrecording/AndroidScreenRecordingPlugin.h"
#include "framework/screenrecording/ScreenRecordingHelper.h"

namespace Vantor {
namespace {
// Looked up on every call rather than cached, so the bridge holds no pointer to the helper.
ScreenRecordingHelper* Helper() { return ScreenRecordingHelper::Instance(); }
}  // namespace

void ScreenRecordingBridge::Initialize() {
    // Both adapters are created here and handed over as shared pointers; the bridge keeps no
    // reference to them.
    Helper()->Init(std::make_shared<AndroidScreenRecordingPlugin>(), std::make_shared<AndroidPermissionPlugin>());
}

void ScreenRecordingBridge::ToggleRecording() { Helper()->ToggleRecording(); }
void ScreenRecordingBridge::StartRecording() { Helper()->StartRecording(); }
void ScreenRecordingBridge::StopRecording() { Helper()->StopRecording(); }
void ScreenRecordingBridge::TryToPauseRecording() { Helper()->TryToPauseRecording(); }
void ScreenRecordingBridge::TryToResumeRecording() { Helper()->TryToResumeRecording(); }
void ScreenRecordingBridge::SaveRecording(const std::string& filename) { Helper()->SaveRecording(filename); }
void ScreenRecordingBridge::DeleteRecording() { Helper()->DeleteRecording(); }
bool ScreenRecordingBridge::IsDeviceCapableOfScreenRecording() { return Helper()->IsDeviceCapableOfScreenRecording(); }
bool ScreenRecordingBridge::IsRecording() { return Helper()->IsRecording(); }
// Const covers only the bridge, since the call goes to a separate helper object.
bool ScreenRecordingBridge::OptedInRecording() const { return Helper()->OptedInRecording(); }
bool ScreenRecordingBridge::IsRecordedFileAvailable() const { return Helper()->IsRecordedFileAvailable(); }
std::string ScreenRecordingBridge::RecordedVideoFilePath() const { return Helper()->RecordedVideoFilePath(); }

}  // namespace Vantor
