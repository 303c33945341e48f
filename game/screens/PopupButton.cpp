/*
 * Logs the tap, then opens the chosen popup unless it is the lives popup and a limit has been
 * reached.
 */
#include "game/screens/PopupButton.h"

#include "game/ads/AdsManager.h"
#include "game/player/GameRecord.h"
#include "game/player/LivesManager.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/LogManager.h"

namespace Nuvo::Keyrun {

void PopupButton::OpenSpecifiedPopup() {
    // Logged before the limits are tested, so refused taps are recorded too.
    LogManager::Log_InteractWithMenu("open " + ProjectConstants::ExtentionHelpers::GetName(popupScene),
                                     "none", 0);
    if (popupScene == ProjectConstants::Scenes::LivesPopup) {
        // Reaching the limit is enough: 3 rewards with a maximum of 3 already refuses.
        if (GameRecord::LivesRewardedToday() >= AdsManager::Instance()->RVMaxGetLivesPerDay()) return;
        auto* lives = Nuvo::Utils::LivesManager::Instance();
        if (lives->CurrentLife() >= lives->MaxLife()) return;
    }
    SceneManager::Instance()->OpenPopup(popupScene);
}

}  // namespace Nuvo::Keyrun
