/*
 * Hands startup over to the splash screen once the base navigator has done its own first-scene
 * work.
 */
#include "game/screens/KeyrunSceneManager.h"

#include "game/screens/SceneManager.h"

namespace Nuvo::Keyrun {

void KeyrunSceneManager::OnFirstSceneLoaded() {
    ui::SceneNavigator::OnFirstSceneLoaded();
    SceneManager::Instance()->OpenScene(ProjectConstants::Scenes::SplashScreen, {}, false, "");
}

}  // namespace Nuvo::Keyrun
