#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/play/LevelDataModel.h"
#include "game/player/GameManager.h"
#include "game/player/GamePlayerPrefs.h"
#include "game/player/GameRecord.h"
#include "game/player/ProfileHelper.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/HomeSceneController.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/Input.h"
#include "platform/ui/Widget.h"
#include "tests/game/screens/StartupWorld.h"

using Nuvo::Keyrun::GameManager;
using Nuvo::Keyrun::HomeSceneController;
using Nuvo::Keyrun::ProfileHelper;
using ProjectConstants::Scenes;

namespace {

// The app started to its home screen.
class HomeSceneControllerTest : public startuptest::StartupWorld {
protected:
    void SetUp() override {
        StartupWorld::SetUp();
        Boot();
        ASSERT_TRUE(ReachHome());
        home = dynamic_cast<HomeSceneController*>(nav->FindScene("HomeUI"));
        ASSERT_NE(home, nullptr);
        ASSERT_GE(home->Rows().size(), 2u);
    }
    // A finger taps the middle of a row.
    void TapRow(size_t index) {
        auto* widget = ui::Widget::Of(*home->Rows()[index].root);
        engine::Input::InjectTap(1, widget->ScreenRect().Center());
        RunFrames(3);
    }
    std::shared_ptr<Nuvo::Keyrun::LevelDataModel> CurrentLevel() const {
        auto* session = GameManager::Instance()->SessionData();
        return session ? session->currentLevel : nullptr;
    }

    HomeSceneController* home = nullptr;
};

TEST_F(HomeSceneControllerTest, RowsFollowTheCatalogueAndSitOnScreen) {
    const auto& songs = GameManager::Instance()->StoreData()->listAllSongs;
    ASSERT_EQ(home->Rows().size(), songs.size());
    for (size_t i = 0; i < songs.size(); ++i) EXPECT_EQ(home->Rows()[i].song.get(), songs[i].get()) << i;
    // The first row is inside the list's viewport, below the top bar, and a row is tappable there.
    const auto first = ui::Widget::Of(*home->Rows()[0].root)->ScreenRect();
    const auto list = home->songList->ScreenRect();
    EXPECT_GE(first.y, list.y);
    EXPECT_LE(first.y + first.h, list.y + list.h + 0.5f);
}

TEST_F(HomeSceneControllerTest, ATapStartsTheSongOnceThroughThePlaySceneSequence) {
    const auto song = home->Rows()[0].song;
    const int games = GamePlayerPrefs::GameCount();
    const int retries = GameRecord::GetRetryCount(song->ID);

    TapRow(0);
    auto level = CurrentLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->songData.get(), song.get());
    EXPECT_TRUE(level->noteData.empty()) << "a new level record, not a reused one";
    EXPECT_EQ(GamePlayerPrefs::GameCount(), games + 1);
    EXPECT_EQ(GameRecord::GetRetryCount(song->ID), retries + 1);
    EXPECT_FALSE(home->ShouldProcessSongItemClick());
    EXPECT_EQ(nav->CurrentScreen(), "HomeUI") << "the play screen opens after the sequence's delay";

    // A second tap, on another row, before the play screen is up: ignored.
    TapRow(1);
    EXPECT_EQ(CurrentLevel(), level);
    EXPECT_EQ(GamePlayerPrefs::GameCount(), games + 1);

    Wait(0.4);
    EXPECT_EQ(nav->CurrentScreen(), "MainGame");
    EXPECT_EQ(Nuvo::Keyrun::SceneManager::Instance()->CurrentScene(), Scenes::MainGame);
    ASSERT_NE(playScreen, nullptr);
    EXPECT_EQ(playScreen->opens, 1);

    // Back home, the screen takes a tap again.
    Nuvo::Keyrun::SceneManager::Instance()->OpenScene(Scenes::HomeUI, {}, false, "");
    RunFrames(3);
    EXPECT_TRUE(home->ShouldProcessSongItemClick());
    TapRow(1);
    ASSERT_NE(CurrentLevel(), nullptr);
    EXPECT_EQ(CurrentLevel()->songData.get(), home->Rows()[1].song.get());
    EXPECT_EQ(GamePlayerPrefs::GameCount(), games + 2);
}

TEST_F(HomeSceneControllerTest, WithoutALifeATapOpensTheLivesPopupAndStartsNothing) {
    ProfileHelper::Instance()->SetCurrentLife(0);
    const int games = GamePlayerPrefs::GameCount();
    TapRow(0);
    EXPECT_EQ(nav->CurrentPopup(), "LivesPopup");
    EXPECT_EQ(CurrentLevel(), nullptr);
    EXPECT_EQ(GamePlayerPrefs::GameCount(), games);
    EXPECT_TRUE(home->ShouldProcessSongItemClick()) << "a tap without lives does not use up the screen's tap";
    Wait(0.5);
    EXPECT_EQ(nav->CurrentScreen(), "HomeUI");

    // With a life again (popup closed), the same row starts its song.
    Nuvo::Keyrun::SceneManager::Instance()->CloseScene();
    RunFrames(3);
    ASSERT_EQ(nav->CurrentPopup(), "");
    ProfileHelper::Instance()->SetCurrentLife(1);
    TapRow(0);
    ASSERT_NE(CurrentLevel(), nullptr);
    EXPECT_EQ(GamePlayerPrefs::GameCount(), games + 1);

    // The lives come first: while that song is being opened, a tap with no life left still opens the popup.
    ProfileHelper::Instance()->SetCurrentLife(0);
    home->OnSongItemClicked(home->Rows()[1].song);
    RunFrames(2);
    EXPECT_EQ(nav->CurrentPopup(), "LivesPopup");
    EXPECT_EQ(CurrentLevel()->songData.get(), home->Rows()[0].song.get());
}

}  // namespace
