/*
 * Reports the tap to two telemetry helpers before asking the scene manager for RatePopUp, so a tap
 * is logged even if no popup appears.
 */
#include "game/screens/RateButton.h"

#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "game/telemetry/LogManager.h"

namespace Nuvo {

void RateButton::OpenExternalRatingUI() {
    LogManager::Log_InteractWithMenu("rate", "none", 0);
    Utils::AnalyticsHelper::LogClickItem("Rate in SETTING");
    Keyrun::SceneManager::Instance()->OpenPopup(ProjectConstants::Scenes::RatePopUp);
}

}  // namespace Nuvo
