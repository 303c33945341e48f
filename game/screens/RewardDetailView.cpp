/*
 * Matches reward icons by substring, so one type can show several, and writes the amount with an
 * "x" prefix.
 */
#include "game/screens/RewardDetailView.h"

namespace Nuvo::Keyrun {

void RewardDetailView::SetReward(const std::string& type, int value) {
    iconName = type;
    // An empty key would be found in every type, so it is ruled out first.
    for (auto& [key, icon] : icons)
        if (auto* object = icon.Get()) object->SetActive(!key.empty() && type.find(key) != std::string::npos);
    if (auto* label = lbValue.Get()) label->SetText("x" + std::to_string(value));
}

}  // namespace Nuvo::Keyrun
