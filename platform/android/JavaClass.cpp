#include "platform/android/JavaClass.h"

#include "platform/android/BridgeCalls.h"
#include "platform/android/JavaRegistry.h"
#include "platform/engine/Log.h"

namespace android {
namespace {

void ClassMissing(const std::string& name, const std::string& what) {
    engine::Log::Error("Java class not found: " + name + " (" + what + ")");
}

}  // namespace

bool JavaClass::Available() const {
    if (JavaRegistry::Find(name_)) return true;
    // Asking the fake is not a call; it is not recorded.
    return bridge::ConsultFakeKnows(name_);
}

JavaValue JavaClass::CallStatic(const std::string& method, const JavaArgs& args) const {
    auto fake = bridge::ConsultFake(JavaCall::Kind::Static, name_, method, args);
    if (fake.answer) return *fake.answer;
    auto standIn = JavaRegistry::Find(name_);
    if (!standIn) {
        if (!fake.known) ClassMissing(name_, method + JavaSignature(args));
        return {};
    }
    auto where = name_ + "." + method;
    bool threw = false;
    auto result = bridge::Guard(where, threw, [&] { return standIn->CallStatic(method, args); });
    // Guard has already logged the exception; returning here avoids a second, misleading "method
    // not found" line.
    if (threw) return {};
    if (!result) {
        engine::Log::Error("Java method not found: " + where + JavaSignature(args));
        return {};
    }
    return *result;
}

JavaValue JavaClass::GetStatic(const std::string& field) const {
    auto fake = bridge::ConsultFake(JavaCall::Kind::GetStatic, name_, field, {});
    if (fake.answer) return *fake.answer;
    auto standIn = JavaRegistry::Find(name_);
    if (!standIn) {
        if (!fake.known) ClassMissing(name_, field);
        return {};
    }
    auto where = name_ + "." + field;
    bool threw = false;
    auto result = bridge::Guard(where, threw, [&] { return standIn->GetStatic(field); });
    if (threw) return {};
    if (!result) {
        engine::Log::Error("Java field not found: " + where);
        return {};
    }
    return *result;
}

bool JavaClass::SetStatic(const std::string& field, const JavaValue& value) const {
    auto fake = bridge::ConsultFake(JavaCall::Kind::SetStatic, name_, field, {value});
    if (fake.answer) return true;
    auto standIn = JavaRegistry::Find(name_);
    if (!standIn) {
        if (!fake.known) ClassMissing(name_, field);
        // A write to a fake class succeeds without storing anything; a write to an unknown class
        // fails.
        return fake.known;
    }
    auto where = name_ + "." + field;
    bool threw = false;
    bool done = bridge::Guard(where, threw, [&] { return standIn->SetStatic(field, value); });
    // Guard gives false after an exception, the same result as for a missing field, so threw is
    // needed to tell the two apart.
    if (threw) return false;
    if (!done) {
        engine::Log::Error("Java field not found or not writable: " + where);
        return false;
    }
    return true;
}

JavaObject JavaClass::New(const JavaArgs& args) const {
    auto fake = bridge::ConsultFake(JavaCall::Kind::Constructor, name_, FakeJava::CONSTRUCTOR, args);
    if (fake.answer) return fake.answer->AsObject();
    auto standIn = JavaRegistry::Find(name_);
    if (!standIn) {
        // A fake class without a programmed constructor answer gets an object that accepts any
        // call and answers None.
        if (fake.known) return JavaObject(bridge::NewFakeInstance(name_));
        ClassMissing(name_, "constructor" + JavaSignature(args));
        return {};
    }
    bool threw = false;
    auto instance = bridge::Guard("new " + name_, threw, [&] { return standIn->New(args); });
    if (threw) return {};
    if (!instance) {
        engine::Log::Error("Java constructor not found: " + name_ + JavaSignature(args));
        return {};
    }
    return JavaObject(std::move(instance));
}

}  // namespace android
