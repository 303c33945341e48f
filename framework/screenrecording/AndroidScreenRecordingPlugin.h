#pragma once
// The screen recorder adapter of the native plug-in (its recording interface class in the package
// "com.vantor.quillframe.screenrecording"). Without the class every operation logs "<Operation>:
// Plugin=null" as an error and falls back to the simulation's answers for the two queries; the other
// operations then do nothing.
#include <string>

#include "framework/screenrecording/ScreenRecordingPlugin.h"
#include "platform/android/JavaClass.h"

namespace Vantor {

class AndroidScreenRecordingPlugin : public ScreenRecordingPlugin {
public:
    AndroidScreenRecordingPlugin();

    void StartRecording() override;
    void StopRecording() override;
    void PauseRecording() override;
    void ResumeRecording() override;
    void SaveRecording(const std::string& filename) override;
    void DeleteRecording() override;
    bool IsDeviceCapableOfScreenRecording() override;
    bool IsRecording() override;

    const android::JavaClass& Plugin() const { return plugin_; }

private:
    // True when the class is there; otherwise logs the operation's error.
    bool Reachable(const char* operation) const;
    void Call(const char* operation, const char* method, const android::JavaArgs& args = {});

    android::JavaClass plugin_;
};

}  // namespace Vantor
