#pragma once
// The Java side of an object, implemented in C++: the instances that stand-in classes create, and the
// base of proxies. Methods and fields come from tables filled when the object is made, or from a
// subclass overriding Invoke / GetField / SetField. Thread-safe: the Java side may call from any thread.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/android/JavaValue.h"

namespace android {

class JavaInstance {
public:
    explicit JavaInstance(std::string className) : className_(std::move(className)) {}
    virtual ~JavaInstance() = default;
    JavaInstance(const JavaInstance&) = delete;
    JavaInstance& operator=(const JavaInstance&) = delete;

    const std::string& ClassName() const { return className_; }

    // nullopt: the object has no such method (the caller logs it).
    virtual std::optional<JavaValue> Invoke(const std::string& method, const JavaArgs& args);
    // nullopt: no such field.
    virtual std::optional<JavaValue> GetField(const std::string& name);
    // False: no such field. Fields keep whatever kind they are given.
    virtual bool SetField(const std::string& name, const JavaValue& value);

    JavaInstance& AddMethod(std::string name, JavaMethod method);
    JavaInstance& AddField(std::string name, JavaValue initial = {});

private:
    std::string className_;
    std::mutex mutex_;
    std::map<std::string, JavaMethod, std::less<>> methods_;
    std::map<std::string, JavaValue, std::less<>> fields_;
};

}  // namespace android
