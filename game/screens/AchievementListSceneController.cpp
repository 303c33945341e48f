/*
 * Ties the achievement screen's tabs, lists and slides to scene navigation. OnEnable picks the
 * slide-in, hooks the scene change event, restores the remembered tab and refreshes the lists;
 * OnSceneChange picks the slide-out, and OnDisable takes the hook off. OnTabChanged makes the
 * contents follow the toggles and records the tab that is on in cacheAchievement, which the next
 * OnEnable reads.
 */
#include "game/screens/AchievementListSceneController.h"

#include "game/player/GameManager.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/SceneManager.h"
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Keyrun {

using ProjectConstants::SceneNames;

void AchievementListSceneController::RegisterScene() {
    ui::SceneNavigator::RegisterScene(SceneNames::GetSceneName(Scenes::AchievementListUI), BuildScene);
}

void AchievementListSceneController::OnEnable() {
    SceneController::OnEnable();
    auto* navigation = SceneManager::Instance();
    if (auto* animator = anmCotroller.Get())
        animator->SetTrigger(navigation->BeforeScene() == Scenes::SettingUI ? TRIGGER_SHOW_TO_RIGHT
                                                                            : TRIGGER_SHOW_TO_LEFT);
    if (auto* session = GameManager::Instance()->SessionData()) session->needAttentionAchievement = false;

    // Drops the earlier hook before adding a new one, so enabling twice does not leave two
    // handlers.
    navigation->onSceneChange.Remove(sceneChangeHook_);
    // The handler is held by the navigation object, so it finds the screen through a Ref and does
    // nothing when Get gives null.
    engine::Ref<AchievementListSceneController> self(this);
    sceneChangeHook_ = navigation->onSceneChange.Add([self](Scenes target) {
        if (auto* controller = self.Get()) controller->OnSceneChange(target);
    });

    if (cacheAchievement >= 0 && cacheAchievement < static_cast<int>(tabButtons.size()))
        if (auto* toggle = tabButtons[static_cast<size_t>(cacheAchievement)].Get()) toggle->SetIsOn(true, false);
    // Called directly, so the contents match the toggles here without relying on a toggle event.
    OnTabChanged();
    for (auto& view : achievementListView)
        if (auto* v = view.Get()) v->Refresh();
}

void AchievementListSceneController::OnDisable() {
    if (SceneManager::Exists()) SceneManager::Instance()->onSceneChange.Remove(sceneChangeHook_);
    sceneChangeHook_ = 0;
    SceneController::OnDisable();
}

void AchievementListSceneController::OnBackKey() {
    // Without a registered message box scene the back key does nothing.
    if (ui::SceneNavigator::IsSceneRegistered(SceneNames::GetSceneName(Scenes::MessageBoxPopup)))
        SceneManager::Instance()->OpenExitConfirmation();
}

void AchievementListSceneController::OnSceneChange(Scenes target) {
    if (auto* animator = anmCotroller.Get())
        animator->SetTrigger(target == Scenes::SettingUI ? TRIGGER_HIDE_TO_LEFT : TRIGGER_HIDE_TO_RIGHT);
}

void AchievementListSceneController::OnTabChanged() {
    for (size_t i = 0; i < tabButtons.size(); ++i) {
        auto* toggle = tabButtons[i].Get();
        // An inactive tab button is skipped whole: its content and the remembered index stay as
        // they are.
        if (!toggle || !toggle->GetGameObject().ActiveSelf()) continue;
        // The three lists are parallel by index; a shorter one gives null instead of a read past
        // its end.
        auto* content = i < tabContents.size() ? tabContents[i].Get() : nullptr;
        auto* view = i < achievementListView.size() ? achievementListView[i].Get() : nullptr;
        if (toggle->IsOn()) {
            if (content) content->SetActive(true);
            if (view) view->Refresh();
            cacheAchievement = static_cast<int>(i);
        } else if (content) {
            content->SetActive(false);
        }
    }
}

}  // namespace Nuvo::Keyrun
