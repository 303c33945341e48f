#pragma once
// The lives popup ("LivesPopup"): shows the lives and offers lives for a rewarded video within the day's
// allowance (AdsManager RVGetLivesAmount per video, RVMaxGetLivesPerDay lives a day). The allowance counts
// lives, not videos. Rebuilt on every activation.
#include <functional>
#include <string>
#include <vector>

#include "game/foundation/Message.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneController.h"

namespace Nuvo::Keyrun {

class LivesExchangeItem;

class LivesPopUpController : public ui::SceneController {
public:
    using Message = Nuvo::Utils::MessageBus::Message;

    // Registers the popup's scene ("LivesPopup") with the scene navigator.
    static void RegisterScene();
    // Builds the popup under the navigator's layer: a card with the lives, one video offer and close.
    static ui::SceneController* BuildScene(engine::GameObject& layer);

    void OnActivated() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnLifeItemClicked(LivesExchangeItem& item);
    void OnLivesChanged(const Message& message);
    // The rewarded video's answer.
    void OnRewardedVideoResult(bool earned);
    // The close button.
    void Close();
    void GetSupplyX2();
    void CloseThisPopUp();

    engine::Ref<ui::Label> lbCurrentLives;
    std::vector<engine::Ref<LivesExchangeItem>> listLivesExchangeItem;
    // Fires the life-bar animation trigger ("life" + amount); the scene wires its animator here.
    std::function<void(const std::string& trigger)> lifeBarEffect;
    engine::Ref<ui::Button> buyButton;

private:
    void RefreshLives();
    bool subscribed_ = false;
};

}  // namespace Nuvo::Keyrun
