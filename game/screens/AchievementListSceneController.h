#pragma once
// The achievement screen (scene "AchievementListUI", a tab of the menu layer): tabs of achievements
// (the lasting ones and the daily ones), each a list of rows with progress, reward and a claim button.
//
//   AchievementListSceneController::RegisterScene();
//   SceneManager::Instance()->OpenScene(Scenes::AchievementListUI, {}, true, "");
//
// Each time it is enabled it slides in ("showtoright" coming from the settings screen, else
// "showtoleft"), clears the session's achievement attention flag, turns on the tab shown last and
// refreshes every list; an animated change away slides it out ("hidetoleft" toward the settings
// screen, else "hidetoright"). The back key asks for the exit box.
#include <vector>

#include "game/screens/AchievementListView.h"
#include "game/screens/ProjectConstants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/anim/Animator.h"
#include "platform/ui/Delegate.h"
#include "platform/ui/SceneController.h"
#include "platform/ui/Toggle.h"

namespace Nuvo::Keyrun {

class AchievementListSceneController : public ui::SceneController {
public:
    using Scenes = ProjectConstants::Scenes;
    static constexpr const char* TRIGGER_SHOW_TO_LEFT = "showtoleft";
    static constexpr const char* TRIGGER_SHOW_TO_RIGHT = "showtoright";
    static constexpr const char* TRIGGER_HIDE_TO_LEFT = "hidetoleft";
    static constexpr const char* TRIGGER_HIDE_TO_RIGHT = "hidetoright";
    static constexpr float SHOW_SECONDS = 0.28f;
    static constexpr float HIDE_SECONDS = 0.12f;

    static void RegisterScene();
    static ui::SceneController* BuildScene(engine::GameObject& layer);

    // One list view, tab button and content per tab, by tab index.
    std::vector<engine::Ref<AchievementListView>> achievementListView;
    engine::Ref<engine::Animator> anmCotroller;
    std::vector<engine::Ref<ui::Toggle>> tabButtons;
    std::vector<engine::Ref<engine::GameObject>> tabContents;
    // The tab shown last.
    int cacheAchievement = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnBackKey() override;

    void OnSceneChange(Scenes target);
    void OnTabChanged();

private:
    ui::Delegate<Scenes>::Id sceneChangeHook_ = 0;
};

}  // namespace Nuvo::Keyrun
