#pragma once
// One offer of the lives popup: an amount of lives and its price (0: a rewarded video). Its button raises
// OnLifeItemClicked with the item, after the popup interaction is logged.
#include <vector>

#include "framework/Delegate.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

namespace Nuvo::Keyrun {

class LivesExchangeItem : public engine::Component {
public:
    // The watch button's text ("Watch Ad" in English).
    static constexpr const char* WATCH_AD_KEY = "pu_lives_btn_watch";
    using Handler = Vantor::Delegate<void(LivesExchangeItem&)>;

    // "x" + livesValue, and "Watch Ad".
    void InitUI();
    // The item's button.
    void BuyEnergySupply();

    void AddLifeItemClicked(Handler handler) { onLifeItemClicked.push_back(std::move(handler)); }
    // Removes one entry equal to the handler.
    void RemoveLifeItemClicked(const Handler& handler);
    size_t LifeItemClickedCount() const { return onLifeItemClicked.size(); }

    engine::Ref<ui::Label> lblEnergySupply;
    engine::Ref<ui::Label> lblRubyPrice;
    int livesValue = 0;
    int price = 0;

private:
    std::vector<Handler> onLifeItemClicked;
};

}  // namespace Nuvo::Keyrun
