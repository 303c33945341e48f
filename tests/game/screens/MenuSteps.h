#pragma once
// Steps a player takes in the menus, shared by the booted-game and real-window tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/play/GameConsts.h"
#include "game/screens/ChooseLanguageItemView.h"
#include "game/screens/ChooseLanguagePopUp.h"
#include "game/screens/HomeSceneController.h"
#include "game/screens/KeyrunSceneManager.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/screens/SettingSceneController.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/Localization.h"

namespace menusteps {

// Today's daily reward counts as taken, so its popup covers nothing at the first home screen.
inline void TakeTodaysDailyReward() {
    engine::Prefs::SetString(Nuvo::Keyrun::GameConsts::KEY_DAILY_REWARD,
                             Nuvo::Keyrun::HomeSceneController::DailyRewardText(engine::DateTime::Now(), 0));
}

// Picks `language` in the game's language popup, opened from the settings screen; the popup is left open
// in `popup`. `wait` runs the game for so many seconds.
inline ::testing::AssertionResult PickLanguage(Nuvo::Keyrun::KeyrunSceneManager& nav,
                                               const std::function<void(double)>& wait, const std::string& language,
                                               Nuvo::Keyrun::ChooseLanguagePopUp*& popup) {
    Nuvo::Keyrun::SceneManager::Instance()->OpenScene(ProjectConstants::Scenes::SettingUI);
    wait(1);
    auto* settings = dynamic_cast<Nuvo::Keyrun::SettingSceneController*>(nav.FindScene("SettingUI"));
    if (!settings) return ::testing::AssertionFailure() << "no settings screen";
    settings->OnChooseLanuageClicked();
    wait(1);
    popup = dynamic_cast<Nuvo::Keyrun::ChooseLanguagePopUp*>(nav.FindScene("ChooseLanguagePopUp"));
    if (!popup) return ::testing::AssertionFailure() << "no language popup";
    bool found = false;
    for (auto& row : popup->listLanguage) {
        if (row && row->language == language) {
            row->ChooseLanguageClick();
            found = true;
        }
    }
    if (!found) return ::testing::AssertionFailure() << "no row for " << language;
    wait(0.5);
    if (ui::Localization::CurrentLanguage() != language)
        return ::testing::AssertionFailure() << "the language is " << ui::Localization::CurrentLanguage();
    return ::testing::AssertionSuccess();
}

}  // namespace menusteps
