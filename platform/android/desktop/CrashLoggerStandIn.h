#pragma once
// The native crash logger on the desktop ("com.vantor.quillframe.crashlogger.VtCrashLogger"). It holds
// crash texts in memory in arrival order; addTestCrashLog(text) adds one. sendQueuedLogs() hands the
// oldest held crash to the receiver object as "OnSendCrashLog"; onSendCrashLogFinished() forgets that
// crash and hands over the next. One crash is out at a time, so an acknowledgement always belongs to the
// crash it follows; an unacknowledged crash stays held (and is handed over again at the next
// sendQueuedLogs). Thread-safe.
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/android/StandInClass.h"

namespace android {

class CrashLoggerStandIn : public StandInClass {
public:
    static constexpr const char* CLASS_NAME = "com.vantor.quillframe.crashlogger.VtCrashLogger";
    static constexpr const char* RECEIVER_OBJECT = "QuillframeReceiver";
    static constexpr const char* MESSAGE = "OnSendCrashLog";

    CrashLoggerStandIn();

    std::optional<JavaValue> CallStatic(const std::string& method, const JavaArgs& args) override;

    // The crashes held, oldest first.
    std::vector<std::string> Crashes() const;
    void AddCrash(std::string text);

private:
    void SendFront();  // with mutex_ held

    mutable std::mutex mutex_;
    std::deque<std::string> crashes_;
    bool frontOut_ = false;
};

void RegisterCrashLoggerStandIn();

}  // namespace android
