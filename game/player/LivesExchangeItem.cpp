/*
 * Shows one lives offer and passes a press of its button to the registered handlers, in the order
 * they were added.
 */
#include "game/player/LivesExchangeItem.h"

#include <algorithm>
#include <string>

#include "game/foundation/ScreenLook.h"
#include "game/telemetry/LogManager.h"

namespace Nuvo::Keyrun {

void LivesExchangeItem::InitUI() {
    if (lblEnergySupply) lblEnergySupply->SetText("x" + std::to_string(livesValue));
    // A label that is not set is skipped, so the item also works half built.
    if (lblRubyPrice) {
        lblRubyPrice->SetText("Watch Ad");
        ScreenLook::Keyed(*lblRubyPrice, WATCH_AD_KEY);
    }
}

void LivesExchangeItem::RemoveLifeItemClicked(const Handler& handler) {
    auto it = std::find(onLifeItemClicked.begin(), onLifeItemClicked.end(), handler);
    if (it != onLifeItemClicked.end()) onLifeItemClicked.erase(it);
}

void LivesExchangeItem::BuyEnergySupply() {
    // The native event and the session-log line, both.
    LogManager::Log_InteractWithPopup("lives popup", "watch ad for lives", "Lives", livesValue);
    // The loop walks a copy because a handler may add or remove handlers, which could invalidate
    // iterators into the member vector.
    auto handlers = onLifeItemClicked;
    for (auto& handler : handlers) handler(*this);
}

}  // namespace Nuvo::Keyrun
