/*
 * Exercises a fake that records Java calls while it is active and can answer them in place of the
 * registered classes. Each test creates the fake first, programs it, makes calls through the
 * ordinary JavaClass and JavaObject, and then inspects the recorded calls. A programmed answer is
 * used first, then a registered desktop class, and a member of a fake class with neither gives
 * none. The fake stops acting when it is destroyed or when the world is reset, whichever comes
 * first.
 */
#include <gtest/gtest.h>

#include "platform/android/FakeJava.h"
#include "platform/android/JavaClass.h"
#include "platform/android/JavaProxy.h"
#include "platform/android/JavaRegistry.h"
#include "platform/engine/Reset.h"
#include "tests/support/WorldFixture.h"

namespace {

using android::FakeJava;
using android::JavaArgs;
using android::JavaCall;
using android::JavaClass;
using android::JavaObject;
using android::JavaValue;
using engine::LogLevel;

constexpr const char* PLUGIN = "com.example.FakePlugin";
constexpr const char* LOCALE = "java.util.Locale";

class FakeJavaTest : public testsupport::WorldFixture {};

// Turning the calls into text lets one comparison cover their content and their order, and makes a
// mismatch readable.
std::vector<std::string> Texts(const std::vector<JavaCall>& calls) {
    std::vector<std::string> out;
    for (auto& c : calls) out.push_back(c.ToString());
    return out;
}

TEST_F(FakeJavaTest, RecordsEveryKindOfCallInOrder) {
    FakeJava fake;
    fake.AddClass(PLUGIN);
    JavaClass plugin(PLUGIN);
    ASSERT_TRUE(plugin.Available()) << "a class the fake knows is there";
    plugin.CallStatic("tagEvent", {"Game_Start", "{\"a\":\"1\"}"});
    plugin.CallStatic("setPrivacyOptedOut", {true});
    // The constructor, the field write and the instance call are each recorded; in the texts
    // below, angle brackets around the class name mark an instance, and a bare name marks the
    // class itself.
    auto data = JavaClass(PLUGIN).New();
    ASSERT_FALSE(data.IsNull()) << "a fake class makes fake objects";
    data.Set("title", "Hello");
    data.Call("show", {3});
    // This class was never added to the fake, yet its call is recorded along with the others.
    JavaClass(LOCALE).CallStatic("getDefault");  // a stand-in class: recorded too

    // Strings appear in quotes with their inner quotes left unescaped, while numbers and booleans
    // appear bare.
    EXPECT_EQ(Texts(fake.Calls()), (std::vector<std::string>{
                                       PLUGIN + std::string(".tagEvent(\"Game_Start\", \"{\"a\":\"1\"}\")"),
                                       PLUGIN + std::string(".setPrivacyOptedOut(true)"),
                                       "new " + std::string(PLUGIN) + "()",
                                       "<" + std::string(PLUGIN) + ">.title = \"Hello\"",
                                       "<" + std::string(PLUGIN) + ">.show(3)",
                                       "java.util.Locale.getDefault()",
                                   }));
    auto tags = fake.CallsTo(PLUGIN, "tagEvent");
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].kind, JavaCall::Kind::Static);
    EXPECT_EQ(tags[0].args, (JavaArgs{"Game_Start", "{\"a\":\"1\"}"}));
    // Two static calls, the constructor, the field write and the instance call make five; the
    // Locale call counts under its own class.
    EXPECT_EQ(fake.Count(PLUGIN), 5u);
    EXPECT_FALSE(LogLines().Contains("Java", LogLevel::Error))
        << "unanswered calls of a fake class are silent";
    fake.Clear();
    EXPECT_TRUE(fake.Calls().empty());
}

