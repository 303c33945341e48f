/*
 * Sends one delayed analytics event from a coroutine and counts frames in Update between
 * deliberate exceptions.
 */
#include "tools/TestAnalyticsSdk.h"

#include <stdexcept>

#include "framework/VtDebug.h"
#include "framework/telemetry/AnalyticsSdkHelper.h"
#include "platform/engine/Routine.h"

namespace Vantor {

void TestAnalyticsSdk::Start() {
    updatesBeforeException = 0;
    StartCoroutine([]() -> engine::Routine {
        co_await engine::Seconds{5.0f};
        AnalyticsSdkHelper::Instance()->LogEvent("test_event");
        VtDebug::Debug("Test", "Log analytics test_event");
    }());
}

void TestAnalyticsSdk::Update() {
    if (!testCrashReports) return;
    if (updatesBeforeException <= 0) {
        // Set before the throw, since nothing after it runs; 60 updates then count down to 0
        // before the next throw.
        updatesBeforeException = FRAMES_BETWEEN_EXCEPTIONS;
        throw std::runtime_error(EXCEPTION_MESSAGE);
    }
    --updatesBeforeException;
}

}  // namespace Vantor
