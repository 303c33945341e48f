#pragma once
// One promotion of another app, read from a '#'-separated text:
//   name#sub#social#call-to-action#android link#iOS link#icon link#android flag#iOS flag[#...]
// A flag of "0" means shown on that platform. Texts of fewer than nine parts change nothing.
#include <string>

#include "platform/engine/Sprite.h"

namespace Nuvo::Keyrun {

class CrossPromotion {
public:
    static constexpr size_t FIELD_COUNT = 9;

    std::string name;
    std::string sub;
    std::string socical;
    std::string textCallBtn;
    std::string linkAndroid;
    std::string linkIOS;
    std::string linkIcon;
    bool showAndroid = false;
    bool showIOS = false;
    engine::Sprite icon;

    void Apply(const std::string& text);
};

}  // namespace Nuvo::Keyrun
