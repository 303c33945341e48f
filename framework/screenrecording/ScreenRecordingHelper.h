#pragma once
// The screen recording service: holds the recorder and permission adapters (installed by Init), the
// player's recording opt-in ("Vantor_ScreenRecording_OPTED_IN_RECORDING" in the preferences store, 1 =
// opted in, not saved explicitly) and the last recorded video, and runs the permission request chain:
// audio first, then storage, then the opt-in, each step taken when the previous grant arrives. A denial
// sends nothing, so the chain stops there until the next ToggleRecording.
//
// On first access it adds the recorder and permission receivers to "QuillframeReceiver" and subscribes
// to their events; its destruction removes both. Without Init every operation does nothing and every
// query answers false. Main thread only.
#include <memory>
#include <string>

#include "framework/Singleton.h"
#include "framework/screenrecording/PermissionPlugin.h"
#include "framework/screenrecording/PermissionReceiver.h"
#include "framework/screenrecording/ScreenRecorderReceiver.h"
#include "framework/screenrecording/ScreenRecordingEvents.h"
#include "framework/screenrecording/ScreenRecordingPlugin.h"
#include "platform/engine/Ref.h"

namespace Vantor {

class ScreenRecordingHelper : public Singleton<ScreenRecordingHelper> {
public:
    static constexpr const char* TAG = "ScreenRecordingHelper";
    static constexpr const char* OPTED_IN_RECORDING_KEY = "Vantor_ScreenRecording_OPTED_IN_RECORDING";

    ~ScreenRecordingHelper() override;
    void Initialize() override;

    void Init(std::shared_ptr<ScreenRecordingPlugin> recorder, std::shared_ptr<PermissionPlugin> permissions);

    bool OptedInRecording() const;
    void SetOptedInRecording(bool value);
    const std::string& RecordedVideoFilePath() const { return recordedVideoFilePath_; }
    bool IsRecordedFileAvailable() const { return isRecordedFileAvailable_; }
    const std::string& CurrentError() const { return currentError_; }
    bool AudioRecordingPermissionRequested() const { return audioRecordingPermissionRequested_; }
    bool StoragePermissionRequested() const { return storagePermissionRequested_; }

    // Opted in: opts out. Storage allowed: opts in. Otherwise starts the permission chain.
    void ToggleRecording();
    void RequestScreenRecorderPermissions();

    void StartRecording();
    void StopRecording();
    void TryToPauseRecording();
    void TryToResumeRecording();
    void SaveRecording(const std::string& filename);
    void DeleteRecording();
    bool IsRecordingEnabled() const { return static_cast<bool>(screenRecorder); }
    bool IsRecording();
    bool IsDeviceCapableOfScreenRecording();

    std::shared_ptr<ScreenRecordingPlugin> screenRecorder;
    std::shared_ptr<PermissionPlugin> permissionPlugin;

private:
    void OnAudioRecordingPermissionGranted();
    void OnStoragePermissionGranted();
    void OnScreenStartRecordingPromptEnabled(OnScreenStartRecordingPromptEnabledEvent& e);
    void OnScreenRecordingVideoAvailable(OnScreenRecordingVideoAvailableEvent& e);
    void OnScreenRecordingVideoSaving();
    void OnScreenRecordingVideoSaved(OnScreenRecordingVideoSavedEvent& e);
    void OnScreenRecordingError(OnScreenRecordingErrorEvent& e);

    std::string recordedVideoFilePath_;
    bool isRecordedFileAvailable_ = false;
    std::string currentError_;
    bool audioRecordingPermissionRequested_ = false;
    bool storagePermissionRequested_ = false;
    // A pause this helper made: the recorder may report not recording while paused.
    bool paused_ = false;
    engine::Ref<ScreenRecorderReceiver> recorderReceiver_;
    engine::Ref<PermissionReceiver> permissionReceiver_;
};

}  // namespace Vantor
