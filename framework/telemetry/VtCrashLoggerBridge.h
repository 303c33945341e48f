#pragma once
// The bridge to the native crash logger "com.vantor.quillframe.crashlogger.VtCrashLogger". Its start-up
// hook waits for the root's ready event; then it takes the crash reporter's answers and asks the native
// logger for the crashes it holds ("sendQueuedLogs"). Each accepted crash post (or duplicate) is
// acknowledged with "onSendCrashLogFinished", after which the native side forgets that crash; a failed
// one stays there for the next start.
#include <string>

#include "platform/android/JavaClass.h"

namespace Vantor {

class VtCrashLoggerBridge {
public:
    static constexpr const char* CRASH_LOGGER_NAME = "com.vantor.quillframe.crashlogger.VtCrashLogger";

    // The start-up hook: subscribes Init to OnGlobalContextReadyEvent.
    static void BeforeSceneLoad();
    // Registers that hook with the engine.
    static void RegisterStartupHook();

    static void Init();
    static void OnLogFinished(bool success, const std::string& result, const std::string& errorCode);
    // Stores a test crash on the native side (the developer panel).
    static void AddTestLog(const std::string& text);

    static const android::JavaClass& CrashLoggerPlugin();
};

}  // namespace Vantor
