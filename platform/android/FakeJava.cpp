/*
 * Keeps the recorded calls, known classes and programmed answers of the fake in force, and lets
 * the bridge ask for them. A FakeJava object puts its State into a process-wide slot; ConsultFake
 * takes the State from there, records the call and runs a matching answer. Two kinds of mutex are
 * used, one for the slot and one inside each State, and they are never held together. Answers run
 * with neither held.
 */
#include "platform/android/FakeJava.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "platform/android/BridgeCalls.h"
#include "platform/android/JavaInstance.h"
#include "platform/engine/Reset.h"

namespace android {

// Shared between the FakeJava object and bridge calls under way, so it outlives the fake until the
// last of those calls is done. The mutex guards all three containers.
struct FakeJava::State {
    std::mutex mutex;
    std::vector<JavaCall> calls;
    std::set<std::string, std::less<>> classes;
    std::map<std::pair<std::string, std::string>, JavaMethod> answers;
};

namespace {

// Answers None to everything: the objects of fake classes.
class FakeInstance : public JavaInstance {
public:
    using JavaInstance::JavaInstance;
    // Returns an engaged optional holding an empty value. A nullopt would mean that the method
    // does not exist, which the caller would log.
    std::optional<JavaValue> Invoke(const std::string&, const JavaArgs&) override { return JavaValue{}; }
    std::optional<JavaValue> GetField(const std::string&) override { return JavaValue{}; }
    bool SetField(const std::string&, const JavaValue&) override { return true; }
};

// The slot for the fake in force; state is null when there is none.
struct Current {
    std::mutex mutex;
    std::shared_ptr<FakeJava::State> state;
};

// The slot is allocated once and never freed, so it stays usable while other static objects are
// destroyed. The reset hook is registered together with it, and therefore only once.
Current& TheCurrent() {
    static Current* c = [] {
        auto* nc = new Current();
        engine::RegisterReset([] {
            std::lock_guard lock(TheCurrent().mutex);
            TheCurrent().state.reset();
        });
        return nc;
    }();
    return *c;
}

// Hands out a shared pointer, so a caller can go on using the state after the slot has changed.
std::shared_ptr<FakeJava::State> CurrentState() {
    auto& c = TheCurrent();
    std::lock_guard lock(c.mutex);
    return c.state;
}

const char* KindText(JavaCall::Kind kind) {
    switch (kind) {
        case JavaCall::Kind::Static:
            return "static";
        case JavaCall::Kind::Constructor:
            return "new";
        case JavaCall::Kind::Instance:
            return "instance";
        case JavaCall::Kind::GetStatic:
            return "get static";
        case JavaCall::Kind::SetStatic:
            return "set static";
        case JavaCall::Kind::GetField:
            return "get";
        case JavaCall::Kind::SetField:
            return "set";
    }
    return "";
}

std::string ArgList(const JavaArgs& args) {
    std::string out = "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += args[i].ToString();
    }
    return out + ")";
}

}  // namespace

std::string JavaCall::ToString() const {
    switch (kind) {
        case Kind::Static:
            return className + "." + member + ArgList(args);
        case Kind::Constructor:
            return "new " + className + ArgList(args);
        case Kind::Instance:
            return "<" + className + ">." + member + ArgList(args);
        case Kind::GetStatic:
            return className + "." + member;
        case Kind::SetStatic:
            // A write recorded without an argument prints "null" instead of reading past the empty
            // list.
            return className + "." + member + " = " + (args.empty() ? "null" : args[0].ToString());
        case Kind::GetField:
            return "<" + className + ">." + member;
        case Kind::SetField:
            return "<" + className + ">." + member + " = " + (args.empty() ? "null" : args[0].ToString());
    }
    return KindText(kind);
}

// Takes over the slot and remembers the fake that was there, so that fakes can be nested.
FakeJava::FakeJava() : state_(std::make_shared<State>()) {
    auto& c = TheCurrent();
    std::lock_guard lock(c.mutex);
    previous_ = std::move(c.state);
    c.state = state_;
}

FakeJava::~FakeJava() {
    auto& c = TheCurrent();
    std::lock_guard lock(c.mutex);
    // Restores the earlier fake only if this one is still in force. After a reset the slot is
    // null, so nothing is brought back.
    if (c.state == state_) c.state = std::move(previous_);
}

void FakeJava::AddClass(std::string className) {
    std::lock_guard lock(state_->mutex);
    state_->classes.insert(std::move(className));
}

void FakeJava::Answer(std::string className, std::string member, JavaValue value) {
    // The explicit JavaMethod selects the other overload. The captured value is returned on each
    // call, whatever the arguments.
    Answer(std::move(className), std::move(member), JavaMethod([value](const JavaArgs&) { return value; }));
}

void FakeJava::Answer(std::string className, std::string member, JavaMethod answer) {
    std::lock_guard lock(state_->mutex);
    // This insert copies the name and has to come before the next line, which moves it. A second
    // answer for the same class and member replaces the first.
    state_->classes.insert(className);
    state_->answers[{std::move(className), std::move(member)}] = std::move(answer);
}

std::vector<JavaCall> FakeJava::Calls() const {
    std::lock_guard lock(state_->mutex);
    return state_->calls;
}

std::vector<JavaCall> FakeJava::CallsTo(std::string_view className, std::string_view member) const {
    std::lock_guard lock(state_->mutex);
    std::vector<JavaCall> out;
    for (auto& call : state_->calls)
        if (call.className == className && (member.empty() || call.member == member)) out.push_back(call);
    return out;
}

size_t FakeJava::Count(std::string_view className, std::string_view member) const {
    return CallsTo(className, member).size();
}

void FakeJava::Clear() {
    std::lock_guard lock(state_->mutex);
    state_->calls.clear();
}

// Makes the class known first, so that its later calls are not reported as a missing class. The
// object is made directly, without ConsultFake, so no constructor call is recorded.
JavaObject FakeJava::NewObject(std::string className) {
    AddClass(className);
    return JavaObject(bridge::NewFakeInstance(className));
}

namespace bridge {

FakeOutcome ConsultFake(JavaCall::Kind kind, const std::string& className, const std::string& member,
                        const JavaArgs& args) {
    FakeOutcome outcome;
    auto state = CurrentState();
    if (!state) return outcome;
    JavaMethod answer;
    {
        std::lock_guard lock(state->mutex);
        state->calls.push_back(JavaCall{kind, className, member, args});
        outcome.known = state->classes.count(className) > 0;
        auto it = state->answers.find({className, member});
        // Copied out so that it can run after the lock is released, even if it is replaced
        // meanwhile. An empty function counts as no answer.
        if (it != state->answers.end()) answer = it->second;
    }
    // Outside the lock: an answer may call the bridge again.
    if (answer) {
        bool threw = false;
        // An answer that throws is logged by Guard and yields the empty value of its return type.
        outcome.answer =
            Guard("fake answer " + className + "." + member, threw, [&] { return answer(args); });
    }
    return outcome;
}

bool ConsultFakeKnows(const std::string& className) {
    auto state = CurrentState();
    if (!state) return false;
    std::lock_guard lock(state->mutex);
    return state->classes.count(className) > 0;
}

std::shared_ptr<JavaInstance> NewFakeInstance(const std::string& className) {
    return std::make_shared<FakeInstance>(className);
}

}  // namespace bridge
}  // namespace android
