// The screens after a language change without a restart, in a real window: the language is chosen in
// the game's language popup over the settings screen, then home, the song list, the awards, the result
// screen and the continue and lives popups are shot, in Japanese and in Korean; the awards with rows
// of the shipped achievements on both of their tabs. Pictures go to
// $KEYRUN_SCREENSHOT_DIR (build/screenshots by default) as lang_<language>_<screen>.png.
#include <gtest/gtest.h>

#include <string>

#include "game/play/GameConsts.h"
#include "game/play/LevelDataModel.h"
#include "game/play/MainGameSceneController.h"
#include "game/player/GameManager.h"
#include "game/screens/AchievementListSceneController.h"
#include "game/screens/ChooseLanguageItemView.h"
#include "game/screens/ChooseLanguagePopUp.h"
#include "game/screens/GameScenes.h"
#include "game/screens/HomeSceneController.h"
#include "game/screens/KeyrunSceneManager.h"
#include "game/screens/SceneManager.h"
#include "game/screens/SettingSceneController.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/Localization.h"
#include "tests/game/screens/MenuSteps.h"
#include "tests/game/screens/ShippedAchievements.h"
#include "tests/support/WorldFixture.h"
#include "tests/xvfb/RealWindow.h"

namespace {

using Nuvo::Keyrun::SceneManager;
using ProjectConstants::Scenes;

class LanguageScreenshotTest : public testsupport::RealWindowTest {
protected:
    void SetUp() override { OpenWindow("keyrun language screenshots"); }
    void Wait(double seconds) { RunFrames(static_cast<int>(seconds * 60 + 0.5)); }

    void ChooseLanguage(const std::string& language) {
        Nuvo::Keyrun::ChooseLanguagePopUp* popup = nullptr;
        ASSERT_TRUE(menusteps::PickLanguage(*nav, [this](double s) { Wait(s); }, language, popup));
        popup->ClosePopUp();
        Wait(1);
    }

    Nuvo::Keyrun::KeyrunSceneManager* nav = nullptr;
};

TEST_F(LanguageScreenshotTest, ScreensAndPopupsAfterALanguageChange) {
    menusteps::TakeTodaysDailyReward();
    Nuvo::Keyrun::RegisterGameScenes();
    nav = Nuvo::Keyrun::BuildFirstScene().GetComponent<Nuvo::Keyrun::KeyrunSceneManager>();
    ASSERT_TRUE(RunUntil([this] { return nav->CurrentScreen() == "HomeUI" && !nav->IsBusy(); }, 6000));
    // The awards show rows of every kind (the game leaves its achievement engine empty).
    shippedachievements::SetSomeProgress(*shippedachievements::Load());
    Wait(1);
    auto* scenes = SceneManager::Instance();
    const auto& songs = Nuvo::Keyrun::GameManager::Instance()->storeData->listAllSongs;
    ASSERT_FALSE(songs.empty());

    for (const std::string language : {"Japanese", "Korean"}) {
        SCOPED_TRACE(language);
        ChooseLanguage(language);
        const std::string prefix = "lang_" + language + "_";
        scenes->OpenScene(Scenes::HomeUI);
        Wait(1.5);
        Shot(prefix + "1_home.png");
        scenes->OpenScene(Scenes::SongList);
        Wait(1.5);
        Shot(prefix + "2_songlist.png");
        scenes->OpenScene(Scenes::AchievementListUI);
        Wait(1.5);
        auto* awards = dynamic_cast<Nuvo::Keyrun::AchievementListSceneController*>(nav->FindScene("AchievementListUI"));
        ASSERT_NE(awards, nullptr);
        awards->tabButtons.front()->SetIsOn(true);
        Wait(0.5);
        Shot(prefix + "3_awards.png");
        awards->tabButtons.back()->SetIsOn(true);  // the daily tab
        Wait(0.5);
        Shot(prefix + "3_awards_daily.png");
        scenes->OpenPopup(Scenes::LivesPopup);
        Wait(1.5);
        Shot(prefix + "4_lives.png");
        scenes->CloseScene();
        Wait(1);

        // The play screen for the first song, its continue popup, and the result screen.
        auto level = std::make_shared<Nuvo::Keyrun::LevelDataModel>();
        level->songData = songs[0];
        Nuvo::Keyrun::GameManager::Instance()->sessionData->currentLevel = level;
        scenes->OpenScene(Scenes::MainGame);
        Wait(2);
        auto* play = dynamic_cast<Nuvo::Keyrun::MainGameSceneController*>(nav->FindScene("MainGame"));
        ASSERT_NE(play, nullptr);
        scenes->OpenPopup(Scenes::ContinuePopup, play);
        Wait(1.5);
        Shot(prefix + "5_continue.png");
        scenes->CloseScene();
        Wait(1);
        scenes->OpenScene(Scenes::ResultUI);
        Wait(5);
        Shot(prefix + "6_result.png");
        scenes->OpenScene(Scenes::HomeUI);
        Wait(1.5);
    }
}

}  // namespace
