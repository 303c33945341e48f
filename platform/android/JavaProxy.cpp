/*
 * Dispatches named calls to C++ handlers on behalf of a Java interface. Handlers are handed to the
 * base class, and Invoke asks the base first, so a handler added for toString, hashCode or equals
 * wins over the built-in answer.
 */
#include "platform/android/JavaProxy.h"

#include <cstdint>
#include <functional>

#include "platform/engine/MainThread.h"

namespace android {

JavaProxy& JavaProxy::On(std::string method, JavaMethod handler) {
    AddMethod(std::move(method), std::move(handler));
    return *this;
}

JavaProxy& JavaProxy::OnMainThread(std::string method, std::function<void(const JavaArgs&)> handler) {
    AddMethod(std::move(method), [handler = std::move(handler)](const JavaArgs& args) {
        // The closure copies args, since the caller's list may be gone when the post runs.
        engine::MainThread::Post([handler, args] { handler(args); });
        return JavaValue{};
    });
    return *this;
}

std::optional<JavaValue> JavaProxy::Invoke(const std::string& method, const JavaArgs& args) {
    if (auto answer = JavaInstance::Invoke(method, args)) return answer;
    if (method == "toString" && args.empty()) return JavaValue("<proxy " + InterfaceName() + ">");
    // The mask clears the sign bit, so the hash is never negative.
    if (method == "hashCode" && args.empty())
        return JavaValue(static_cast<int>(std::hash<const void*>{}(this) & 0x7fffffff));
    if (method == "equals" && args.size() == 1) return JavaValue(args[0].Instance().get() == this);
    return std::nullopt;
}

}  // namespace android
