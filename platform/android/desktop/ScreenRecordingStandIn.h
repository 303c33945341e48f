#pragma once
// The native screen recorder and permission helper on the desktop. Nothing is filmed: the recorder
// ("com.vantor.quillframe.screenrecording.ScreenRecordingPlugin") keeps its recording state, announces
// "desktop_recording.mp4" on "QuillframeReceiver" when stopped after a start, and answers a save with
// the saving and saved messages. The permission helper ("com.vantor.quillframe.utils.PermissionHelper")
// answers the permissions a test sets (both allowed by default); a request of a permission that is not
// allowed is granted, with its message, only while SetGrantRequests(true). Both log every call and are
// thread-safe.
#include <mutex>
#include <string>
#include <vector>

#include "platform/android/StandInClass.h"

namespace android {

class ScreenRecordingStandIn : public StandInClass {
public:
    static constexpr const char* CLASS_NAME = "com.vantor.quillframe.screenrecording.ScreenRecordingPlugin";
    static constexpr const char* VIDEO_PATH = "desktop_recording.mp4";

    ScreenRecordingStandIn();
    std::optional<JavaValue> CallStatic(const std::string& method, const JavaArgs& args) override;
    std::vector<std::string> Calls() const;
    static std::shared_ptr<ScreenRecordingStandIn> Current();

private:
    mutable std::mutex mutex_;
    bool recording_ = false;
    bool started_ = false;
    std::vector<std::string> calls_;
};

class PermissionHelperStandIn : public StandInClass {
public:
    static constexpr const char* CLASS_NAME = "com.vantor.quillframe.utils.PermissionHelper";

    PermissionHelperStandIn();
    std::optional<JavaValue> CallStatic(const std::string& method, const JavaArgs& args) override;

    void SetAllowed(bool audio, bool storage);
    void SetGrantRequests(bool grant);
    std::vector<std::string> Calls() const;
    static std::shared_ptr<PermissionHelperStandIn> Current();

private:
    mutable std::mutex mutex_;
    bool audio_ = true;
    bool storage_ = true;
    bool grant_ = false;
    std::vector<std::string> calls_;
};

void RegisterScreenRecordingStandIns();

}  // namespace android
