/*
 * Keeps crash texts in a queue and passes them to a receiver one at a time. CallStatic maps method
 * names to queue steps: a send starts the chain, and each acknowledgement drops the front crash
 * and sends the next until the queue is empty.
 */
#include "platform/android/desktop/CrashLoggerStandIn.h"

#include <memory>

#include "platform/android/JavaRegistry.h"
#include "platform/android/ReceiverMessage.h"

namespace android {

CrashLoggerStandIn::CrashLoggerStandIn() : StandInClass(CLASS_NAME) {}

std::optional<JavaValue> CrashLoggerStandIn::CallStatic(const std::string& method, const JavaArgs& args) {
    if (method == "sendQueuedLogs" && args.empty()) {
        std::lock_guard lock(mutex_);
        SendFront();
        return JavaValue{};
    }
    if (method == "onSendCrashLogFinished" && args.empty()) {
        std::lock_guard lock(mutex_);
        // The flag keeps an acknowledgement that follows no hand-over from dropping a crash. With
        // A and B queued, sending gives A, the first acknowledgement drops A and sends B, and the
        // second drops B and sends nothing.
        if (frontOut_ && !crashes_.empty()) crashes_.pop_front();
        frontOut_ = false;
        SendFront();
        return JavaValue{};
    }
    if (method == "addTestCrashLog" && args.size() == 1 && (args[0].IsText() || args[0].IsNone())) {
        AddCrash(args[0].AsText());
        return JavaValue{};
    }
    return StandInClass::CallStatic(method, args);
}

void CrashLoggerStandIn::SendFront() {
    if (crashes_.empty()) return;
    frontOut_ = true;
    SendReceiverMessage(RECEIVER_OBJECT, MESSAGE, crashes_.front());
}

std::vector<std::string> CrashLoggerStandIn::Crashes() const {
    std::lock_guard lock(mutex_);
    return {crashes_.begin(), crashes_.end()};
}

void CrashLoggerStandIn::AddCrash(std::string text) {
    std::lock_guard lock(mutex_);
    crashes_.push_back(std::move(text));
}

void RegisterCrashLoggerStandIn() {
    JavaRegistry::RegisterDefault(CrashLoggerStandIn::CLASS_NAME,
                                  [] { return std::make_shared<CrashLoggerStandIn>(); });
}

}  // namespace android
