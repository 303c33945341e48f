/*
 * Runs the game's start-up on the splash screen and checks its order, timing, failures, retries
 * and entry into the game. Most tests replace the splash scene with one whose initializer can be
 * told to stall chosen steps and to hold back the piano, and which records when each step task
 * starts. A test sets this script first, then calls Start, lets simulated time pass and compares
 * flags, progress bar, messages and start records. Two further tests stand apart: one checks the
 * choice of language as a plain function, the other boots the app's own scenes up to the home
 * screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/telemetry/VtErrorLoggerHelper.h"
#include "game/play/MidiPlayer.h"
#include "game/player/GameManager.h"
#include "game/player/GamePlayerPrefs.h"
#include "game/player/LivesManager.h"
#include "game/screens/GameInitializer.h"
#include "game/screens/HomeSceneController.h"
#include "game/screens/LoadingImagesBar.h"
#include "game/screens/SceneManager.h"
#include "game/screens/SplashScreenController.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Localization.h"
#include "tests/game/screens/StartupWorld.h"

using engine::GameObject;
using Nuvo::Keyrun::GameInitializer;
using Nuvo::Keyrun::SplashScreenController;

namespace {

using Step = GameInitializer::Step;

// The real start-up with a script: steps that stall (their task never completes) a number of times, a
// piano readiness of the test's choosing, and a record of when each step task started.
class ScriptedInitializer : public GameInitializer {
public:
    // Step to the number of starts that still have to hang. With 1 the first start hangs and a
    // retry runs normally; 1000 outlasts the starts of a test, so the step never completes.
    std::map<int, int> stalls;
    std::function<bool()> pianoReady;
    // Entries are in order of starting and include stalled starts. Only the six tasks overridden
    // below are recorded, so the other two of the eight flags have no entry here.
    std::vector<std::pair<int, double>> starts;

    int Starts(int step) const {
        return static_cast<int>(std::count_if(starts.begin(), starts.end(), [step](auto& s) { return s.first == step; }));
    }
    // Gives the first start only, so a retry doesn't change it; -1 means that the step hasn't
    // started.
    double StartTime(int step) const {
        for (auto& s : starts)
            if (s.first == step) return s.second;
        return -1;
    }

protected:
    // Each override makes the real routine with a qualified base call, since an unqualified one
    // would call the override again, and lets Scripted decide whether the caller gets it.
    engine::Routine C_InitializeGameVersions() override {
        return Scripted(DATA_VERSIONS, GameInitializer::C_InitializeGameVersions());
    }
    engine::Routine C_InitializeGameConfig() override {
        return Scripted(GAME_CONFIG, GameInitializer::C_InitializeGameConfig());
    }
    engine::Routine C_InitializeStoreData() override {
        return Scripted(STORE_DATA, GameInitializer::C_InitializeStoreData());
    }
    engine::Routine C_InitializeAchievementData() override {
        return Scripted(ACHIEVEMENTS, GameInitializer::C_InitializeAchievementData());
    }
    engine::Routine C_InitializeUserData() override {
        return Scripted(USER_DATA, GameInitializer::C_InitializeUserData());
    }
    engine::Routine C_InitializeGameLocalization() override {
        return Scripted(LOCALIZATION, GameInitializer::C_InitializeGameLocalization());
    }
    // An empty function counts as ready, so tests that don't care about the piano aren't held up
    // by it.
    bool IsPianoReady() const override { return pianoReady ? pianoReady() : true; }

private:
    // The start is recorded before the stall is considered, so a hanging try counts in Starts too.
    // A step without an entry in the map gets 0 and runs normally.
    engine::Routine Scripted(Step step, engine::Routine real) {
        starts.emplace_back(step, engine::Time::TimeSeconds());
        if (stalls[step] > 0) {
            --stalls[step];
            return Forever();
        }
        return real;
    }
    // The condition never becomes true, so the routine stays suspended: it neither completes nor
    // reports a failure.
    static engine::Routine Forever() { co_await engine::Until{[] { return false; }}; }
};

class GameInitializerTest : public startuptest::StartupWorld {
protected:
    void SetUp() override {
        StartupWorld::SetUp();
        // The scene is built when it is opened, not here, and only then are the fixture's stalls
        // and piano function copied. Tests must therefore set both before Start; a later change to
        // the fixture's members wouldn't reach the initializer.
        ui::SceneNavigator::RegisterScene("SplashScreen", [this](GameObject& layer) {
            auto& look = SplashScreenController::CreateLook(layer);
            auto& init = look.GetGameObject().AddComponent<ScriptedInitializer>();
            init.stalls = stalls;
            init.pianoReady = pianoReady;
            init.BindSplash(look);
            splash = &look;
            initializer = &init;
            return &look;
        });
    }

    // Boots and runs until the step tasks have begun.
    void Start() {
        Boot();
        // The pointer stays null until the splash scene has been built, so it is tested before the
        // records are read.
        ASSERT_TRUE(RunUntil([this] { return initializer && !initializer->starts.empty(); }, 10));
    }
    float Progress() const { return splash->loadingBar->currentProgress; }
    // A missing object counts as inactive, so expecting false also passes when the reference is
    // empty.
    bool Active(const engine::Ref<GameObject>& o) const { return o && o->ActiveSelf(); }
    template <class W>
    bool Active(const engine::Ref<W>& w) const { return w && w->GetGameObject().ActiveSelf(); }
    bool EnteredHome() const { return nav->CurrentScreen() == "HomeUI"; }

    std::map<int, int> stalls;
    std::function<bool()> pianoReady;
    SplashScreenController* splash = nullptr;
    ScriptedInitializer* initializer = nullptr;
};

TEST_F(GameInitializerTest, StepsRunInOrderAndTheBarFillsInEighths) {
    Start();
    // All times below are measured from the start of the versions step, which makes them
    // independent of how long booting took.
    const double t0 = initializer->StartTime(GameInitializer::DATA_VERSIONS);
    // Watch the bar and the flags frame by frame until the game is entered.
    std::vector<std::pair<float, double>> shown;  // each new progress and when it was first seen
    double allFlags = -1, gameStateFlag = -1, entered = -1;
    // At 60 frames a second, 600 frames allow ten seconds before the test gives up.
    for (int frame = 0; frame < 600 && entered < 0; ++frame) {
        // Only changes are stored, in either direction, so a bar that went back would leave a
        // smaller value in the list and be caught below.
        if (shown.empty() || shown.back().first != Progress()) {
            shown.emplace_back(Progress(), engine::Time::TimeSeconds() - t0);
            // The number of images must follow the progress: 0.375 means three of eight.
            EXPECT_EQ(splash->loadingBar->ShownCount(), static_cast<int>(std::lround(Progress() * 8)));
        }
        // Flags are read between frames, so the noted times can be up to a frame later than the
        // real change.
        if (gameStateFlag < 0 && initializer->StepFlags()[GameInitializer::GAME_STATE])
            gameStateFlag = engine::Time::TimeSeconds() - t0;
        if (allFlags < 0 && initializer->StepsDone() == 8) allFlags = engine::Time::TimeSeconds() - t0;
        if (initializer->HasEnteredGame()) entered = engine::Time::TimeSeconds() - t0;
        RunFrames(1);
    }
    ASSERT_GE(entered, 0) << "the game was never entered";

    // Versions first; configuration only once a 0.3 s poll sees versions (done at 0.5 s, seen at 0.6 s);
    // the last five once the next poll sees the configuration (done at 0.85 s, seen at 0.9 s).
    const double frame = 1.0 / 60;
    const double config = initializer->StartTime(GameInitializer::GAME_CONFIG) - t0;
    // With half a frame of slack below and three frames above, the accepted range is about 0.592
    // to 0.65 s.
    EXPECT_GT(config, 0.6 - frame / 2);
    EXPECT_LT(config, 0.6 + 3 * frame);
    // Four of the five: GAME_STATE has no recorded task and is checked through its flag further
    // down.
    const int lastFive[] = {GameInitializer::STORE_DATA, GameInitializer::ACHIEVEMENTS, GameInitializer::USER_DATA,
                            GameInitializer::LOCALIZATION};
    std::vector<int> order;
    for (auto& s : initializer->starts) order.push_back(s.first);
    // Comparing the whole list proves the order and also that no step was started twice.
    EXPECT_EQ(order, (std::vector<int>{GameInitializer::DATA_VERSIONS, GameInitializer::GAME_CONFIG,
                                       GameInitializer::STORE_DATA, GameInitializer::ACHIEVEMENTS,
                                       GameInitializer::USER_DATA, GameInitializer::LOCALIZATION}));
    for (int step : lastFive) {
        const double at = initializer->StartTime(step) - t0;
        // The configuration takes 0.25 s and the next poll comes 0.05 s later: started at 0.6,
        // done at 0.85, seen at 0.9.
        EXPECT_GT(at, config + 0.25 + 0.05 - frame / 2) << step;
        EXPECT_LT(at, 0.9 + 4 * frame) << step;
        // The four tasks must begin at the same moment as the store step; none of them waits for
        // another.
        EXPECT_NEAR(at, initializer->StartTime(GameInitializer::STORE_DATA) - t0, 1e-9) << step;
    }
    EXPECT_NEAR(gameStateFlag, initializer->StartTime(GameInitializer::STORE_DATA) - t0, frame + 1e-9);

    // The bar: 1/8 first, then only whole eighths, never going back, up to 8/8.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_FLOAT_EQ(shown.front().first, 0.125f);
    for (size_t i = 0; i < shown.size(); ++i) {
        // Progress times eight must be a whole number: 0.375 gives 3, while 0.3 would give 2.4 and
        // fail.
        EXPECT_FLOAT_EQ(shown[i].first * 8, std::round(shown[i].first * 8)) << i;
        if (i) EXPECT_GT(shown[i].first, shown[i - 1].first) << i;
    }
    EXPECT_FLOAT_EQ(shown.back().first, 1.0f);
    // The full bar is shown at the first poll after the last flag, and the game entered one poll later.
    EXPECT_GE(shown.back().second, allFlags - 1e-9);
    // The bar is refreshed by a poll every 0.3 s, so the last flag may wait up to that long, plus
    // a frame, before it shows.
    EXPECT_LT(shown.back().second, allFlags + 0.3 + frame);
    EXPECT_NEAR(entered - shown.back().second, 0.3, 2 * frame);

    // The game counts as entered before the change of scene is over, so the navigator has to come
    // to rest before the current screen is checked.
    RunUntil([this] { return !nav->IsBusy(); }, 60);
    EXPECT_TRUE(EnteredHome());
    EXPECT_FALSE(initializer->IsWatcherRunning());
    EXPECT_FALSE(initializer->IsDriverRunning());
}

TEST_F(GameInitializerTest, AStepThatNeverCompletesLeavesTheSplashWaiting) {
    stalls[GameInitializer::USER_DATA] = 1000;
    Start();
    Wait(10);
    EXPECT_FALSE(initializer->StepFlags()[GameInitializer::USER_DATA]);
    // Only the stalled step is lacking: the steps started together with it finish without it.
    EXPECT_EQ(initializer->StepsDone(), 7);
    EXPECT_FLOAT_EQ(Progress(), 7.0f / 8);
    EXPECT_EQ(splash->loadingBar->ShownCount(), 7);
    EXPECT_TRUE(initializer->IsWatcherRunning());
    EXPECT_FALSE(initializer->HasEnteredGame());
    EXPECT_EQ(nav->CurrentScreen(), "SplashScreen");
    // The watcher only waits; it doesn't start a hanging step again by itself.
    EXPECT_EQ(initializer->Starts(GameInitializer::USER_DATA), 1);
    // Waiting is not a failure: no message, no retry button.
    EXPECT_FALSE(Active(splash->lbMessage));
    EXPECT_FALSE(Active(splash->retryButton));
}

TEST_F(GameInitializerTest, FailureHandlersLogReportAndOfferARetry) {
    // The versions step hangs on purpose, so no later step starts and the start-up stays put while
    // the failure handlers are called by hand.
    stalls[GameInitializer::DATA_VERSIONS] = 1000;
    Start();
    Wait(1);
    struct Case {
        const char* name;
        std::function<void(GameInitializer&)> fail;
        const char* errorLine;  // null: no error line
        bool reported;
        const char* key;
    };
    // The handlers differ in how much they tell: the first four log an error and report it,
    // localization logs without reporting, and achievements does neither. All six show their own
    // message and offer a retry.
    const Case cases[] = {
        {"versions", [](GameInitializer& g) { g.OnGameVersionRefreshFailed("timeout 1"); },
         "Error downloading game version data: timeout 1", true, "er_download_version_failed"},
        {"config", [](GameInitializer& g) { g.OnGameConfigRefreshFailed("timeout 2"); },
         "Error downloading game config data timeout 2", true, "er_download_config_failed"},
        {"store", [](GameInitializer& g) { g.OnStoreDataRefreshFailed("timeout 3"); },
         "Error downloading store data timeout 3", true, "er_download_storedata_failed"},
        {"user data", [](GameInitializer& g) { g.OnUserDataInitialized(false); }, "Error loading user data", true,
         "er_download_userdata_failed"},
        {"localization", [](GameInitializer& g) { g.OnGameLocalizationDataRefreshFailed("timeout 5"); },
         "Error downloading game localization data: timeout 5", false, "er_download_localization_failed"},
        {"achievements", [](GameInitializer& g) { g.OnAchievementRefreshFailed("timeout 6"); }, nullptr, false,
         "er_download_ach_failed"},
    };
    // Looks for a queued report with exactly this text whose additional info begins with "null";
    // rfind from position 0 is a test for a prefix. Exists is asked first, so a logger that was
    // never made simply means nothing was reported.
    auto reported = [](const std::string& text) {
        if (!Vantor::VtErrorLoggerHelper::Exists()) return false;
        for (auto& e : Vantor::VtErrorLoggerHelper::Instance()->QueuedLogs())
            if (e.description == text && e.additionalInfo.rfind("null", 0) == 0) return true;
        return false;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Message and button are hidden and given time to fade out, so each case starts from the
        // same state and its fade-in can be observed.
        splash->HideMessage();
        splash->HideRetryButton();
        Wait(0.5);
        // Lines of the previous case would otherwise satisfy the checks or spoil the one for an
        // empty log.
        LogLines().Clear();
        c.fail(*initializer);
        if (c.errorLine) {
            EXPECT_TRUE(LogLines().Contains(c.errorLine, engine::LogLevel::Error));
            EXPECT_EQ(reported(c.errorLine), c.reported);
        } else {
            EXPECT_EQ(LogLines().Count(""), 0u) << "the achievements failure logs nothing";
        }
        // Makes sure the key is in the table, so the comparison below is about a real text and not
        // about whatever a lookup gives for an unknown key.
        ASSERT_TRUE(ui::Localization::Exists(c.key));
        EXPECT_EQ(splash->lbMessage->Text(), ui::Localization::Get(c.key));
        EXPECT_TRUE(Active(splash->lbMessage));
        EXPECT_TRUE(Active(splash->retryButton));
        EXPECT_FALSE(Active(splash->loadingAnimation));
        // Both fade in over half a second.
        EXPECT_LT(splash->lbMessage->GetAlpha(), 0.5f);
        // The alpha was read before any frame had run; 0.6 s then outlasts the fade of half a
        // second, so both must be fully opaque.
        Wait(0.6);
        EXPECT_FLOAT_EQ(splash->lbMessage->GetAlpha(), 1);
        EXPECT_FLOAT_EQ(splash->retryButton->GetAlpha(), 1);
    }
    // The user data handler was called with false, which must not mark the step as done.
    EXPECT_FALSE(initializer->StepFlags()[GameInitializer::USER_DATA]);
    EXPECT_FALSE(initializer->HasEnteredGame());
}

TEST_F(GameInitializerTest, RetryRestartsTheFailedStepAndTheStartUpGoesOn) {
    stalls[GameInitializer::DATA_VERSIONS] = 1;  // the first try never completes
    Start();
    Wait(2);
    // A hanging task reports nothing itself, so the test plays the part of the failed download.
    initializer->OnGameVersionRefreshFailed("offline");
    Wait(0.6);
    ASSERT_TRUE(Active(splash->retryButton));

    // The click goes through the real button, so its connection to the retry is tested along with
    // the retry.
    splash->retryButton->GetGameObject().GetComponent<ui::Button>()->Click();
    EXPECT_FALSE(Active(splash->retryButton));
    EXPECT_TRUE(Active(splash->loadingAnimation));
    EXPECT_TRUE(Active(splash->lbMessage)) << "the message fades out but stays active";
    Wait(0.3);
    EXPECT_FLOAT_EQ(splash->lbMessage->GetAlpha(), 0);

    ASSERT_TRUE(RunUntil([this] { return initializer->HasEnteredGame(); }, 600));
    // One start hung and the retry made the second.
    EXPECT_EQ(initializer->Starts(GameInitializer::DATA_VERSIONS), 2);
    // The first driver, still polling for the versions, was replaced: every later step ran once.
    for (int step : {GameInitializer::GAME_CONFIG, GameInitializer::STORE_DATA, GameInitializer::ACHIEVEMENTS,
                     GameInitializer::USER_DATA, GameInitializer::LOCALIZATION})
        EXPECT_EQ(initializer->Starts(step), 1) << step;
}

TEST_F(GameInitializerTest, RetryWhileAStepRunsStartsThatStepAgain) {
    stalls[GameInitializer::USER_DATA] = 1;
    Start();
    Wait(3);
    // Everything but the user data must be done before the retry, or the counts below would prove
    // nothing.
    ASSERT_EQ(initializer->StepsDone(), 7);
    // No failure was reported here. The retry must pick the step that is still unfinished,
    // although the localization task was started after it.
    initializer->RetryLastInitialization();
    ASSERT_TRUE(RunUntil([this] { return initializer->HasEnteredGame(); }, 600));
    EXPECT_EQ(initializer->Starts(GameInitializer::USER_DATA), 2);
    for (int step : {GameInitializer::DATA_VERSIONS, GameInitializer::GAME_CONFIG, GameInitializer::STORE_DATA,
                     GameInitializer::ACHIEVEMENTS, GameInitializer::LOCALIZATION})
        EXPECT_EQ(initializer->Starts(step), 1) << step;
}

TEST_F(GameInitializerTest, TheGameWaitsForThePianoAndEntersAtTheNextCheck) {
    bool ready = false;
    // The flag is captured by reference, so the initializer's copy of this function sees the
    // change made further down.
    pianoReady = [&ready] { return ready; };
    Start();
    Wait(4);
    // All steps are done and the bar is full, so the piano is the only thing left that can hold
    // the game back.
    EXPECT_EQ(initializer->StepsDone(), 8);
    EXPECT_FLOAT_EQ(Progress(), 1);
    EXPECT_FALSE(initializer->HasEnteredGame());
    EXPECT_EQ(nav->CurrentScreen(), "SplashScreen");

    ready = true;
    const double readyAt = engine::Time::TimeSeconds();
    ASSERT_TRUE(RunUntil([this] { return initializer->HasEnteredGame(); }, 60));
    const double delay = engine::Time::TimeSeconds() - readyAt;
    // The game is entered by a later check, not at the moment the piano becomes ready. The upper
    // limit allows one wait of 0.2 s and two frames, about 0.233 s.
    EXPECT_GT(delay, 0);
    EXPECT_LE(delay, 0.2 + 2.0 / 60);
}

TEST_F(GameInitializerTest, TheFirstStartLogsFirstLaunchAndLaterStartsAnAppLaunch) {
    struct Case {
        bool firstLaunch;
        const char* logged;
        const char* notLogged;
    };
    for (const Case& c : {Case{true, "First_Launch", "App_Launch"}, Case{false, "App_Launch", "First_Launch"}}) {
        SCOPED_TRACE(c.logged);
        // Each case needs a fresh world, so the one made for the test is taken down and set up
        // again. The preference is written after that and before Start, because the start-up reads
        // it.
        TearDown();
        SetUp();
        GamePlayerPrefs::SetIsFirstLaunch(c.firstLaunch);
        Start();
        ASSERT_TRUE(RunUntil([this] { return initializer->HasEnteredGame(); }, 600));
        EXPECT_TRUE(LogLines().Contains(c.logged));
        EXPECT_FALSE(LogLines().Contains(c.notLogged));
        // Holds for both cases: the first start has to clear the flag itself, so that the next one
        // logs an app launch.
        EXPECT_FALSE(GamePlayerPrefs::IsFirstLaunch());
    }
}

TEST(GameInitializerLanguageTest, PicksTheFirstSupportedLanguageTheSystemNameContains) {
    struct Case {
        const char* system;
        const char* picked;
    };
    // The first three names are supported and picked as they are. "Korean" and "ChineseSimplified"
    // contain none of the supported names and fall back to English, as does an empty name.
    for (const Case& c : {Case{"English", "English"}, Case{"Japanese", "Japanese"}, Case{"Vietnamese", "Vietnamese"},
                          Case{"Korean", "English"}, Case{"ChineseSimplified", "English"}, Case{"", "English"}})
        EXPECT_EQ(GameInitializer::PickLanguage(c.system), c.picked) << c.system;
}

// The app's own scenes, the real piano included, from the first scene to the home screen.
class RealStartupTest : public startuptest::StartupWorld {};

// Nothing is scripted here, so it shows that the real steps, scenes and piano work together and
// leave their results behind.
TEST_F(RealStartupTest, TheAppReachesTheHomeScreenWithTheMenuLayer) {
    Boot();
    EXPECT_EQ(nav->CurrentScreen(), "SplashScreen");
    ASSERT_TRUE(ReachHome());
    auto* scenes = Nuvo::Keyrun::SceneManager::Instance();
    EXPECT_EQ(scenes->CurrentScene(), ProjectConstants::Scenes::HomeUI);
    EXPECT_EQ(scenes->LastOpenSceneName(), "HomeUI");
    // Checked with an assertion because the next line reads the scene name through this pointer.
    ASSERT_NE(nav->MenuLayer(), nullptr);
    EXPECT_EQ(nav->MenuLayer()->SceneName(), "MainMenu");
    EXPECT_TRUE(scenes->IsMenuReady());

    // The start-up's work is all there: the piano with the menu tune, a session, lives, the catalogue.
    EXPECT_TRUE(MidiPlayer::Instance()->IsInitialized());
    EXPECT_FALSE(MidiPlayer::Instance()->QueueNoteData().empty());
    auto* store = Nuvo::Keyrun::GameManager::Instance();
    ASSERT_NE(store->SessionData(), nullptr);
    EXPECT_TRUE(Nuvo::Utils::LivesManager::Instance()->IsInitialized());
    auto* home = dynamic_cast<Nuvo::Keyrun::HomeSceneController*>(nav->FindScene("HomeUI"));
    ASSERT_NE(home, nullptr);
    // With an empty catalogue the row comparison below could pass as 0 == 0.
    ASSERT_FALSE(store->StoreData()->listAllSongs.empty());
    RunFrames(3);  // the home screen makes its rows two frames after its first start
    // One row for each entry of the hot and new lists: 5 hot and 7 new songs would make 12 rows,
    // and a song in both lists counts twice.
    EXPECT_EQ(home->Rows().size(), store->StoreData()->listHotSongs.size() + store->StoreData()->listNewSongs.size());

    // No errors, apart from the session log's uploads, which have no framework root to send from here.
    for (const auto& entry : LogLines().Entries()) {
        // The exception is recognised by its message text, so other errors still fail the test,
        // and the message is printed to show which one it was.
        const bool upload = entry.message.find("No root object to send requests") != std::string::npos;
        EXPECT_TRUE(entry.level != engine::LogLevel::Error || upload) << entry.message;
    }
}

}  // namespace
