#pragma once
// The loading scene (scene "Loading", id 3): a full-screen "Loading..." card with no behaviour of its own.
// Nothing in the game opens it.
//
//   LoadingSceneController::RegisterScene();
//   SceneManager::Instance()->OpenScene(Scenes::Loading);
#include "platform/engine/GameObject.h"
#include "platform/ui/SceneController.h"

namespace Nuvo::Keyrun {

class LoadingSceneController : public ui::SceneController {
public:
    static constexpr const char* SCENE_NAME = "Loading";

    static void RegisterScene();
    static ui::SceneController* BuildScene(engine::GameObject& layer);
};

}  // namespace Nuvo::Keyrun
