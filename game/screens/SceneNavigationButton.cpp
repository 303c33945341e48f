/*
 * Logs a menu press and opens the button's target screen through SceneManager. For JoinRoom it
 * first compares the player's diamonds with the configured price and, when they fall short, opens
 * a message box whose two choices lead home or to a reward video.
 */
#include "game/screens/SceneNavigationButton.h"

#include <string>

#include "game/ads/AdHelper.h"
#include "game/player/GameConfigModel.h"
#include "game/player/GameManager.h"
#include "game/player/ProfileHelper.h"
#include "game/screens/MessageBoxDataModel.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "game/telemetry/LogManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/Localization.h"

namespace Nuvo::Keyrun {

using ProjectConstants::Scenes;

void SceneNavigationButton::OnClick() {
    LogManager::Log_InteractWithMenu("navigate to " + ProjectConstants::ExtentionHelpers::GetName(navigateTo),
                                     "none", 0);
    NavigateToSpecifiedScene();
}

void SceneNavigationButton::NavigateToSpecifiedScene() {
    auto* configs = GameManager::Instance()->GameConfigs();
    // Without loaded configs, the price is the default of a freshly built GameConfigModel.
    const int ruby = configs ? configs->rubyForOnline : GameConfigModel().rubyForOnline;
    // The price itself is enough: at a price of 10, 9 diamonds bring up the box and 10 pass.
    if (navigateTo == Scenes::JoinRoom && ProfileHelper::Instance()->CurrentDiamond() < ruby) {
        MessageBoxDataModel model(
            ui::Localization::Get("182") + std::to_string(ruby) + ui::Localization::Get("183"),
            ui::Localization::Get("exit_online"),
            [] {
                auto* sm = SceneManager::Instance();
                sm->CloseScene();
                // Opened without animation, so HomeUI is already current when OnMenuHome adjusts
                // the menu's toggles.
                sm->OpenScene(Scenes::HomeUI, {}, false, "");
                sm->OnMenuHome();
            },
            ui::Localization::Get("227"),
            [] {
                SceneManager::Instance()->CloseScene();
                Nuvo::Utils::AnalyticsHelper::LogClickItem("Reward ads in Online");
                Nuvo::Utils::AdHelper::Instance()->ShowVideoRewardAds();
            });
        SceneManager::Instance()->OpenPopup(Scenes::MessageInviteFriends, std::move(model));
        return;
    }
    SceneManager::Instance()->OpenScene(navigateTo, {}, true, "");
}

}  // namespace Nuvo::Keyrun
