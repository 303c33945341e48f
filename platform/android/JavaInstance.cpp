/*
 * Serves calls and field accesses from two name-keyed tables under one mutex. AddMethod and
 * AddField fill the tables; Invoke, GetField and SetField look names up and report a missing one
 * through their result instead of throwing.
 */
#include "platform/android/JavaInstance.h"

namespace android {

std::optional<JavaValue> JavaInstance::Invoke(const std::string& method, const JavaArgs& args) {
    JavaMethod m;
    {
        std::lock_guard lock(mutex_);
        auto it = methods_.find(method);
        if (it == methods_.end()) return std::nullopt;
        // The method is copied and run after the lock is released, so it can use this object's
        // fields or methods without deadlocking on the non-recursive mutex.
        m = it->second;
    }
    return m(args);
}

std::optional<JavaValue> JavaInstance::GetField(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = fields_.find(name);
    if (it == fields_.end()) return std::nullopt;
    return it->second;
}

// Changes existing fields only; a new name has to be added with AddField first.
bool JavaInstance::SetField(const std::string& name, const JavaValue& value) {
    std::lock_guard lock(mutex_);
    auto it = fields_.find(name);
    if (it == fields_.end()) return false;
    it->second = value;
    return true;
}

// Replaces a method of the same name, whatever its arguments, and returns the object so that calls
// can be chained.
JavaInstance& JavaInstance::AddMethod(std::string name, JavaMethod method) {
    std::lock_guard lock(mutex_);
    methods_[std::move(name)] = std::move(method);
    return *this;
}

JavaInstance& JavaInstance::AddField(std::string name, JavaValue initial) {
    std::lock_guard lock(mutex_);
    fields_[std::move(name)] = std::move(initial);
    return *this;
}

}  // namespace android
