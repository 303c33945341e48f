/*
 * Checks the life of the one root object and the shared services around it: events, preferences,
 * the log facade, the service locator, the platform bridge and the settings. The root is made by
 * the startup method and then driven by running frames, because its services and the ready event
 * come only as frames pass. Much of this state is static, so the fixture installs new settings
 * before each test, and the first-launch test resets the world to act as a later run. The settings
 * tests clear the fixture's object first, which makes the next access load from the asset or the
 * override file.
 */
#include "framework/GlobalContext.h"

#include <gtest/gtest.h>

#include <fstream>

#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/PlatformHelper.h"
#include "framework/ServiceLocator.h"
#include "framework/VtDebug.h"
#include "framework/ads/AdsHelper.h"
#include "framework/telemetry/VtLogsHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "platform/engine/Reset.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/StartupHooks.h"
#include "tests/support/WorldFixture.h"

using Vantor::GlobalContext;

namespace {

class GlobalContextTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        auto env = std::make_shared<Vantor::EnvironmentVariables>();
        GlobalContext::SetEnvironment(env);
        env_ = env.get();
    }
    // Borrowed: SetUp gives its shared_ptr to GlobalContext and keeps only this pointer, so that a
    // test can change flags of the settings in use. Don't use it after SetEnvironment has been
    // given something else, since the object may be gone.
    Vantor::EnvironmentVariables* env_ = nullptr;
};

}  // namespace

TEST_F(GlobalContextTest, TheHookMakesOneRootThatSurvivesAndPostsReadyOnce) {
    engine::SceneManager::Register("First", [] { engine::GameObject::Create("first root"); });
    engine::SceneManager::Register("Second", [] { engine::GameObject::Create("second root"); });
    engine::SceneManager::LoadScene("First");
    int ready = 0;
    // Registered before the hooks run, so that a ready event posted too early would be counted as
    // well.
    Vantor::EventCenter::RegisterEvent<Vantor::OnGlobalContextReadyEvent>([&] { ++ready; });
    GlobalContext::RegisterStartupHook();
    engine::StartupHooks::RunAll();
    auto* root = GlobalContext::Instance();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetGameObject().Name(), "Global Context");
    ASSERT_NE(root->ReceiverAnchor(), nullptr);
    EXPECT_EQ(root->ReceiverAnchor()->Parent(), &root->GetGameObject());
    // The download has started although no frame has run yet. The same count at the end of the
    // test shows that a scene load doesn't start another.
    EXPECT_EQ(GlobalContext::Flight().DownloadsStarted(), 1);
    EXPECT_EQ(engine::Application::SleepTimeout(), engine::Application::NEVER_SLEEP);
    // A Ref turns false once its object is destroyed, as firstRoot does below. A plain pointer
    // couldn't show whether the root survived the load.
    engine::Ref<GlobalContext> alive(root);
    engine::Ref<engine::GameObject> receiver(root->ReceiverAnchor());

    RunFrames(1);  // first frame: services are made, and the ready task waits on the root
    EXPECT_TRUE(Vantor::AdsHelper::Exists());
    EXPECT_TRUE(Vantor::VtLogsHelper::Instance()->initialized);
    EXPECT_EQ(ready, 0);

    // A scene load replaces the first scene's objects; the root, its receiver and its tasks stay.
    engine::Ref<engine::GameObject> firstRoot(engine::GameObject::Find("first root"));
    // Fatal, because the check after the load would pass for an object that was never found.
    ASSERT_TRUE(firstRoot);
    engine::SceneManager::LoadScene("Second");
    EXPECT_FALSE(firstRoot);
    EXPECT_NE(engine::GameObject::Find("second root"), nullptr);
    EXPECT_TRUE(alive);
    EXPECT_TRUE(receiver);
    EXPECT_EQ(GlobalContext::Instance(), root);
    EXPECT_EQ(root->ReceiverAnchor(), receiver.Get());
    RunFrames(5);
    EXPECT_EQ(ready, 1) << "the ready task survived the load";
    EXPECT_EQ(GlobalContext::Flight().DownloadsStarted(), 1);
}

// The second root is added as a component, past the startup method, so the component itself has to
// notice the first one. One frame is enough for it to go, and neither the instance, the download
// count nor the receiver count changes.
TEST_F(GlobalContextTest, ASecondRootDestroysItselfAndStartsNothing) {
    GlobalContext::OnBeforeSceneLoadRuntimeMethod();
    auto* first = GlobalContext::Instance();
    auto& second = engine::GameObject::Create("Global Context").AddComponent<GlobalContext>();
    engine::Ref<GlobalContext> secondRef(second);
    RunFrames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(GlobalContext::Instance(), first);
    EXPECT_EQ(GlobalContext::Flight().DownloadsStarted(), 1);
    int receivers = 0;
    // Counts over the whole world by name, so a receiver made by the second root would give 2
    // wherever it was attached.
    for (auto* o : engine::World::Get().Objects()) receivers += o->Name() == "QuillframeReceiver";
    EXPECT_EQ(receivers, 1);
}

