#pragma once
// The splash screen (scene "SplashScreen"): the game's title over a piano keyboard, a progress bar of
// eight segments, a message with a retry button for a failed loading step, and a language chooser that
// nothing shows. The game's start-up (GameInitializer) lives in the same scene and drives it.
//
//   SplashScreenController::RegisterScene();             // builder: the look plus the start-up
//   auto& splash = SplashScreenController::CreateLook(layer);   // the look alone (tests)
//
// Fades run on unscaled time. EnterGame logs the launch, loads the menu layer "MainMenu" and opens the
// home screen.
#include <functional>
#include <map>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneController.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TweenAlpha.h"

namespace Nuvo::Keyrun {

class LoadingImagesBar;

class SplashScreenController : public ui::SceneController {
public:
    static constexpr const char* SCENE_NAME = "SplashScreen";
    // Segments of the progress bar.
    static constexpr int BAR_SEGMENTS = 8;
    // Characters before the language name in a language toggle's object name ("toggleEnglish").
    static constexpr size_t LANGUAGE_TOGGLE_PREFIX = 6;

    // Registers the scene's builder with the scene navigator.
    static void RegisterScene();
    // Builds the scene (look and start-up) under the layer; answers the controller.
    static ui::SceneController* BuildScene(engine::GameObject& layer);
    // Builds the look alone: a root object "SplashScreen" under the layer with this controller on it.
    static SplashScreenController& CreateLook(engine::GameObject& layer);

    // --- Scene fields ---
    engine::Ref<ui::TweenAlpha> logoFadeOutTween;
    engine::Ref<ui::Label> lbMessage;
    engine::Ref<ui::Image> retryButton;
    engine::Ref<engine::GameObject> loadingAnimation;
    engine::Ref<engine::GameObject> loadingContainer;
    engine::Ref<LoadingImagesBar> loadingBar;
    engine::Ref<engine::GameObject> languageContainer;
    engine::Ref<ui::TweenAlpha> languageOptionTween;
    std::map<std::string, engine::Ref<ui::Toggle>> listToggles;

    float durationFadeIn = 0.5f;
    float durationFadeOut = 0.25f;
    std::function<void()> OnLanguageConfirmed;

    // Hides the message, the retry button, the loading animation and both containers.
    void Initialize();
    void UpdateLoadProgress(float p);
    void ShowMessage(const std::string& message);
    void HideMessage();
    void ShowRetryButton();
    void HideRetryButton();
    void EnterGame();

    void ShowLanguageOptions(const std::string& defaultLanguage);
    void OnLanguageChanged();
    void ConfirmLanguage();
    void ShowLoading();
    void ShowLogo();
    void SplashScreenFinished() {}

private:
    engine::Routine C_ConfirmLanguage();
    void Fade(ui::Widget* widget, float to, float duration, std::function<void()> onComplete = {});
};

}  // namespace Nuvo::Keyrun
