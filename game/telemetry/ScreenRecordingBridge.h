#pragma once
// The game's door to screen recording: its initialization installs the native recorder and permission
// adapters in the framework's recording service; every operation is forwarded to that service.
#include <string>

#include "framework/Singleton.h"

namespace Vantor {

class ScreenRecordingBridge : public Singleton<ScreenRecordingBridge> {
public:
    void Initialize() override;

    void ToggleRecording();
    void StartRecording();
    void StopRecording();
    void TryToPauseRecording();
    void TryToResumeRecording();
    void SaveRecording(const std::string& filename);
    void DeleteRecording();
    bool IsDeviceCapableOfScreenRecording();
    bool IsRecording();
    bool OptedInRecording() const;
    bool IsRecordedFileAvailable() const;
    std::string RecordedVideoFilePath() const;
};

}  // namespace Vantor