TEST_F(GlobalContextTest, PauseAndResumePostTheirEvent) {
    GlobalContext::OnBeforeSceneLoadRuntimeMethod();
    std::vector<bool> seen;
    Vantor::EventCenter::RegisterEvent<Vantor::OnApplicationPauseEvent>(
        [&](Vantor::OnApplicationPauseEvent& e) { seen.push_back(e.isPaused); });
    // No frame runs between these calls and the check, so the event has to reach its listeners
    // inside SetPaused, once for each change.
    engine::Engine::SetPaused(true);
    engine::Engine::SetPaused(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// The first question already stores the key, yet the second still answers true. The answer is
// therefore kept for the run and not worked out again from the preference.
TEST_F(GlobalContextTest, FirstLaunchHoldsForTheWholeFirstRunOnly) {
    EXPECT_TRUE(GlobalContext::IsFirstLaunch());
    EXPECT_TRUE(engine::Prefs::HasKey("Vantor_Logging_IS_FIRST_LAUNCH"));
    EXPECT_TRUE(GlobalContext::IsFirstLaunch());
    engine::Prefs::Save();
    // A later run: statics start again, the preference stays.
    engine::ResetWorld();
    // The data path is set again before anything is asked, so that the new run works in the same
    // directory as the one before.
    engine::Paths::SetPersistentDataPath(DataDir());
    EXPECT_FALSE(GlobalContext::IsFirstLaunch());
    // Clearing the preferences makes the next run a first run.
    engine::Prefs::DeleteAll();
    engine::Prefs::Save();
    engine::ResetWorld();
    engine::Paths::SetPersistentDataPath(DataDir());
    EXPECT_TRUE(GlobalContext::IsFirstLaunch());
}

TEST_F(GlobalContextTest, LogFacadeLinesByBuildKind) {
    struct Case {
        bool debugBuild;
        bool debugLog;
        std::vector<std::string> expected;
    };
    // Without isDebugBuild only LogError speaks: LogErrorFormat is silent there, and debugLog
    // alone changes nothing. With it the Log, warning and format calls appear, and the Debug calls
    // need both flags. A null text is logged as "null" by LogError but as an empty text by Debug.
    const std::vector<Case> cases = {
        {false, true, {"T> plain error", "T> null"}},
        {true, false, {"T> plain error", "T> null", "T> info 1", "T> warn", "T> formatted 7", "T> err 2"}},
        {true, true,
         {"T> plain error", "T> null", "T> info 1", "T> warn", "T> formatted 7", "T> err 2",
          "T> dbg, #### frame = ", "T> , #### frame = ", "T> dbg 3, #### frame = "}},
    };
    // The engine's own debug state stays on throughout, so only the two settings flags differ
    // between the cases.
    engine::Application::SetDebugBuildOverride(true);
    for (const auto& c : cases) {
        env_->isDebugBuild = c.debugBuild;
        env_->debugLog = c.debugLog;
        LogLines().Clear();
        Vantor::VtDebug::LogError("T", "plain error");
        Vantor::VtDebug::LogError("T", static_cast<const char*>(nullptr));
        Vantor::VtDebug::Log("T", std::string("info 1"));
        Vantor::VtDebug::LogWarning("T", "warn");
        Vantor::VtDebug::LogFormat("T", "formatted {0}", 7);
        Vantor::VtDebug::LogErrorFormat("T", "err {0}", 2);
        Vantor::VtDebug::Debug("T", "dbg");
        Vantor::VtDebug::Debug("T", static_cast<const char*>(nullptr));
        Vantor::VtDebug::DebugFormat("T", "dbg {0}", 3);
        auto entries = LogLines().Entries();
        // Fatal, because the loop below uses the index of the entries to read c.expected and would
        // run past its end if there were more entries.
        ASSERT_EQ(entries.size(), c.expected.size()) << "debugBuild=" << c.debugBuild << " debugLog=" << c.debugLog;
        for (size_t i = 0; i < entries.size(); ++i) {
            // rfind with position 0 tests for a prefix. The Debug lines end in a varying part
            // after "frame = ", so they can't be compared whole.
            EXPECT_EQ(entries[i].message.rfind(c.expected[i], 0), 0u) << entries[i].message;
            if (entries[i].message.find("#### frame") != std::string::npos) {
                EXPECT_EQ(entries[i].level, engine::LogLevel::Warning);
                EXPECT_EQ(entries[i].message.back(), 's');
            }
        }
    }
}

TEST_F(GlobalContextTest, ServiceLocatorAnswersByRegisteredType) {
    struct A {};
    struct B {};
    A a;
    // Returned only when nothing is registered. It lets the test tell a missing entry (&fallback)
    // from an entry that gives no usable service (nullptr).
    A fallback;
    auto& locator = Vantor::ServiceLocator::Default();
    EXPECT_EQ(locator.GetService<A>(&fallback), &fallback);
    locator.RegisterService<A>(&a);
    EXPECT_EQ(locator.GetService<A>(&fallback), &a);
    B b;
    locator.RegisterServiceAs<A>(&b);
    EXPECT_EQ(locator.GetService<A>(&fallback), nullptr) << "another type gives none, not the default";
    // A null registration depends on what is there: over an entry it removes it, so the fallback
    // comes back, while on an empty slot it stores a null that hides the fallback. The same call
    // twice therefore gives two different answers.
    locator.RegisterService<A>(static_cast<A*>(nullptr));
    EXPECT_EQ(locator.GetService<A>(&fallback), &fallback) << "none removes the entry";
    locator.RegisterService<A>(static_cast<A*>(nullptr));
    EXPECT_EQ(locator.GetService<A>(&fallback), nullptr) << "none stored when nothing was there";
}

TEST_F(GlobalContextTest, PlatformHelperRefusesNone) {
    struct Bridge : Vantor::IPlatform {
        void GetHash(const std::string&, const std::string&, std::string& r) override { r = "h"; }
    };
    auto bridge = std::make_shared<Bridge>();
    Vantor::PlatformHelper::Instance()->SetPlatformBridge(bridge);
    // The null is refused with an error and the earlier bridge stays in place, so callers don't
    // lose a working one.
    Vantor::PlatformHelper::Instance()->SetPlatformBridge(nullptr);
    EXPECT_EQ(Vantor::PlatformHelper::Instance()->PlatformBridge(), bridge.get());
    EXPECT_TRUE(LogLines().Contains("Platform> Null platform", engine::LogLevel::Error));
}

TEST_F(GlobalContextTest, SettingsComeFromTheShippedAssetOrTheOverrideFile) {
    GlobalContext::SetEnvironment(nullptr);
    auto shipped = Vantor::EnvironmentVariables::Load();
    ASSERT_NE(shipped, nullptr);
    EXPECT_EQ(shipped->Android().appName, "Keyrun");
    EXPECT_EQ(LogLines().Count("shipped development settings"), 1u);
    EXPECT_TRUE(LogLines().Contains("KEYRUN_SETTINGS", engine::LogLevel::Warning));
    std::string path = DataDir() + "/settings.json";
    {
        // The inner scope closes the stream, which writes the text out before Load reads the file.
        std::ofstream out(path);
        out << R"({"isDebugBuild": false, "android": {"appName": "Override", "publicKey": "pk"}, "unknown": 1})";
    }
    setenv("KEYRUN_SETTINGS", path.c_str(), 1);
    auto over = Vantor::EnvironmentVariables::Load();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(LogLines().Count("shipped development settings"), 1u) << "real settings say nothing of it";
    EXPECT_EQ(over->Android().appName, "Override");
    EXPECT_FALSE(over->isDebugBuild);
    EXPECT_TRUE(over->encryptSaveData) << "missing members keep their defaults";
    {
        std::ofstream out(path);
        out << "{ damaged";
    }
    // A damaged override gives null and doesn't fall back to the shipped asset, so a wrong file
    // can't pass unnoticed as development settings.
    EXPECT_EQ(Vantor::EnvironmentVariables::Load(), nullptr);
    EXPECT_TRUE(LogLines().Contains("KEYRUN_SETTINGS", engine::LogLevel::Error));
    // The variable belongs to the whole process, and tests that run later in it would read this
    // file too.
    unsetenv("KEYRUN_SETTINGS");
}

TEST_F(GlobalContextTest, UnreadableSettingsAreReadOnceWithOneErrorAndKeepNothingInTheClear) {
    std::string path = DataDir() + "/settings.json";
    {
        std::ofstream out(path);
        out << "{ damaged";
    }
    setenv("KEYRUN_SETTINGS", path.c_str(), 1);
    GlobalContext::SetEnvironment(nullptr);
    // Asking triggers the one attempt to read. Its failure is remembered until
    // SetEnvironment(nullptr) clears it, which is why the repaired file below goes unnoticed at
    // first.
    EXPECT_FALSE(GlobalContext::HasEnvironment());
    // Environment() still returns a settings object after the failed read. These 72 accesses must
    // not reopen the file or add to the single error line.
    for (int i = 0; i < 36; ++i) {
        EXPECT_TRUE(GlobalContext::Environment().stringCipherKey.empty());
        EXPECT_TRUE(GlobalContext::Environment().webServiceUrl.empty());
    }
    EXPECT_FALSE(GlobalContext::HasEnvironment());
    EXPECT_EQ(LogLines().Count("KEYRUN_SETTINGS can't be read"), 1u) << "read once, one error line";
    {
        std::ofstream out(path);
        out << R"({"android": {"appName": "Fixed"}})";
    }
    EXPECT_FALSE(GlobalContext::HasEnvironment()) << "not read again within the run";
    GlobalContext::SetEnvironment(nullptr);
    EXPECT_TRUE(GlobalContext::HasEnvironment()) << "cleared settings are read again";
    EXPECT_EQ(GlobalContext::Environment().Android().appName, "Fixed");
    unsetenv("KEYRUN_SETTINGS");
}
