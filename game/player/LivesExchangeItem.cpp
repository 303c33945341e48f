#include "game/player/LivesExchangeItem.h"

#include <algorithm>
#include <string>

#include "game/telemetry/LogManager.h"
#include "game/telemetry/VtLogs.h"

namespace Nuvo::Keyrun {

void LivesExchangeItem::InitUI() {
    if (lblEnergySupply) lblEnergySupply->SetText("x" + std::to_string(livesValue));
    if (lblRubyPrice) lblRubyPrice->SetText("Watch Ad");
}

void LivesExchangeItem::RemoveLifeItemClicked(const Handler& handler) {
    auto it = std::find(onLifeItemClicked.begin(), onLifeItemClicked.end(), handler);
    if (it != onLifeItemClicked.end()) onLifeItemClicked.erase(it);
}

void LivesExchangeItem::BuyEnergySupply() {
    LogManager::Log_InteractWithPopup("lives popup", "watch ad for lives", "Lives", livesValue);
    VtLogs::VtUiPopupLog("lives popup", "watch ad for lives");
    auto handlers = onLifeItemClicked;
    for (auto& handler : handlers) handler(*this);
}

}  // namespace Nuvo::Keyrun
