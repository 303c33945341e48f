#pragma once
// Bound to a UI button: opens a screen by id with the animated change. The online room first checks
// the player's diamonds and offers a way out when they are short.
#include "game/screens/ProjectConstants.h"
#include "platform/engine/Component.h"

namespace Nuvo::Keyrun {

class SceneNavigationButton : public engine::Component {
public:
    ProjectConstants::Scenes navigateTo = ProjectConstants::Scenes::HomeUI;

    void OnClick();
    void NavigateToSpecifiedScene();
};

}  // namespace Nuvo::Keyrun
