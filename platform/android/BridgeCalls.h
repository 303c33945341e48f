#pragma once
// Internal to the bridge: the one path every call takes past the recording fake, and the guard that
// turns a stand-in's exception into an error line.
#include <exception>
#include <optional>
#include <string>

#include "platform/android/FakeJava.h"
#include "platform/engine/Log.h"

namespace android::bridge {

struct FakeOutcome {
    bool known = false;               // a fake is in force and knows the class
    std::optional<JavaValue> answer;  // its programmed answer
};

// Records the call when a fake is in force and looks up its answer.
FakeOutcome ConsultFake(JavaCall::Kind kind, const std::string& className, const std::string& member,
                        const JavaArgs& args);
// True when a fake is in force and knows the class (not recorded).
bool ConsultFakeKnows(const std::string& className);
// An object of a fake class.
std::shared_ptr<JavaInstance> NewFakeInstance(const std::string& className);

// Runs f; an exception is logged, sets threw and gives the empty value.
template <class F>
auto Guard(const std::string& where, bool& threw, F&& f) -> decltype(f()) {
    threw = false;
    try {
        return f();
    } catch (const std::exception& e) {
        engine::Log::Error("Java exception in " + where + ": " + e.what());
    } catch (...) {
        engine::Log::Error("Java exception in " + where);
    }
    threw = true;
    return decltype(f()){};
}

}  // namespace android::bridge
