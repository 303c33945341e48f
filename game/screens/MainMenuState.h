#pragma once
// Which bars of the menu layer a screen shows.
#include <cstdint>

namespace Nuvo::Keyrun {

enum class MainMenuState : std::int32_t {
    HideAll = 0,
    ShowTopBar = 1,
    ShowTopBarAndHideStarsAndCoins = 2,
    ShowBottomBar = 3,
    ShowAll = 4,
};

}  // namespace Nuvo::Keyrun
