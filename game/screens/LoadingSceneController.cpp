/*
 * Registers a builder under the scene's name; when called, it creates a root with a full-screen
 * gradient and a localized title, then returns the controller added to that root.
 */
#include "game/screens/LoadingSceneController.h"

#include "game/foundation/ScreenLook.h"
#include "game/screens/GradientImage.h"
#include "game/screens/MenuLook.h"
#include "platform/ui/SceneNavigator.h"
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun {

namespace look = MenuLook;

void LoadingSceneController::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

ui::SceneController* LoadingSceneController::BuildScene(engine::GameObject& layer) {
    auto& root = engine::GameObject::Create(SCENE_NAME, &layer);
    auto& backdrop = root.AddComponent<GradientImage>();
    backdrop.Stretch();
    backdrop.SetGradient(engine::Color::FromBytes(24, 22, 58), engine::Color::FromBytes(66, 30, 98));
    // The stretched backdrop takes raycasts, so presses do not reach widgets beneath it.
    backdrop.SetRaycastTarget(true);
    look::Text("Title", root, ScreenLook::Localized("loading_title", "Loading..."), 72, {800, 120}, {0, 0},
               look::SOFT_TEXT, true);
    return &root.AddComponent<LoadingSceneController>();
}

}  // namespace Nuvo::Keyrun
