#pragma once
// The settings screen (scene "SettingUI", a tab of the menu layer): the sound switch, the language
// button, the rating button and an information entry, in a table.
//
//   SettingSceneController::RegisterScene();
//   SceneManager::Instance()->OpenScene(Scenes::SettingUI, {}, true, "");
//
// Each enabling slides the tab in ("showtoleft") and follows the navigation's animated changes, which
// slide it out ("hidetoright"). The back key asks for the exit box. The sound switch mutes the effects
// (only the menu tune obeys it); the language button opens the language popup, and its entry shows the
// language in effect (read when the screen is activated and when it gets the focus back).
#include <string>

#include "game/screens/ProjectConstants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/anim/Animator.h"
#include "platform/ui/Delegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneController.h"
#include "platform/ui/TableLayout.h"

namespace Nuvo::Keyrun {

class SettingSceneController : public ui::SceneController {
public:
    using Scenes = ProjectConstants::Scenes;
    static constexpr const char* SCENE_NAME = "SettingUI";
    static constexpr const char* TRIGGER_SHOW_TO_LEFT = "showtoleft";
    static constexpr const char* TRIGGER_HIDE_TO_RIGHT = "hidetoright";
    static constexpr const char* TASK_TAG = "SettingScene";
    static constexpr float SWITCH_AUDIO_TYPE_WAIT = 0.1f;
    static constexpr float SHOW_SECONDS = 0.28f;
    static constexpr float HIDE_SECONDS = 0.12f;

    static void RegisterScene();
    static ui::SceneController* BuildScene(engine::GameObject& layer);

    // The screen keeps the layer's canvas order (ui::SceneController::useCanvasOrder).
    SettingSceneController() { useCanvasOrder = true; }

    engine::Ref<engine::GameObject> wrapItemView;  // not used
    engine::Ref<engine::Animator> anmController;
    engine::Ref<ui::TableLayout> compTable;
    bool isFirstStart = true;
    // The language entry's value (optional).
    engine::Ref<ui::Label> lbLanguage;

    void OnEnable() override;
    void OnDisable() override;
    void OnActivated() override;
    void OnBackKey() override;
    void OnFocusChanged(bool focused) override;

    void OnSceneChange(Scenes scene);
    void OnSoundTogglePressed(bool enableSound);
    void OnChooseLanuageClicked();
    void OnInforButtonClicked();
    void SwitchAudioTypeChange();
    void OpenCrossPromotion() {}
    engine::Routine C_RefreshTableUI();

private:
    engine::Routine IEWaitForSwitchAudioType();
    void ShowLanguage();

    ui::Delegate<Scenes>::Id sceneChangeHook_ = 0;
    ui::Delegate<const std::string&>::Id languageHook_ = 0;
};

}  // namespace Nuvo::Keyrun
