#pragma once
// The game's start-up, run once from the splash screen's scene: starts the game's services in a fixed
// order, then runs eight loading steps under a step driver while a watcher shows their progress on the
// splash screen in eighths; once all eight are done and the piano samples are loaded, the splash screen
// enters the game (menu layer, home screen).
//
//   step 0 game start           set when the flags are made
//   step 1 data versions        after 0.5 s
//   step 2 game configuration   started once step 1 is seen (0.3 s polls); then analytics
//   step 3 localization         } started together once step 2 is seen (0.3 s polls)
//   step 4 user data (profile)  }
//   step 5 achievements         }
//   step 6 game state           } (at once: menu tune, new session record)
//   step 7 song catalogue       }
//
// The driver, the step tasks and the watcher are tasks of the default scheduler of timed tasks (tag
// TASK_TAG), killed when the initializer is destroyed. A step that never completes leaves the splash
// screen waiting at the count reached, without a time-out. A failure handler logs, reports, shows a
// message and the retry button; the retry runs the driver again, which restarts every step still unset
// (a driver still waiting from before is stopped first, so no step is started twice by two drivers).
//
// The step tasks are virtual so a different start-up (or a test) can replace one. Main thread only.
#include <array>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Scheduler.h"

namespace Nuvo::Keyrun {

class SplashScreenController;

class GameInitializer : public engine::Component {
public:
    static constexpr int NUM_INITIALIZE_STEP = 8;
    static constexpr std::array<const char*, 3> SUPPORTED_LANGUAGES = {"English", "Japanese", "Vietnamese"};
    static constexpr const char* TASK_TAG = "GameInitializer";

    static constexpr float POLL_INTERVAL = 0.3f;
    static constexpr float PIANO_POLL_INTERVAL = 0.2f;
    static constexpr float VERSIONS_WAIT = 0.5f;
    static constexpr float STEP_WAIT = 0.25f;
    static constexpr float LOCALIZATION_WAIT = 0.1f;

    // The steps' names, by index (log lines).
    static constexpr std::array<const char*, 8> STEP_NAMES = {
        "game start", "data versions", "game configuration", "localization",
        "user data",  "achievements",  "game state",         "song catalogue"};

    // Step indices.
    enum Step {
        GAME_START = 0,
        DATA_VERSIONS = 1,
        GAME_CONFIG = 2,
        LOCALIZATION = 3,
        USER_DATA = 4,
        ACHIEVEMENTS = 5,
        GAME_STATE = 6,
        STORE_DATA = 7,
    };

    // The splash screen's controller (set by the scene).
    engine::Ref<SplashScreenController> splashScreen;

    // Sets splashScreen and binds its retry button to RetryLastInitialization.
    void BindSplash(SplashScreenController& splash);

    void OnLanguageConfirmed();
    void InitializeGame();
    void RetryLastInitialization();
    void InitializeAnalyticService();
    // The first supported language the system language's name contains, "English" when none.
    static std::string PickLanguage(const std::string& systemLanguage);
    void ShowLanguageConfirmation();
    // Starts the older video-ad helper, then the older interstitial helper, where a scene holds them.
    // Nothing calls it: the older ad layer stays off.
    void InitializeAdsService();
    void InitializePushNotificationService() {}

    // Completion handlers.
    void OnGameVersionsInitialized();
    void OnGameConfigInitialized(bool configChanged);
    void OnStoreDataInitialized(bool isHasChanges);
    void OnAchivementInitialized();
    void OnUserDataInitialized(bool success);
    void OnGameLocalizationDataInitialized();
    void PrepareGameState();

    // Failure handlers (the error text).
    void OnGameVersionRefreshFailed(const std::string& error);
    void OnGameConfigRefreshFailed(const std::string& error);
    void OnStoreDataRefreshFailed(const std::string& error);
    void OnAchievementRefreshFailed(const std::string& error);
    void OnGameLocalizationDataRefreshFailed(const std::string& error);

    // The step flags; all unset until InitializeGame.
    const std::array<bool, NUM_INITIALIZE_STEP>& StepFlags() const { return gamestepInitialized; }
    int StepsDone() const;
    bool HasEnteredGame() const { return enteredGame_; }
    bool IsDriverRunning() const { return driver_.IsRunning(); }
    bool IsWatcherRunning() const { return watcher_.IsRunning(); }

protected:
    void Start() override;
    void OnDestroy() override;

    // The step driver and the watcher.
    engine::Routine C_InitializeGameSteps();
    engine::Routine C_EnterGameWhenReady();

    // The step tasks.
    virtual engine::Routine C_InitializeGameVersions();
    virtual engine::Routine C_InitializeGameConfig();
    virtual engine::Routine C_InitializeStoreData();
    virtual engine::Routine C_InitializeAchievementData();
    virtual engine::Routine C_InitializeUserData();
    virtual engine::Routine C_InitializeGameLocalization();

    // Whether the piano samples are loaded (the watcher's last condition).
    virtual bool IsPianoReady() const;

    void SetStep(Step step);
    bool IsStepDone(Step step) const { return gamestepInitialized[step]; }

private:
    void ShowFailure(const std::string& messageKey);
    ui::TaskHandle RunStep(engine::Routine task);

    std::array<bool, NUM_INITIALIZE_STEP> gamestepInitialized{};
    ui::TaskHandle driver_;
    ui::TaskHandle watcher_;
    bool initialized_ = false;
    bool enteredGame_ = false;
};

}  // namespace Nuvo::Keyrun
