#pragma once
// The screen recorder adapter. This base is a simulation: it logs what it is asked, keeps isRecording,
// and its stop announces a recorded video "test.mp4". AndroidScreenRecordingPlugin drives the native
// recorder instead.
#include <string>

namespace Vantor {

class ScreenRecordingPlugin {
public:
    static constexpr const char* TAG = "ScreenRecordingPlugin";
    static constexpr const char* SIMULATED_VIDEO = "test.mp4";

    virtual ~ScreenRecordingPlugin() = default;

    virtual void StartRecording();
    // Posts OnScreenRecordingVideoAvailableEvent with the simulated video.
    virtual void StopRecording();
    virtual void PauseRecording();
    virtual void ResumeRecording();
    virtual void SaveRecording(const std::string& filename);
    virtual void DeleteRecording();
    virtual bool IsDeviceCapableOfScreenRecording();
    virtual bool IsRecording();

    bool isRecording = false;
};

}  // namespace Vantor
