/*
 * Answers static calls, field reads and construction from tables filled by the Add methods and
 * SetConstructor. One mutex guards the tables; methods, getters and the constructor are copied out
 * under it and run after its release, so they may call back into the same class without deadlock.
 * Adding a name again replaces its entry in that table.
 */
#include "platform/android/StandInClass.h"

namespace android {

std::optional<JavaValue> StandInClass::CallStatic(const std::string& method, const JavaArgs& args) {
    JavaMethod m;
    {
        std::lock_guard lock(mutex_);
        auto it = statics_.find(method);
        if (it == statics_.end()) return std::nullopt;
        m = it->second;
    }
    return m(args);
}

std::optional<JavaValue> StandInClass::GetStatic(const std::string& field) {
    std::function<JavaValue()> getter;
    {
        std::lock_guard lock(mutex_);
        // Plain fields come before getters, so a name present in both answers with the stored
        // value.
        if (auto it = fields_.find(field); it != fields_.end()) return it->second;
        auto it = getters_.find(field);
        if (it == getters_.end()) return std::nullopt;
        getter = it->second;
    }
    return getter();
}

bool StandInClass::SetStatic(const std::string& field, const JavaValue& value) {
    std::lock_guard lock(mutex_);
    auto it = fields_.find(field);
    // Only names from AddStaticField can be written. A getter's name is not in this table and is
    // refused, as is an unknown one.
    if (it == fields_.end()) return false;
    it->second = value;
    return true;
}

std::shared_ptr<JavaInstance> StandInClass::New(const JavaArgs& args) {
    Constructor c;
    {
        std::lock_guard lock(mutex_);
        c = constructor_;
    }
    // With no constructor set, the result is null, just as when the constructor refuses the
    // arguments.
    return c ? c(args) : nullptr;
}

StandInClass& StandInClass::AddStatic(std::string name, JavaMethod method) {
    std::lock_guard lock(mutex_);
    statics_[std::move(name)] = std::move(method);
    return *this;
}

StandInClass& StandInClass::AddStaticField(std::string name, JavaValue initial) {
    std::lock_guard lock(mutex_);
    fields_[std::move(name)] = std::move(initial);
    return *this;
}

StandInClass& StandInClass::AddStaticGetter(std::string name, std::function<JavaValue()> getter) {
    std::lock_guard lock(mutex_);
    getters_[std::move(name)] = std::move(getter);
    return *this;
}

StandInClass& StandInClass::SetConstructor(Constructor constructor) {
    std::lock_guard lock(mutex_);
    constructor_ = std::move(constructor);
    return *this;
}

}  // namespace android
