/*
 * Runs the settings tab: registers its builder under the scene name, listens to navigation and
 * language changes while enabled, and turns presses on the entries into audio, popup and log
 * calls. OnEnable adds the two hooks and OnDisable removes them, their ids being kept in fields
 * where 0 stands for none. Callbacks and routines hold a Ref and test it before use, since the
 * screen may be gone by then.
 */
#include "game/screens/SettingSceneController.h"

#include "game/play/AudioManager.h"
#include "game/screens/ChooseLanguagePopUp.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "game/telemetry/LogManager.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneNavigator.h"
#include "platform/ui/Scheduler.h"

namespace Nuvo::Keyrun {

void SettingSceneController::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

void SettingSceneController::OnEnable() {
    SceneController::OnEnable();
    if (auto* animator = anmController.Get()) animator->SetTrigger(TRIGGER_SHOW_TO_LEFT);
    auto* navigation = SceneManager::Instance();
    // Dropping the previous id first keeps a single subscription even if enabling happens twice in
    // a row.
    navigation->onSceneChange.Remove(sceneChangeHook_);
    engine::Ref<SettingSceneController> self(this);
    sceneChangeHook_ = navigation->onSceneChange.Add([self](Scenes scene) {
        if (self) self->OnSceneChange(scene);
    });
    // The language's name follows a choice made in the language popup over this screen at once.
    ui::Localization::OnLanguageChanged().Remove(languageHook_);
    languageHook_ = ui::Localization::OnLanguageChanged().Add([self](const std::string&) {
        if (self) self->ShowLanguage();
    });
}

void SettingSceneController::OnDisable() {
    // The manager may be destroyed before this screen at shutdown, so it is looked up only while
    // it exists.
    if (SceneManager::Exists()) SceneManager::Instance()->onSceneChange.Remove(sceneChangeHook_);
    sceneChangeHook_ = 0;
    ui::Localization::OnLanguageChanged().Remove(languageHook_);
    languageHook_ = 0;
    SceneController::OnDisable();
}

void SettingSceneController::OnActivated() { ShowLanguage(); }

void SettingSceneController::OnFocusChanged(bool focused) {
    // Back from the language popup.
    if (focused) ShowLanguage();
}

void SettingSceneController::ShowLanguage() {
    if (auto* label = lbLanguage.Get()) label->SetText(ChooseLanguagePopUp::NativeName(ui::Localization::CurrentLanguage()));
}

void SettingSceneController::OnBackKey() { SceneManager::Instance()->OpenExitConfirmation(); }

// The target is ignored: every animated change slides this tab out, and the event comes 0.12 s
// before the switch.
void SettingSceneController::OnSceneChange(Scenes /*scene*/) {
    if (auto* animator = anmController.Get()) animator->SetTrigger(TRIGGER_HIDE_TO_RIGHT);
}

void SettingSceneController::OnSoundTogglePressed(bool enableSound) {
    // The switch reports sound on while the audio manager takes mute, so the value is inverted: on
    // gives mute false.
    const bool mute = !enableSound;
    Nuvo::Utils::AnalyticsHelper::LogClickItem(std::string("Mute sound: ") + (mute ? "True" : "False"));
    Nuvo::Utils::AudioManager::Instance()->SetMuteSFX(mute);
}

void SettingSceneController::OnChooseLanuageClicked() {
    LogManager::Log_InteractWithMenu("chooose language", "none", 0);
    Nuvo::Utils::AnalyticsHelper::LogClickItem("ChooseLanguage");
    SceneManager::Instance()->OpenPopup(Scenes::ChooseLanguagePopUp);
}

void SettingSceneController::OnInforButtonClicked() { LogManager::Log_InteractWithMenu("information", "none", 0); }

void SettingSceneController::SwitchAudioTypeChange() {
    ui::Scheduler::Default().RunTask(IEWaitForSwitchAudioType(), ui::Segment::Update, TASK_TAG);
}

engine::Routine SettingSceneController::IEWaitForSwitchAudioType() {
    engine::Ref<SettingSceneController> self(this);
    if (!isFirstStart) {
        co_await engine::Seconds{SWITCH_AUDIO_TYPE_WAIT};
        if (!self) co_return;
    }
    isFirstStart = false;
}

// Waits one frame before enabling the table and laying it out. The screen can be destroyed in that
// frame, so self is tested before a member is touched.
engine::Routine SettingSceneController::C_RefreshTableUI() {
    engine::Ref<SettingSceneController> self(this);
    co_await engine::NextFrame{};
    if (!self) co_return;
    if (auto* table = compTable.Get()) {
        table->SetEnabled(true);
        table->Reposition();
    }
}

}  // namespace Nuvo::Keyrun
