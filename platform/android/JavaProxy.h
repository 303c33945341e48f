#pragma once
// A Java interface implemented in C++: the Java side holds it as an object of the interface and calls
// its methods by name (a plug-in answering a listener). Such calls may come on any thread; handlers
// added with OnMainThread are posted to the engine's main thread and run at the start of the next frame.
// Subclasses either add handlers in their constructor or override Invoke.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/android/JavaInstance.h"

namespace android {

class JavaProxy : public JavaInstance {
public:
    explicit JavaProxy(std::string interfaceName) : JavaInstance(std::move(interfaceName)) {}

    const std::string& InterfaceName() const { return ClassName(); }

    // Runs on the calling thread and answers the handler's value.
    JavaProxy& On(std::string method, JavaMethod handler);
    // Posted to the main thread; the Java caller gets None at once.
    JavaProxy& OnMainThread(std::string method, std::function<void(const JavaArgs&)> handler);

    // The interface's methods; toString, hashCode and equals are answered for every proxy.
    std::optional<JavaValue> Invoke(const std::string& method, const JavaArgs& args) override;
};

}  // namespace android
