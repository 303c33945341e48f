/*
 * Checks how SceneManager swaps, stacks and removes scenes, and how Engine passes startup, pause,
 * focus and quit on to hooks and components. The fixture registers three scenes, each with a
 * builder that creates one root object, so looking up that root by name shows whether its scene is
 * loaded. Outside a frame a load takes effect before the call returns; inside a component's Update
 * it waits for the end of the frame.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/StartupHooks.h"
#include "tests/support/WorldFixture.h"

using engine::GameObject;
using engine::SceneManager;

class SceneTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        SceneManager::Register("Menu", [] { GameObject::Create("menu root"); });
        SceneManager::Register("Play", [] { GameObject::Create("play root"); });
        SceneManager::Register("Overlay", [] { GameObject::Create("overlay root"); });
    }
};

TEST_F(SceneTest, SingleLoadReplacesTheSceneButKeepsSurvivors) {
    SceneManager::LoadScene("Menu");
    auto& keep = GameObject::Create("global");
    GameObject::Create("child of global", &keep);
    GameObject::DontDestroyOnLoad(keep);
    // The Ref turns false once its object is destroyed, where a plain pointer would dangle.
    // Asserting it before the load makes sure that the later false means destroyed and not never
    // found.
    engine::Ref<GameObject> menu(GameObject::Find("menu root"));
    ASSERT_TRUE(menu);
    SceneManager::LoadScene("Play");
    EXPECT_FALSE(menu);
    EXPECT_NE(GameObject::Find("play root"), nullptr);
    EXPECT_NE(GameObject::Find("global"), nullptr);
    // The child was never marked itself; it survives because its parent was.
    EXPECT_NE(GameObject::Find("child of global"), nullptr);
    EXPECT_EQ(SceneManager::ActiveScene(), "Play");
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveSceneAndUnloadRemovesOnlyItsObjects) {
    SceneManager::LoadScene("Menu");
    SceneManager::LoadScene("Overlay", engine::LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::ActiveScene(), "Menu");
    EXPECT_EQ(SceneManager::LoadedScenes(), (std::vector<std::string>{"Menu", "Overlay"}));
    // Both scenes are loaded now. A new object joins the active scene, Menu, and not the one
    // loaded last, which is why unloading Overlay would leave it alone.
    auto& made = GameObject::Create("made after");
    EXPECT_EQ(made.SceneHandle(), GameObject::Find("menu root")->SceneHandle());
    SceneManager::UnloadScene("Overlay");
    EXPECT_EQ(GameObject::Find("overlay root"), nullptr);
    EXPECT_NE(GameObject::Find("menu root"), nullptr);
}

TEST_F(SceneTest, LoadsAskedForDuringAFrameHappenAtItsEnd) {
    struct Loader : engine::Component {
        bool sawOld = false;
        void Update() override {
            SceneManager::LoadScene("Play");
            sawOld = GameObject::Find("menu root") != nullptr;
        }
    };
    SceneManager::LoadScene("Menu");
    auto& l = GameObject::Create("loader").AddComponent<Loader>();
    // The loader is created while Menu is active and goes down with it, so l must not be touched
    // after the frame. The Ref can still be asked.
    engine::Ref<Loader> ref(l);
    RunFrames(1);
    EXPECT_FALSE(ref) << "the loader belonged to the menu scene";
    EXPECT_NE(GameObject::Find("play root"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsAnErrorAndChangesNothing) {
    SceneManager::LoadScene("Menu");
    // The refusal must come before anything is unloaded, so that Menu stays active.
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_EQ(SceneManager::ActiveScene(), "Menu");
    EXPECT_TRUE(LogLines().Contains("Nowhere", engine::LogLevel::Error));
}

TEST_F(SceneTest, BootRunsStartupHooksBeforeTheFirstScene) {
    std::vector<std::string> order;
    SceneManager::Register("First", [&] { order.push_back("scene"); });
    engine::StartupHooks::Register("one", [&] { order.push_back("hook one"); });
    // This hook records itself and then throws. Boot has to catch the exception, log its text and
    // still load the first scene, as the expected order shows.
    engine::StartupHooks::Register("two", [&] {
        order.push_back("hook two");
        throw std::runtime_error("hook failure");
    });
    // Has to be set before Boot, which loads that scene as its last recorded step.
    SceneManager::SetFirstScene("First");
    engine::Engine::Boot();
    EXPECT_EQ(order, (std::vector<std::string>{"hook one", "hook two", "scene"}));
    EXPECT_TRUE(LogLines().Contains("hook failure", engine::LogLevel::Error));
}

TEST_F(SceneTest, QuitAndPauseReachComponents) {
    struct Watcher : engine::Component {
        std::vector<std::string> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
        void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
        void OnApplicationQuit() override { seen.push_back("quit"); }
    };
    auto& w = GameObject::Create("w").AddComponent<Watcher>();
    bool hookRan = false;
    engine::Engine::AddQuitHook("test", [&] { hookRan = true; });
    engine::Engine::SetFocused(false);
    engine::Engine::SetPaused(true);
    engine::Engine::SetPaused(true);  // no repeat
    engine::Engine::SetPaused(false);
    engine::Engine::SetFocused(true);
    engine::Engine::Shutdown();
    // Two calls with true gave a single "pause". Reading w here also requires that Shutdown leaves
    // the component alive after telling it to quit.
    EXPECT_EQ(w.seen, (std::vector<std::string>{"blur", "pause", "resume", "focus", "quit"}));
    EXPECT_TRUE(hookRan);
}
