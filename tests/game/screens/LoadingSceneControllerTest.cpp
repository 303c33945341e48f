/*
 * Checks that the game's own scene registration includes the loading screen and that it can be
 * opened and left by its scene id. The fixture sets the asset search paths, registers the game's
 * scenes and adds a plain home screen, and the test then goes from home to loading and back. The
 * navigator's screen name and the scene manager's id are compared separately, since both have to
 * follow a change.
 */
#include "game/screens/LoadingSceneController.h"

#include <gtest/gtest.h>

#include <string>

#include "game/screens/GameScenes.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneNavigator.h"
#include "tests/game/screens/PopupTestKit.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Keyrun::LoadingSceneController;
using Nuvo::Keyrun::SceneManager;
using ProjectConstants::SceneNames;
using ProjectConstants::Scenes;

class LoadingSceneTest : public testsupport::PopupWorld<testsupport::WorldFixture> {
protected:
    void SetUp() override {
        PopupWorld::SetUp();
        engine::Resources::SetSearchPaths({engine::Paths::AssetsPath(), engine::Paths::GeneratedAssetsPath()});
        Nuvo::Keyrun::RegisterGameScenes();
        testsupport::RegisterBackdropScene("HomeUI");  // a plain screen to leave from
    }
};

TEST_F(LoadingSceneTest, TheGameRegistersTheLoadingSceneAndItOpensById) {
    EXPECT_EQ(SceneNames::GetSceneName(Scenes::Loading), LoadingSceneController::SCENE_NAME);
    EXPECT_TRUE(ui::SceneNavigator::IsSceneRegistered(LoadingSceneController::SCENE_NAME));
    // Loading is opened from a screen already showing, so the test covers a real change of
    // screens.
    OpenHome();
    SceneManager::Instance()->OpenScene(Scenes::Loading, {}, false, "");
    RunFrames(3);
    EXPECT_EQ(nav_->CurrentScreen(), "Loading");
    EXPECT_EQ(SceneManager::Instance()->CurrentScene(), Scenes::Loading);
    // The cast gives null if the scene lacks its own controller type.
    auto* loading = dynamic_cast<LoadingSceneController*>(nav_->FindScene("Loading"));
    ASSERT_NE(loading, nullptr);
    auto* title = loading->GetGameObject().FindChild("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<ui::Label>()->Text(), "Loading...");
    // Back from it: the home screen again.
    SceneManager::Instance()->OpenScene(Scenes::HomeUI, {}, false, "");
    RunFrames(3);
    EXPECT_EQ(nav_->CurrentScreen(), "HomeUI");
}

}  // namespace
