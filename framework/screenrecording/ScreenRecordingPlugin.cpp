/*
 * Simulates a recorder with a single flag, isRecording, so the recording flow can run without a
 * native one. Start and resume set the flag, stop and pause clear it, and save and delete only
 * log.
 */
#include "framework/screenrecording/ScreenRecordingPlugin.h"

#include "framework/VtDebug.h"
#include "framework/screenrecording/ScreenRecordingEvents.h"

namespace Vantor {

void ScreenRecordingPlugin::StartRecording() { isRecording = true; }

// Does not check that a recording was running; ScreenRecordingHelper::StopRecording does that. The
// flag is cleared before the event is posted, so listeners find the recorder stopped.
void ScreenRecordingPlugin::StopRecording() {
    VtDebug::Log(TAG, "Stop Recording");
    isRecording = false;
    OnScreenRecordingVideoAvailableEvent e;
    e.videoFilePath = SIMULATED_VIDEO;
    EventCenter::PostEvent(e);
}

void ScreenRecordingPlugin::PauseRecording() {
    VtDebug::Log(TAG, "Pause Recording");
    isRecording = false;
}

void ScreenRecordingPlugin::ResumeRecording() {
    VtDebug::Log(TAG, "Resume Recording");
    isRecording = true;
}

void ScreenRecordingPlugin::SaveRecording(const std::string& filename) {
    VtDebug::Log(TAG, "Save Recording: filename=" + filename);
}

void ScreenRecordingPlugin::DeleteRecording() { VtDebug::Log(TAG, "Delete Recording"); }

bool ScreenRecordingPlugin::IsDeviceCapableOfScreenRecording() { return true; }

bool ScreenRecordingPlugin::IsRecording() { return isRecording; }

}  // namespace Vantor
