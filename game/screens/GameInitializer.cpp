/*
 * Carries start-up from the splash screen to the running game through eight flags that two polling
 * tasks share. Start brings up the services and ends in InitializeGame, which launches a driver
 * that starts the loading tasks and a watcher that turns the number of set flags into a progress
 * value. A loading task leads to a completion handler, which sets the flag through SetStep; a
 * failure leaves the flag unset, so the watcher keeps waiting until a retry succeeds. The
 * versions, then the configuration, must be in place before the other steps begin.
 */
#include "game/screens/GameInitializer.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/telemetry/VtErrorLoggerHelper.h"
#include "game/ads/InterstitialAdsHelper.h"
#include "game/ads/VideoAdsHelper.h"
#include "game/foundation/MessageBus.h"
#include "game/foundation/ZibUtilities.h"
#include "game/play/MidiPlayer.h"
#include "game/player/AchievementHelper.h"
#include "game/player/GameManager.h"
#include "game/player/HighScoreManager.h"
#include "game/player/LivesManager.h"
#include "game/player/ProfileHelper.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/SceneManager.h"
#include "game/screens/SplashScreenController.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "game/telemetry/LogManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SystemLanguage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneNavigator.h"
#include "platform/ui/Tween.h"

namespace Nuvo::Keyrun {

namespace {
using Nuvo::Utils::MessageBus::MessageBus;
}  // namespace

// Has to run before Start, which initializes the splash only if the reference is already set. Each
// call adds one more click handler, so bind a splash once.
void GameInitializer::BindSplash(SplashScreenController& splash) {
    splashScreen = &splash;
    if (auto* image = splash.retryButton.Get()) {
        auto* button = image->GetGameObject().GetComponent<ui::Button>();
        if (!button) button = &image->GetGameObject().AddComponent<ui::Button>();
        // The button may outlive this component, so the handler holds a Ref and tests it before
        // the call.
        engine::Ref<GameInitializer> self(this);
        button->onClick.Add([self] {
            if (self) self->RetryLastInitialization();
        });
    }
}

void GameInitializer::Start() {
    ZibUtilities::StartUp();
    ui::Tween::Init();
    MessageBus::Instance()->Initialize();
    if (auto* splash = splashScreen.Get()) splash->Initialize();
    auto* store = GameManager::Instance();
    // The local data is loaded before it is saved, so the save writes what was just read and not
    // an unfilled record.
    store->LoadLocalGameData();
    store->SaveGameData();
    store->Initialize();
    SceneManager::Instance()->Initialize();
    MidiPlayer::Instance()->Initialize();
    MidiPlayer::Instance()->SetShouldPlay(true);
    OnLanguageConfirmed();
    auto* navigator = ui::SceneNavigator::Instance();
    // Logged once the step tasks are launched; the loading itself ends later, in
    // C_EnterGameWhenReady. Without a navigator the screen name is empty.
    LogManager::Log_FinishLoading(navigator ? navigator->CurrentScreen() : std::string(), "success");
}

// The tag covers the driver, the watcher and every step task, because RunStep gives it to all of
// them; without this they could resume on a destroyed object.
void GameInitializer::OnDestroy() { ui::Scheduler::Default().KillTasks(TASK_TAG); }

void GameInitializer::OnLanguageConfirmed() {
    engine::Log::Info("Game is starting...");
    InitializeGame();
}

void GameInitializer::InitializeGame() {
    if (initialized_) {
        // One driver and one watcher per start-up.
        engine::Log::Warning("GameInitializer: the game is initialized already");
        return;
    }
    initialized_ = true;
    // The flags are cleared before the first SetStep, which would otherwise ignore a flag still
    // set and count it as done.
    gamestepInitialized = {};
    SetStep(GAME_START);
    driver_ = RunStep(C_InitializeGameSteps());
    watcher_ = RunStep(C_EnterGameWhenReady());
    GameManager::Instance()->DeviceID();
}

ui::TaskHandle GameInitializer::RunStep(engine::Routine task) {
    return ui::Scheduler::Default().RunTask(std::move(task), ui::Segment::Update, TASK_TAG);
}

void GameInitializer::SetStep(Step step) {
    // A step that completes twice, for example after a retry, counts and logs once. The step
    // indexes both the flags and STEP_NAMES, so it must stay within 0 to 7.
    if (gamestepInitialized[step]) return;
    gamestepInitialized[step] = true;
    engine::Log::Info("Start-up step " + std::to_string(step) + " (" + STEP_NAMES[step] + ") done, " +
                      std::to_string(StepsDone()) + "/" + std::to_string(NUM_INITIALIZE_STEP));
}

int GameInitializer::StepsDone() const {
    return static_cast<int>(std::count(gamestepInitialized.begin(), gamestepInitialized.end(), true));
}

// Starts only steps whose flag is unset, which lets a retry reuse it from the top. With user data
// alone missing, both waits are passed at once and just C_InitializeUserData is started.
engine::Routine GameInitializer::C_InitializeGameSteps() {
    if (!IsStepDone(DATA_VERSIONS)) RunStep(C_InitializeGameVersions());
    while (!IsStepDone(DATA_VERSIONS)) co_await engine::Seconds{POLL_INTERVAL};
    if (!IsStepDone(GAME_CONFIG)) RunStep(C_InitializeGameConfig());
    while (!IsStepDone(GAME_CONFIG)) co_await engine::Seconds{POLL_INTERVAL};
    if (!IsStepDone(STORE_DATA)) RunStep(C_InitializeStoreData());
    if (!IsStepDone(ACHIEVEMENTS)) RunStep(C_InitializeAchievementData());
    if (!IsStepDone(USER_DATA)) RunStep(C_InitializeUserData());
    if (!IsStepDone(LOCALIZATION)) RunStep(C_InitializeGameLocalization());
    // Runs inside the driver without waiting, so its flag is set before the driver ends, while the
    // tasks started above may still be busy.
    if (!IsStepDone(GAME_STATE)) PrepareGameState();
}

engine::Routine GameInitializer::C_EnterGameWhenReady() {
    for (;;) {
        // The count is taken before the wait and tested after it, so the full bar stays visible
        // for one more poll. Five steps done give 5 * 0.125 = 0.625, eight give 1.
        const int count = StepsDone();
        if (auto* splash = splashScreen.Get()) splash->UpdateLoadProgress(static_cast<float>(count) * 0.125f);
        co_await engine::Seconds{POLL_INTERVAL};
        if (count >= NUM_INITIALIZE_STEP) break;
    }
    auto* profile = ProfileHelper::Instance();
    // Both dumps come from the profile, so they can be read only after the user data step. The
    // restore needs the pair: if either is empty, the achievements stay as their own step loaded
    // them.
    const std::string propertyDump = profile->AchievementPropertiesCSV();
    const std::string unlockedDump = profile->AchievementUnlockedAndClaimedCSV();
    if (!propertyDump.empty() && !unlockedDump.empty())
        AchievementHelper::RestoreAchievementDataFromDump(propertyDump, unlockedDump);
    while (!IsPianoReady()) co_await engine::Seconds{PIANO_POLL_INTERVAL};
    enteredGame_ = true;
    if (auto* splash = splashScreen.Get()) splash->EnterGame();
}

bool GameInitializer::IsPianoReady() const { return MidiPlayer::Instance()->IsInitialized(); }

// --- Steps ---

engine::Routine GameInitializer::C_InitializeGameVersions() {
    co_await engine::Seconds{VERSIONS_WAIT};
    GameManager::Instance()->LoadLocalGameVersions();
    OnGameVersionsInitialized();
}

void GameInitializer::OnGameVersionsInitialized() { SetStep(DATA_VERSIONS); }

engine::Routine GameInitializer::C_InitializeGameConfig() {
    GameManager::Instance()->LoadGameConfigDataFromLocal();
    GameManager::Instance()->LoadGameConfigDataFromFlights();
    co_await engine::Seconds{STEP_WAIT};
    // The handler ignores its argument, so false has no effect on what follows.
    OnGameConfigInitialized(false);
}

void GameInitializer::OnGameConfigInitialized(bool /*configChanged*/) {
    engine::Log::Info("Initializing ads");
    engine::Log::Info("Initializing analytics");
    InitializeAnalyticService();
    engine::Log::Info("Initializing notification");
    SetStep(GAME_CONFIG);
}

void GameInitializer::InitializeAnalyticService() {
    Nuvo::Utils::AnalyticsHelper::Initialize();
    auto* data = GameManager::Instance()->GameData();
    // Runs after the configuration and local game data are loaded; with no game data the start
    // count is reported as 0.
    Nuvo::Utils::AnalyticsHelper::LogGameOpened(data ? data->numStart : 0);
}

engine::Routine GameInitializer::C_InitializeStoreData() {
    GameManager::Instance()->LoadStoreDataFromLocal();
    co_await engine::Seconds{STEP_WAIT};
    OnStoreDataInitialized(false);
}

void GameInitializer::OnStoreDataInitialized(bool /*isHasChanges*/) { SetStep(STORE_DATA); }

engine::Routine GameInitializer::C_InitializeAchievementData() {
    GameManager::Instance()->LoadLocalAchievementData();
    co_await engine::Seconds{STEP_WAIT};
    // Completion arrives through callbacks that may fire after this coroutine has ended, so they
    // capture a Ref rather than the raw pointer. The flag is set in the success callback, not when
    // the request is made.
    engine::Ref<GameInitializer> self(this);
    GameManager::Instance()->RefreshAchievementData(
        [self] {
            if (self) self->OnAchivementInitialized();
        },
        [self](std::string error) {
            if (self) self->OnAchievementRefreshFailed(error);
        });
}

void GameInitializer::OnAchivementInitialized() { SetStep(ACHIEVEMENTS); }

engine::Routine GameInitializer::C_InitializeUserData() {
    ProfileHelper::Instance()->Initialize(nullptr);
    co_await engine::Seconds{STEP_WAIT};
    engine::Ref<GameInitializer> self(this);
    ProfileHelper::Instance()->InitializeUserData([self](bool success) {
        if (self) self->OnUserDataInitialized(success);
    });
}

void GameInitializer::OnUserDataInitialized(bool success) {
    if (!success) {
        const std::string error = "Error loading user data";
        engine::Log::Error(error);
        Vantor::VtErrorLoggerHelper::Instance()->Log(error, "null");
        ShowFailure("er_download_userdata_failed");
        // Leaving here keeps USER_DATA unset: with the other seven steps done the progress stays
        // at 0.875 and the game is not entered until a retry succeeds.
        return;
    }
    // Lives and high scores start only once the profile has loaded, and before the flag lets the
    // watcher go on.
    Nuvo::Utils::LivesManager::Instance()->Initialize();
    HighScoreManager::Instance()->Initialize();
    SetStep(USER_DATA);
}

engine::Routine GameInitializer::C_InitializeGameLocalization() {
    co_await engine::Seconds{LOCALIZATION_WAIT};
    engine::Ref<GameInitializer> self(this);
    GameManager::Instance()->RefreshLocalizationData(
        [self] {
            if (self) self->OnGameLocalizationDataInitialized();
        },
        [self](std::string error) {
            if (self) self->OnGameLocalizationDataRefreshFailed(error);
        });
}

void GameInitializer::OnGameLocalizationDataInitialized() {
    const auto& bytes = GameManager::Instance()->LocalizationData;
    if (!bytes.empty()) {
        // The view borrows the bytes held by GameManager and carries their length, so the data
        // needs no terminating zero. The text is loaded before a language is selected from it.
        ui::Localization::Load(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        ui::Localization::LoadLanguage();
    } else {
        engine::Log::Warning("Can't load localization CSV");
    }
    // Set even when the data is empty: missing texts give a warning but do not hold up the start.
    SetStep(LOCALIZATION);
}

void GameInitializer::PrepareGameState() {
    auto* piano = MidiPlayer::Instance();
    // The background song is loaded before the menu tune is bound to the controls.
    piano->LoadSong(piano->backgroundMidiFile);
    piano->BindMenuTuneToControls();
    GameManager::Instance()->sessionData = std::make_shared<SessionDataModel>();
    SetStep(GAME_STATE);
}

// --- Failures ---

void GameInitializer::ShowFailure(const std::string& messageKey) {
    // Without a splash there is nowhere to show the message or the button, so the failure is not
    // displayed.
    auto* splash = splashScreen.Get();
    if (!splash) return;
    splash->ShowMessage(ui::Localization::Get(messageKey));
    splash->ShowRetryButton();
}

void GameInitializer::OnGameVersionRefreshFailed(const std::string& error) {
    const std::string text = "Error downloading game version data: " + error;
    engine::Log::Error(text);
    Vantor::VtErrorLoggerHelper::Instance()->Log(text, "null");
    ShowFailure("er_download_version_failed");
}

void GameInitializer::OnGameConfigRefreshFailed(const std::string& error) {
    const std::string text = "Error downloading game config data " + error;
    engine::Log::Error(text);
    Vantor::VtErrorLoggerHelper::Instance()->Log(text, "null");
    ShowFailure("er_download_config_failed");
}

void GameInitializer::OnStoreDataRefreshFailed(const std::string& error) {
    const std::string text = "Error downloading store data " + error;
    engine::Log::Error(text);
    Vantor::VtErrorLoggerHelper::Instance()->Log(text, "null");
    ShowFailure("er_download_storedata_failed");
}

void GameInitializer::OnGameLocalizationDataRefreshFailed(const std::string& error) {
    engine::Log::Error("Error downloading game localization data: " + error);
    ShowFailure("er_download_localization_failed");
}

void GameInitializer::OnAchievementRefreshFailed(const std::string& /*error*/) {
    ShowFailure("er_download_ach_failed");
}

// Goes to the driver directly, since InitializeGame would return early on initialized_. Flags
// already set are kept, and the watcher needs no restart because it polls until all eight are set.
void GameInitializer::RetryLastInitialization() {
    if (auto* splash = splashScreen.Get()) {
        splash->HideMessage();
        splash->HideRetryButton();
    }
    // The driver from before may still be polling for a step that failed: it is replaced, not doubled.
    driver_.Kill();
    driver_ = RunStep(C_InitializeGameSteps());
}

// --- Language ---

std::string GameInitializer::PickLanguage(const std::string& systemLanguage) {
    // The search is case-sensitive and the list order decides when several names match. "Japanese"
    // gives "Japanese"; "French" matches nothing and falls through to "English".
    for (const char* language : SUPPORTED_LANGUAGES)
        if (systemLanguage.find(language) != std::string::npos) return language;
    return "English";
}

void GameInitializer::ShowLanguageConfirmation() {
    const std::string language = PickLanguage(engine::SystemLanguageName(engine::Application::SystemLanguage()));
    if (auto* splash = splashScreen.Get()) splash->ShowLanguageOptions(language);
}

void GameInitializer::InitializeAdsService() {
    // Each helper is optional: Instance() is tested first, so a scene without one skips just that
    // service.
    if (auto* video = Nuvo::Utils::VideoAdsHelper::Instance()) video->Initialize();
    if (auto* interstitial = Nuvo::Utils::InterstitialAdsHelper::Instance()) interstitial->Initialize();
}

}  // namespace Nuvo::Keyrun
