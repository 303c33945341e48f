/*
 * Imitates the screen recorder and the permission helper without recording or asking anything. In
 * both classes CallStatic changes flags and notes the method name under the mutex, then logs and
 * sends the resulting messages to the receiver after unlocking, so a receiver that calls back at
 * once does not meet a held lock. Test code can read the calls and set how permission requests are
 * answered.
 */
#include "platform/android/desktop/ScreenRecordingStandIn.h"

#include <memory>

#include "platform/android/JavaRegistry.h"
#include "platform/android/ReceiverMessage.h"
#include "platform/engine/Log.h"

namespace android {
namespace {

constexpr const char* RECEIVER = "QuillframeReceiver";

void Line(const char* tag, const std::string& text) { engine::Log::Info(std::string(tag) + "> " + text); }

}  // namespace

ScreenRecordingStandIn::ScreenRecordingStandIn() : StandInClass(CLASS_NAME) {}

std::optional<JavaValue> ScreenRecordingStandIn::CallStatic(const std::string& method, const JavaArgs& args) {
    std::vector<std::pair<std::string, std::string>> messages;
    JavaValue answer;
    {
        std::lock_guard lock(mutex_);
        if (method == "startRecording" && args.empty()) {
            // started_ marks a session from start to stop, recording_ whether it is running now. A
            // pause clears only recording_, so isRecording answers false while the session
            // continues.
            recording_ = started_ = true;
        } else if (method == "stopRecording" && args.empty()) {
            // A stop announces a video only if a session was open, paused or not. A second stop in
            // a row therefore sends nothing.
            if (started_) messages.emplace_back("OnScreenRecordingVideoAvailable", VIDEO_PATH);
            recording_ = started_ = false;
        } else if (method == "pauseRecording" && args.empty()) {
            recording_ = false;
        } else if (method == "resumeRecording" && args.empty()) {
            // Resuming without a session leaves recording_ false.
            recording_ = started_;
        } else if (method == "saveRecording" && args.size() == 1 && (args[0].IsText() || args[0].IsNone())) {
            // Both messages are sent in this order whatever the recording state, the second
            // carrying the given text.
            messages.emplace_back("OnScreenRecordingVideoSaving", "");
            messages.emplace_back("OnScreenRecordingVideoSaved", args[0].AsText());
        } else if (method == "deleteCurrentVideo" && args.empty()) {
        } else if (method == "isDeviceCapableOfRecordingVideo" && args.empty()) {
            answer = JavaValue(true);
        } else if (method == "isRecording" && args.empty()) {
            answer = JavaValue(recording_);
        } else {
            return StandInClass::CallStatic(method, args);
        }
        calls_.push_back(method);
    }
    Line("ScreenRecordingPlugin", method);
    for (auto& [name, text] : messages) SendReceiverMessage(RECEIVER, name, text);
    return answer;
}

std::vector<std::string> ScreenRecordingStandIn::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::shared_ptr<ScreenRecordingStandIn> ScreenRecordingStandIn::Current() {
    return std::dynamic_pointer_cast<ScreenRecordingStandIn>(JavaRegistry::Find(CLASS_NAME));
}

PermissionHelperStandIn::PermissionHelperStandIn() : StandInClass(CLASS_NAME) {}

std::optional<JavaValue> PermissionHelperStandIn::CallStatic(const std::string& method, const JavaArgs& args) {
    // No permission method takes arguments, so one check here replaces a test in each branch
    // below.
    if (!args.empty()) return StandInClass::CallStatic(method, args);
    std::string message;
    JavaValue answer;
    {
        std::lock_guard lock(mutex_);
        if (method == "isStoragePermissionAllowed") {
            answer = JavaValue(storage_);
        } else if (method == "isStoragePermissionPermanentlyDenied") {
            answer = JavaValue(false);
        } else if (method == "shouldShowRequestStoragePermissionRationale") {
            // A rationale is advised exactly while storage is not allowed.
            answer = JavaValue(!storage_);
        } else if (method == "isAudioRecordingPermissionAllowed") {
            answer = JavaValue(audio_);
        } else if (method == "makeStoragePermissionRequest") {
            // A message is sent only when the request changes the state. If storage is already
            // allowed, or grant_ is false, the call is noted but the receiver hears nothing.
            if (!storage_ && grant_) {
                storage_ = true;
                message = "OnStoragePermissionGranted";
            }
        } else if (method == "makeAudioRecordingPermissionRequest") {
            if (!audio_ && grant_) {
                audio_ = true;
                message = "OnAudioRecordingPermissionGranted";
            }
        } else if (method == "openAppInfo") {
        } else {
            return StandInClass::CallStatic(method, args);
        }
        // Queries are noted as well as requests, so the history also shows how often a permission
        // was checked.
        calls_.push_back(method);
    }
    Line("PermissionHelper", method);
    if (!message.empty()) SendReceiverMessage(RECEIVER, message, "");
    return answer;
}

// Sets the flags directly, without a message to the receiver, unlike a granted request.
void PermissionHelperStandIn::SetAllowed(bool audio, bool storage) {
    std::lock_guard lock(mutex_);
    audio_ = audio;
    storage_ = storage;
}

void PermissionHelperStandIn::SetGrantRequests(bool grant) {
    std::lock_guard lock(mutex_);
    grant_ = grant;
}

std::vector<std::string> PermissionHelperStandIn::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::shared_ptr<PermissionHelperStandIn> PermissionHelperStandIn::Current() {
    return std::dynamic_pointer_cast<PermissionHelperStandIn>(JavaRegistry::Find(CLASS_NAME));
}

// The two classes are registered under separate names and share no state.
void RegisterScreenRecordingStandIns() {
    JavaRegistry::RegisterDefault(ScreenRecordingStandIn::CLASS_NAME,
                                  [] { return std::make_shared<ScreenRecordingStandIn>(); });
    JavaRegistry::RegisterDefault(PermissionHelperStandIn::CLASS_NAME,
                                  [] { return std::make_shared<PermissionHelperStandIn>(); });
}

}  // namespace android
