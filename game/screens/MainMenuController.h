#pragma once
// The persistent menu layer's controller: top bar, bottom tab bar, stars-and-coins group.
// TODO(menu layer): stand-in with the calls the scene navigation makes; the bars come later.
#include "game/screens/MainMenuState.h"
#include "game/screens/ProjectConstants.h"
#include "platform/ui/SceneController.h"

namespace Nuvo::Keyrun {

class MainMenuController : public ui::SceneController {
public:
    virtual void SetMenuState(MainMenuState state) { menuState = state; }
    virtual void ResetToggleMainMenu(ProjectConstants::Scenes scene) { toggledScene = scene; }
    // Does nothing.
    virtual void ChangeToggleWhenOnline() {}
    virtual void SetBottomBarActive(bool active) { bottomBarActive = active; }
    virtual void SetStarsAndCoinsVisible(bool visible) { starsAndCoinsVisible = visible; }

    MainMenuState menuState = MainMenuState::ShowAll;
    ProjectConstants::Scenes toggledScene = ProjectConstants::Scenes::ScenesManager;
    bool bottomBarActive = true;
    bool starsAndCoinsVisible = true;
};

}  // namespace Nuvo::Keyrun
