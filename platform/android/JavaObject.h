#pragma once
// A handle to a Java-side object: an instance made by a class's constructor, an object a method
// answered, or a proxy. Calls on a null or disposed handle, and calls of methods the object lacks, log
// an error and answer None. Each copy is its own reference: Dispose drops this handle only, so an
// object the Java side still holds (a listener kept by a plug-in) lives on.
#include <memory>
#include <string>

#include "platform/android/JavaValue.h"

namespace android {

class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(std::shared_ptr<JavaInstance> instance) : instance_(std::move(instance)) {}

    bool IsNull() const { return !instance_; }
    explicit operator bool() const { return instance_ != nullptr; }
    // The object's Java class name ("" for a null handle).
    std::string ClassName() const;

    JavaValue Call(const std::string& method, const JavaArgs& args = {}) const;
    JavaValue Get(const std::string& field) const;
    // False (with an error line) when the object has no such field.
    bool Set(const std::string& field, const JavaValue& value) const;

    // Releases this reference; the handle is null afterwards.
    void Dispose() { instance_.reset(); }

    // The C++ implementation behind the handle, when it is of that type (stand-ins reading their own
    // objects back, tests reading a proxy).
    template <class T>
    std::shared_ptr<T> As() const {
        return std::dynamic_pointer_cast<T>(instance_);
    }
    const std::shared_ptr<JavaInstance>& Instance() const { return instance_; }
    bool SameObject(const JavaObject& other) const { return instance_ == other.instance_; }

private:
    std::shared_ptr<JavaInstance> instance_;
};

}  // namespace android
