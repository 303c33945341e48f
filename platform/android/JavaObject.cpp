/*
 * Forwards calls and field access on a handle to the Java instance behind it. Call, Get and Set
 * share one path: a null handle logs and stops, then a fake may answer, and only then is the
 * instance used, inside bridge::Guard. A throw or a missing member ends as None or false.
 */
#include "platform/android/JavaObject.h"

#include "platform/android/BridgeCalls.h"
#include "platform/android/JavaInstance.h"
#include "platform/engine/Log.h"

namespace android {

std::string JavaObject::ClassName() const {
    return instance_ ? instance_->ClassName() : std::string();
}

JavaValue JavaObject::Call(const std::string& method, const JavaArgs& args) const {
    if (!instance_) {
        engine::Log::Error("Java call " + method + JavaSignature(args) + " on a null object");
        return {};
    }
    const auto& cls = instance_->ClassName();
    // Asked before the instance, so a fake can answer even for a method the object lacks.
    auto fake = bridge::ConsultFake(JavaCall::Kind::Instance, cls, method, args);
    if (fake.answer) return *fake.answer;
    auto where = cls + "." + method;
    bool threw = false;
    auto result = bridge::Guard(where, threw, [&] { return instance_->Invoke(method, args); });
    // The flag tells a throw from a missing method; without this check a throw could also be
    // logged as "not found" below.
    if (threw) return {};
    if (!result) {
        engine::Log::Error("Java method not found: " + where + JavaSignature(args));
        return {};
    }
    return *result;
}

JavaValue JavaObject::Get(const std::string& field) const {
    if (!instance_) {
        engine::Log::Error("Java field " + field + " read on a null object");
        return {};
    }
    const auto& cls = instance_->ClassName();
    auto fake = bridge::ConsultFake(JavaCall::Kind::GetField, cls, field, {});
    if (fake.answer) return *fake.answer;
    auto where = cls + "." + field;
    bool threw = false;
    auto result = bridge::Guard(where, threw, [&] { return instance_->GetField(field); });
    if (threw) return {};
    if (!result) {
        engine::Log::Error("Java field not found: " + where);
        return {};
    }
    return *result;
}

bool JavaObject::Set(const std::string& field, const JavaValue& value) const {
    if (!instance_) {
        engine::Log::Error("Java field " + field + " written on a null object");
        return false;
    }
    const auto& cls = instance_->ClassName();
    auto fake = bridge::ConsultFake(JavaCall::Kind::SetField, cls, field, {value});
    // Having an answer is enough for success: its value is ignored and the instance's own field
    // stays as it was.
    if (fake.answer) return true;
    auto where = cls + "." + field;
    bool threw = false;
    bool done = bridge::Guard(where, threw, [&] { return instance_->SetField(field, value); });
    if (threw) return false;
    if (!done) {
        engine::Log::Error("Java field not found: " + where);
        return false;
    }
    return true;
}

}  // namespace android
