#pragma once
// A recording fake of the Java side for tests. While it lives, every bridge call is recorded in order
// (class, member, arguments): static calls, constructors, instance calls (proxies included), field reads
// and writes. Programmed answers take precedence over the stand-ins; calls without one go on to the
// registered stand-in as usual. A class the fake knows (AddClass, or any Answer for it) but that has no
// stand-in is a fake class: it is available, its constructor makes a fake object, and every call without
// an answer gives None, silently. One fake is in force at a time (the newest); ResetWorld ends it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/android/JavaObject.h"
#include "platform/android/JavaValue.h"

namespace android {

struct JavaCall {
    enum class Kind { Static, Constructor, Instance, GetStatic, SetStatic, GetField, SetField };
    Kind kind;
    std::string className;  // for instance calls, the object's class (a proxy's interface)
    std::string member;     // method or field; FakeJava::CONSTRUCTOR for constructors
    JavaArgs args;          // a field write carries the value as its one argument

    // "java.util.Locale.getDefault()", "new Foo(1)", "Foo.bar = 2", "<Foo>.baz()".
    std::string ToString() const;
};

class FakeJava {
public:
    static constexpr const char* CONSTRUCTOR = "<init>";

    FakeJava();
    ~FakeJava();
    FakeJava(const FakeJava&) = delete;
    FakeJava& operator=(const FakeJava&) = delete;

    void AddClass(std::string className);
    // The answer of a method or field of a class, static or instance alike (constructors: CONSTRUCTOR
    // with an object value).
    void Answer(std::string className, std::string member, JavaValue value);
    void Answer(std::string className, std::string member, JavaMethod answer);

    std::vector<JavaCall> Calls() const;
    // The calls of one class, or of one of its members.
    std::vector<JavaCall> CallsTo(std::string_view className, std::string_view member = {}) const;
    size_t Count(std::string_view className, std::string_view member = {}) const;
    void Clear();

    // A fake object of a class, to hand to the code under test; its calls are answered as above.
    JavaObject NewObject(std::string className);

    struct State;

private:
    std::shared_ptr<State> state_;
    std::shared_ptr<State> previous_;
};

}  // namespace android
