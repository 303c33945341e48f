#pragma once
// An achievement reward's icon and amount. The icon is chosen by name: the icon object whose key the
// reward's type contains ("diamond", "life") is shown, the others hidden.
#include <string>
#include <unordered_map>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

namespace Nuvo::Keyrun {

class RewardDetailView : public engine::Component {
public:
    std::unordered_map<std::string, engine::Ref<engine::GameObject>> icons;
    engine::Ref<ui::Label> lbValue;
    // The icon name shown last (the reward's type).
    std::string iconName;

    void SetReward(const std::string& type, int value);
};

}  // namespace Nuvo::Keyrun
