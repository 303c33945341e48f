#pragma once
// Bound to a UI button: opens a popup by id. A lives-popup button does nothing once the day's video
// lives are used up or the lives are full.
#include "game/screens/ProjectConstants.h"
#include "platform/engine/Component.h"

namespace Nuvo::Keyrun {

class PopupButton : public engine::Component {
public:
    ProjectConstants::Scenes popupScene = ProjectConstants::Scenes::ScenesManager;

    void OpenSpecifiedPopup();
};

}  // namespace Nuvo::Keyrun
