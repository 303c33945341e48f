/*
 * Tests the path from JavaClass, JavaObject and JavaProxy through JavaRegistry to the class or
 * listener that answers. Most tests use a small counter class that the fixture registers anew for
 * each of them, and check both the value that comes back and the lines that failures leave in the
 * log. The registry belongs to the current world: a reset drops classes registered by hand and
 * rebuilds the defaults from their factories. Calls may come from other threads, and proxy
 * handlers can be moved to the main thread. The last test covers JavaValue alone, whose kinds
 * decide how arguments are matched and converted.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>

#include "platform/android/JavaClass.h"
#include "platform/android/JavaProxy.h"
#include "platform/android/JavaRegistry.h"
#include "platform/android/StandInClass.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Reset.h"
#include "tests/support/WorldFixture.h"

namespace {

using android::JavaArgs;
using android::JavaClass;
using android::JavaInstance;
using android::JavaObject;
using android::JavaProxy;
using android::JavaRegistry;
using android::JavaValue;
using android::StandInClass;
using engine::LogLevel;

constexpr const char* COUNTER = "com.example.Counter";

// A small plug-in: static add(int, int), static field VERSION, a counter object with increment() and a
// "label" field, and a static method that calls a listener back.
std::shared_ptr<StandInClass> MakeCounterClass() {
    // A new class is built on each call, so a VERSION changed by one test is back at 3 for the
    // next.
    auto cls = std::make_shared<StandInClass>(COUNTER);
    // at() throws when an argument is missing, where plain indexing would read past the end.
    cls->AddStatic("add", [](const JavaArgs& a) { return JavaValue(a.at(0).AsInt() + a.at(1).AsInt()); });
    cls->AddStaticField("VERSION", JavaValue(3));
    cls->AddStatic("explode", [](const JavaArgs&) -> JavaValue { throw std::runtime_error("boom"); });
    // The first argument is the listener and the second becomes the only argument of its onEvent.
    // What the listener returns is also what notify returns.
    cls->AddStatic("notify", [](const JavaArgs& a) { return a.at(0).AsObject().Call("onEvent", {a.at(1)}); });
    cls->SetConstructor([](const JavaArgs& a) -> std::shared_ptr<JavaInstance> {
        // Returning null means that no constructor fits, which the caller sees as a null object
        // and a "constructor not found" error. Anything but exactly one int ends here.
        if (a.size() != 1 || a[0].GetKind() != JavaValue::Kind::Int) return nullptr;
        auto obj = std::make_shared<JavaInstance>(COUNTER);
        // The method outlives this constructor call, so the count lives on the heap and is owned
        // by the lambda that captures it. Copies of the lambda share the same number.
        auto count = std::make_shared<int>(a[0].AsInt());
        obj->AddMethod("increment", [count](const JavaArgs&) { return JavaValue(++*count); });
        obj->AddField("label", JavaValue("start"));
        return obj;
    });
    return cls;
}

class JavaBridgeTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        // The base set-up must come first: a world reset after the registration would drop the
        // counter class again.
        WorldFixture::SetUp();
        JavaRegistry::Register(MakeCounterClass());
    }
};

TEST_F(JavaBridgeTest, StaticCallsFieldsAndInstancesReachTheStandIn) {
    JavaClass cls(COUNTER);
    EXPECT_TRUE(cls.Available());
    EXPECT_EQ(cls.CallStatic("add", {2, 40}).AsInt(), 42);
    EXPECT_EQ(cls.GetStatic("VERSION").AsInt(), 3);
    EXPECT_TRUE(cls.SetStatic("VERSION", 4));
    EXPECT_EQ(cls.GetStatic("VERSION").AsInt(), 4);

    JavaObject counter = cls.New({10});
    ASSERT_FALSE(counter.IsNull());
    EXPECT_EQ(counter.ClassName(), COUNTER);
    // The constructor was given 10 and increment adds before it returns, so the calls give 11 and
    // then 12. The copy below continues at 13, because both references lead to the same count.
    EXPECT_EQ(counter.Call("increment").AsInt(), 11);
    EXPECT_EQ(counter.Call("increment").AsInt(), 12);
    EXPECT_EQ(counter.Get("label").AsText(), "start");
    EXPECT_TRUE(counter.Set("label", "moved"));
    EXPECT_EQ(counter.Get("label").AsText(), "moved");

    // A copy is its own reference: disposing one leaves the other working.
    JavaObject copy = counter;
    counter.Dispose();
    EXPECT_TRUE(counter.IsNull());
    EXPECT_EQ(copy.Call("increment").AsInt(), 13);
    EXPECT_FALSE(LogLines().Contains("Java", LogLevel::Error));
}

TEST_F(JavaBridgeTest, MissingClassesMembersAndNullObjectsLogAndAnswerNone) {
    // The call is stored as a function so that it runs after the log has been cleared for its row.
    // The error text only has to be contained in the logged line.
    struct Case {
        const char* name;
        std::function<JavaValue()> call;
        const char* error;
    };
    // Constructor rows wrap the result in a JavaValue, where a null object turns into none, so one
    // IsNone check serves every row. The signature in a message comes from the kinds of the
    // arguments: {1, "a"} is reported as (int, String). Rows that first make a counter with
    // New({1}) rely on that step logging nothing, since exactly one error line is allowed.
    const std::vector<Case> cases = {
        {"unknown class static", [] { return JavaClass("com.example.Nope").CallStatic("run", {1}); },
         "Java class not found: com.example.Nope"},
        {"unknown class field", [] { return JavaClass("com.example.Nope").GetStatic("X"); },
         "Java class not found: com.example.Nope"},
        {"unknown class constructor", [] { return JavaValue(JavaClass("com.example.Nope").New()); },
         "Java class not found: com.example.Nope"},
        {"unknown static method",
         [] {
             return JavaClass(COUNTER).CallStatic("subtract", {1, "a"});
         },
         "Java method not found: com.example.Counter.subtract(int, String)"},
        {"unknown static field", [] { return JavaClass(COUNTER).GetStatic("NAME"); },
         "Java field not found: com.example.Counter.NAME"},
        {"no matching constructor", [] { return JavaValue(JavaClass(COUNTER).New({"ten"})); },
         "Java constructor not found: com.example.Counter(String)"},
        {"unknown instance method", [] { return JavaClass(COUNTER).New({1}).Call("reset"); },
         "Java method not found: com.example.Counter.reset()"},
        {"unknown instance field", [] { return JavaClass(COUNTER).New({1}).Get("size"); },
         "Java field not found: com.example.Counter.size"},
        {"null object", [] { return JavaObject().Call("increment"); }, "on a null object"},
        {"stand-in throws", [] { return JavaClass(COUNTER).CallStatic("explode"); },
         "Java exception in com.example.Counter.explode: boom"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogLines().Clear();
        EXPECT_TRUE(c.call().IsNone());
        EXPECT_TRUE(LogLines().Contains(c.error, LogLevel::Error)) << "expected error: " << c.error;
        size_t errors = 0;
        // The comparison adds 0 or 1, so this counts the error lines and ignores lines of other
        // levels.
        for (auto& e : LogLines().Entries()) errors += e.level == LogLevel::Error;
        EXPECT_EQ(errors, 1u) << "one line per failed call";
    }
    EXPECT_FALSE(JavaClass("com.example.Nope").Available());
    // Setting an unknown field reports false; it does not create the field.
    EXPECT_FALSE(JavaClass(COUNTER).New({1}).Set("size", 3));
}

TEST_F(JavaBridgeTest, ResetDropsRegisteredClassesAndRemakesDefaults) {
    // The first activity is held across the reset, so the later comparison is between two objects
    // that both still exist.
    auto activity1 = JavaClass("com.keyrun.engine.Player").GetStatic("currentActivity").AsObject();
    ASSERT_FALSE(activity1.IsNull());
    engine::ResetWorld();
    EXPECT_FALSE(JavaClass(COUNTER).Available());
    auto activity2 = JavaClass("com.keyrun.engine.Player").GetStatic("currentActivity").AsObject();
    ASSERT_FALSE(activity2.IsNull());
    EXPECT_FALSE(activity1.SameObject(activity2)) << "each world has its own stand-ins";
    // Within one world, repeated reads of the field give the same activity.
    EXPECT_TRUE(
        activity2.SameObject(JavaClass("com.keyrun.engine.Player").GetStatic("currentActivity").AsObject()));
}

TEST_F(JavaBridgeTest, DefaultStandInsAddedByOtherModulesAppearInEveryWorld) {
    // A factory is registered rather than a finished class, so that each world can build its own
    // and a value written in one does not carry over.
    JavaRegistry::RegisterDefault("com.example.Default", [] {
        auto cls = std::make_shared<StandInClass>("com.example.Default");
        cls->AddStaticField("calls", JavaValue(0));
        return cls;
    });
    // This one handle is used through the reset, the replacement and the removal below, and sees
    // each change, so it must not be tied to the class that was registered when it was made.
    JavaClass cls("com.example.Default");
    ASSERT_TRUE(cls.Available()) << "joins the current world at once";
    cls.SetStatic("calls", 5);
    engine::ResetWorld();
    EXPECT_EQ(cls.GetStatic("calls").AsInt(), 0) << "made afresh for the next world";
    // A test may replace a default for its own world.
    auto mine = std::make_shared<StandInClass>("com.example.Default");
    mine->AddStaticField("calls", JavaValue(99));
    // Registering a name that is already taken replaces the earlier class.
    JavaRegistry::Register(mine);
    EXPECT_EQ(cls.GetStatic("calls").AsInt(), 99);
    // Removing the replacement does not bring the default back in this world; the name is simply
    // gone.
    JavaRegistry::Unregister("com.example.Default");
    EXPECT_FALSE(cls.Available());
}

TEST_F(JavaBridgeTest, ProxiesAnswerJavaCallsByMethodName) {
    auto listener = std::make_shared<JavaProxy>("com.example.Listener");
    std::vector<std::string> heard;
    // The true returned here travels back through notify to the caller, which shows that the
    // result passes the whole way in both directions.
    listener->On("onEvent", [&](const JavaArgs& a) {
        heard.push_back(a.at(0).AsText());
        return JavaValue(true);
    });
    // The plug-in calls the listener it was given.
    EXPECT_TRUE(JavaClass(COUNTER).CallStatic("notify", {listener, "ping"}).AsBool());
    EXPECT_EQ(heard, std::vector<std::string>{"ping"});

    // toString and equals are answered although no handler was set for them. Equality means the
    // same proxy, so a second proxy for the same interface is not equal.
    JavaObject asJava(listener);
    EXPECT_EQ(asJava.Call("toString").AsText(), "<proxy com.example.Listener>");
    EXPECT_TRUE(asJava.Call("equals", {asJava}).AsBool());
    EXPECT_FALSE(
        asJava.Call("equals", {JavaObject(std::make_shared<JavaProxy>("com.example.Listener"))}).AsBool());
    EXPECT_TRUE(asJava.Call("onOther").IsNone());
    EXPECT_TRUE(
        LogLines().Contains("Java method not found: com.example.Listener.onOther()", LogLevel::Error));
}

TEST_F(JavaBridgeTest, MainThreadProxyHandlersRunOnTheMainThreadNextFrame) {
    auto listener = std::make_shared<JavaProxy>("com.example.Listener");
    std::vector<std::thread::id> ranOn;
    std::vector<std::string> texts;
    // The handler fills two vectors without a lock, which works because it runs on the main
    // thread, the one that reads them.
    listener->OnMainThread("OnAccept", [&](const JavaArgs& a) {
        ranOn.push_back(std::this_thread::get_id());
        texts.push_back(a.empty() ? "" : a[0].AsText());
    });
    JavaObject held(listener);
    // The thread gets its own reference by value. Joining before the check matters: the call has
    // certainly finished by then, so the empty list proves that the handler was put off, not that
    // the thread was slow.
    std::thread java([held] { held.Call("OnAccept", {"from java"}); });
    java.join();
    EXPECT_TRUE(ranOn.empty()) << "nothing runs on the calling thread";
    RunFrames(1);
    // Stops the test here if nothing arrived, since the lines below index the first element.
    ASSERT_EQ(ranOn.size(), 1u);
    EXPECT_EQ(ranOn[0], std::this_thread::get_id());
    EXPECT_EQ(texts[0], "from java");
}

TEST_F(JavaBridgeTest, ConcurrentCallsFromManyThreadsAreSafe) {
    // Eight threads each make 200 static calls and 200 field reads, 3200 in all, against one class
    // and one object. Results are not compared; the check is that no call among them logs an
    // error.
    auto obj = JavaClass(COUNTER).New({0});
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([obj] {
            for (int i = 0; i < 200; ++i) JavaClass(COUNTER).CallStatic("add", {i, 1});
            for (int i = 0; i < 200; ++i) obj.Get("label");
        });
    for (auto& t : threads) t.join();
    EXPECT_FALSE(LogLines().Contains("Java", LogLevel::Error));
}

// A plain TEST is enough because values are made and converted without any world or registered
// class.
TEST(JavaValueTest, KindsAndConversions) {
    EXPECT_EQ(JavaValue().GetKind(), JavaValue::Kind::None);
    EXPECT_EQ(JavaValue(true).GetKind(), JavaValue::Kind::Bool);
    EXPECT_EQ(JavaValue(7).GetKind(), JavaValue::Kind::Int);
    EXPECT_EQ(JavaValue(7L).GetKind(), JavaValue::Kind::Long);
    // int64_t is long on some platforms and long long on others; either way it has to become
    // Java's 64-bit long.
    EXPECT_EQ(JavaValue(int64_t{7}).GetKind(), JavaValue::Kind::Long);
    EXPECT_EQ(JavaValue(1.5f).GetKind(), JavaValue::Kind::Float);
    EXPECT_EQ(JavaValue(1.5).GetKind(), JavaValue::Kind::Double);
    // In C++ a pointer turns into bool more readily than into std::string, so a literal has to be
    // accepted as text explicitly or it would become true.
    EXPECT_EQ(JavaValue("x").GetKind(), JavaValue::Kind::Text) << "a literal is a String, not a boolean";
    EXPECT_EQ(JavaValue(static_cast<const char*>(nullptr)).GetKind(), JavaValue::Kind::None);
    EXPECT_EQ(JavaValue(JavaObject()).GetKind(), JavaValue::Kind::None) << "a null object is null";

    EXPECT_EQ(JavaValue(7).AsDouble(), 7.0);
    EXPECT_EQ(JavaValue(2.9).AsInt(), 2) << "narrowing truncates";
    // NaN has no integer value and gives 0, while numbers out of range stop at the nearest limit,
    // so 1e20 becomes 2147483647. A bare C++ cast would be undefined for both.
    EXPECT_EQ(JavaValue(std::nan("")).AsInt(), 0);
    EXPECT_EQ(JavaValue(1e20).AsInt(), std::numeric_limits<int32_t>::max()) << "saturates";
    EXPECT_EQ(JavaValue(-1e30).AsLong(), std::numeric_limits<int64_t>::min());
    // A conversion from the wrong kind gives back the caller's fallback: the text "12" is not
    // parsed, so AsInt(-1) is -1, and the number 5 is not printed, so AsText("none") is "none".
    EXPECT_EQ(JavaValue("12").AsInt(-1), -1) << "text is not a number";
    EXPECT_EQ(JavaValue(1).AsBool(true), true) << "an int is not a boolean";
    EXPECT_EQ(JavaValue(5).AsText("none"), "none");
    EXPECT_TRUE(JavaValue("x").AsObject().IsNull());

    EXPECT_EQ(JavaValue("a"), JavaValue(std::string("a")));
    EXPECT_NE(JavaValue(1), JavaValue(1L)) << "int and long are different kinds";
    EXPECT_EQ(android::JavaSignature({1, "s", JavaValue(), 2.0, true}),
              "(int, String, null, double, boolean)");
    EXPECT_EQ(JavaValue("s").ToString(), "\"s\"");
    // The suffix tells a long from an int in recorded calls and messages, as the two compare
    // unequal.
    EXPECT_EQ(JavaValue(5L).ToString(), "5L");
}

}  // namespace