TEST_F(FakeJavaTest, ProgrammedAnswersWinOverStandIns) {
    FakeJava fake;
    int asked = 0;
    // No AddClass comes before this: programming an answer is enough to make the class callable.
    fake.Answer(PLUGIN, "isReady", JavaValue(true));
    fake.Answer(PLUGIN, "echo", [&](const JavaArgs& a) {
        ++asked;
        return a.at(0);
    });
    // The object is made before the answer that returns it, so that SameObject can later prove
    // that the very same one came back.
    auto locale = fake.NewObject(LOCALE);
    fake.Answer(LOCALE, "getDefault", JavaValue(locale));
    fake.Answer(LOCALE, "getLanguage", JavaValue("fil"));

    EXPECT_TRUE(JavaClass(PLUGIN).CallStatic("isReady").AsBool());
    EXPECT_EQ(JavaClass(PLUGIN).CallStatic("echo", {"x"}).AsText(), "x");
    EXPECT_EQ(asked, 1);
    auto def = JavaClass(LOCALE).CallStatic("getDefault").AsObject();
    EXPECT_TRUE(def.SameObject(locale));
    EXPECT_EQ(def.Call("getLanguage").AsText(), "fil");

    // Unanswered members of a stand-in class go to the stand-in: a real Locale answers.
    auto real = JavaClass(LOCALE).New({"de", "DE"});
    // toString has no programmed answer, so the German locale answers for itself, while
    // getLanguage on the same object is intercepted.
    EXPECT_EQ(real.Call("toString").AsText(), "de_DE");
    EXPECT_EQ(real.Call("getLanguage").AsText(), "fil") << "answers are per class, instance calls included";
}

TEST_F(FakeJavaTest, RecordsProxyCallbacksAndAnswerFailuresAreContained) {
    FakeJava fake;
    // Plays the plug-in: it ignores the first argument, takes the listener from index 1 and calls
    // it before returning, so the callback has already run when CallStatic returns.
    fake.Answer(PLUGIN, "showAlertView", [](const JavaArgs& a) {
        a.at(1).AsObject().Call("OnAccept");
        return JavaValue();
    });
    // The lambda's return type is written out because its body only throws and would otherwise be
    // deduced as void.
    fake.Answer(PLUGIN, "broken",
                [](const JavaArgs&) -> JavaValue { throw std::runtime_error("bad answer"); });
    auto listener =
        std::make_shared<android::JavaProxy>("com.vantor.quillframe.alertview.AlertViewPluginListener");
    int accepted = 0;
    listener->On("OnAccept", [&](const JavaArgs&) {
        ++accepted;
        return JavaValue();
    });
    JavaClass(PLUGIN).CallStatic("showAlertView", {JavaValue(), listener});
    EXPECT_EQ(accepted, 1);
    // Callbacks into a proxy are recorded under the interface name the proxy was made with, not
    // under the plug-in that called it.
    EXPECT_EQ(fake.Count("com.vantor.quillframe.alertview.AlertViewPluginListener", "OnAccept"), 1u);
    // The exception does not reach the caller; it becomes a none result and an error line with its
    // message.
    EXPECT_TRUE(JavaClass(PLUGIN).CallStatic("broken").IsNone());
    EXPECT_TRUE(LogLines().Contains("bad answer", LogLevel::Error));
}

TEST_F(FakeJavaTest, UnknownClassesStillFailAndTheFakeEndsWithItsScopeOrTheWorld) {
    {
        FakeJava fake;
        EXPECT_TRUE(JavaClass("com.example.Unknown").CallStatic("x").IsNone());
        EXPECT_TRUE(LogLines().Contains("Java class not found: com.example.Unknown", LogLevel::Error));
        // The call is recorded even though it failed, so a test can still see that it was
        // attempted.
        EXPECT_EQ(fake.Count("com.example.Unknown", "x"), 1u);
        fake.AddClass(PLUGIN);
        EXPECT_TRUE(JavaClass(PLUGIN).Available());
    }
    EXPECT_FALSE(JavaClass(PLUGIN).Available()) << "a fake ends with its scope";

    // This fake stays in scope to the end of the test, so only the reset can be what ends it.
    FakeJava outer;
    outer.AddClass(PLUGIN);
    engine::ResetWorld();
    EXPECT_FALSE(JavaClass(PLUGIN).Available()) << "ResetWorld ends the fake";
    // Shows that recording has stopped too, not just the answers for PLUGIN.
    JavaClass(LOCALE).CallStatic("getDefault");
    EXPECT_TRUE(outer.Calls().empty());
}

}  // namespace
