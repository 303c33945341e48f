#pragma once
// The game's scene-stack layer: after the layer's own first-scene step it opens the splash screen.
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Keyrun {

class KeyrunSceneManager : public ui::SceneNavigator {
public:
    void OnFirstSceneLoaded() override;
    // Does nothing.
    void LogoutParseUser() {}
};

}  // namespace Nuvo::Keyrun
