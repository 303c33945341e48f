/*
 * Checks how a singleton component is found, created and given up as scenes come and go. Two
 * scenes are registered, one with a Jukebox and one without; the tests load them, ask for the
 * instance and run a frame so that destruction takes effect. The cached instance ties the cases
 * together: it is taken from the scene or created on first access, and is cleared when a component
 * of the type is destroyed.
 */
#include <gtest/gtest.h>

#include "game/foundation/MonoSingleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "tests/support/WorldFixture.h"

namespace {

class Jukebox : public MonoSingleton<Jukebox> {
public:
    // Tells a kept instance from a new one, which would start again at 0.
    int plays = 0;
};

class MonoSingletonTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::SceneManager::Register(
            "WithJukebox", [] { engine::GameObject::Create("scene jukebox").AddComponent<Jukebox>(); });
        engine::SceneManager::Register("Plain", [] { engine::GameObject::Create("plain root"); });
    }
};

TEST_F(MonoSingletonTest, FirstAccessCreatesAnObjectNamedAfterTheTypeThatSurvivesSceneLoads) {
    engine::SceneManager::LoadScene("Plain");
    Jukebox* first = Jukebox::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject().Name(), "Jukebox");
    EXPECT_EQ(Jukebox::Instance(), first);

    first->plays = 3;
    engine::SceneManager::LoadScene("WithJukebox");
    RunFrames(1);
    // The created one is kept: the scene's own component is not looked for any more.
    EXPECT_EQ(Jukebox::Instance(), first);
    EXPECT_EQ(Jukebox::Instance()->plays, 3);
}

TEST_F(MonoSingletonTest, AComponentInTheSceneIsFoundAndEndsWithItsScene) {
    engine::SceneManager::LoadScene("WithJukebox");
    Jukebox* found = Jukebox::Instance();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetGameObject().Name(), "scene jukebox");
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<Jukebox>().size(), 1u);

    engine::SceneManager::LoadScene("Plain");
    RunFrames(1);
    // Exists has to be asked before Instance, since Instance would create a replacement and hide
    // the loss.
    EXPECT_FALSE(Jukebox::Exists());
    Jukebox* next = Jukebox::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetGameObject().Name(), "Jukebox");
}

TEST_F(MonoSingletonTest, DestroyingAnotherComponentOfTheTypeDestroysTheCachedOneAndClearsTheCache) {
    engine::SceneManager::LoadScene("Plain");
    // A Ref and no plain pointer, because Alive is asked after the component has been destroyed.
    engine::Ref<Jukebox> created = Jukebox::Instance();
    engine::SceneManager::LoadScene("WithJukebox", engine::LoadSceneMode::Additive);
    RunFrames(1);
    ASSERT_EQ(engine::GameObject::FindObjectsOfType<Jukebox>().size(), 2u);

    engine::SceneManager::UnloadScene("WithJukebox");
    RunFrames(1);
    // Only the scene's own component was unloaded, yet the created one went with it: the count
    // falls from 2 to 0, not to 1.
    EXPECT_FALSE(created.Alive());
    EXPECT_FALSE(Jukebox::Exists());
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<Jukebox>().empty());
    EXPECT_NE(Jukebox::Instance(), nullptr);
}

TEST_F(MonoSingletonTest, DestroyingTheCachedComponentLetsTheNextAccessCreateAnother) {
    engine::Ref<Jukebox> first = Jukebox::Instance();
    engine::GameObject::Destroy(first->GetGameObject());
    RunFrames(1);
    ASSERT_FALSE(first.Alive());
    Jukebox* second = Jukebox::Instance();
    ASSERT_NE(second, nullptr);
    // The destroyed component is no longer counted, so only the new one is found.
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<Jukebox>().size(), 1u);
}

}  // namespace
