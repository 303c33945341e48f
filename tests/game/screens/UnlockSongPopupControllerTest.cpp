#include "game/screens/UnlockSongPopupController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "framework/ads/MediationAdapter.h"
#include "game/play/LevelDataModel.h"
#include "game/player/LivesManager.h"
#include "game/player/PlayerLevelManager.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/GradientImage.h"
#include "game/screens/NewlyUnlockedSongModel.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SceneNavigator.h"
#include "tests/game/screens/PopupTestKit.h"
#include "tests/game/telemetry/EventWorld.h"
#include "tests/support/SoftwareRenderTarget.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::GameManager;
using Nuvo::Keyrun::NewlyUnlockedSongModel;
using Nuvo::Keyrun::ProfileHelper;
using Nuvo::Keyrun::SceneManager;
using Nuvo::Keyrun::SongDataModel;
using Nuvo::Keyrun::UnlockSongPopupController;
using ProjectConstants::SceneNames;
using ProjectConstants::Scenes;

// Stands in for a real scene and counts how often it receives data, so a test can tell one opening
// from two.
class Holder : public ui::SceneController {
public:
    int opens = 0;
    void OnData(const ui::SceneData&) override { ++opens; }
};

// The unlock level is 2, the same as the player level stored in SetUp, so the songs count as just
// unlocked. The ID also gives the store ID and the author: 101 becomes "song101" and "Composer
// 101".
std::shared_ptr<SongDataModel> Song(int id, const std::string& name) {
    auto song = std::make_shared<SongDataModel>();
    song->ID = id;
    song->storeID = "song" + std::to_string(id);
    song->name = name;
    song->author = "Composer " + std::to_string(id);
    song->levelToUnlock = 2;
    return song;
}

class UnlockSongPopupTest : public testsupport::EventWorld {
protected:
    void SetUp() override {
        EventWorld::SetUp();
        // The no-fill behaviour is set before the adapter starts, so the interstitial step of a
        // play tap has no ad to show.
        sdk::AdMediation::SetBehaviour(sdk::AdMediation::Behaviour::NoFill);
        Vantor::MediationAdapter::OnBeforeSceneLoad();
        // The life limit is set before LivesManager is initialized and leaves room for the five
        // lives given at the end.
        GameManager::Instance()->configs->maxLifeGuestUser = 20;
        Nuvo::Utils::LivesManager::Instance()->Initialize();
        engine::Prefs::SetInt(Nuvo::Keyrun::PlayerLevelManager::PREF_PLAYER_LEVEL, 2);
        for (Scenes id : {Scenes::ResultUI, Scenes::MainGame, Scenes::LivesPopup, Scenes::HomeUI}) {
            const std::string name = SceneNames::GetSceneName(id);
            // The name is captured by value, because the builder runs after this loop pass has
            // ended.
            ui::SceneNavigator::RegisterScene(name, [this, name](GameObject& layer) {
                auto& root = GameObject::Create(name, &layer);
                auto& backdrop = root.AddComponent<Nuvo::Keyrun::GradientImage>();
                backdrop.Stretch();
                backdrop.SetGradient(engine::Color::FromBytes(24, 22, 58), engine::Color::FromBytes(66, 30, 98));
                auto& h = root.AddComponent<Holder>();
                holders_[name] = &h;
                return &h;
            });
        }
        UnlockSongPopupController::RegisterScene();
        ui::Canvas::SetScreenSize(engine::Vec2{1080, 1920});
        nav_ = &GameObject::Create("ScenesManager").AddComponent<ui::SceneNavigator>();
        RunFrames(1);
        // The navigator has had a frame to start by now; SceneManager is initialized after it and
        // before the first OpenScene.
        SceneManager::Instance()->Initialize();
        SceneManager::Instance()->OpenScene(Scenes::ResultUI);
        RunFrames(3);
        // With lives in hand a play tap goes on to the song. The test for the lives popup sets
        // them to 0 itself.
        ProfileHelper::Instance()->SetCurrentLife(5);
    }
    void TearDown() override {
        ui::Canvas::SetScreenSize(std::nullopt);
        EventWorld::TearDown();
    }

    // IDs count from 100 and titles from 1, so Open(3) lists songs 100 to 102 as "Song 1" to "Song
    // 3". Two frames are enough to build the popup but end before the pause that reveals the rows.
    UnlockSongPopupController& Open(int songCount) {
        auto model = std::make_shared<NewlyUnlockedSongModel>();
        for (int i = 0; i < songCount; ++i) model->newlyUnlockedSongs.push_back(Song(100 + i, "Song " + std::to_string(i + 1)));
        SceneManager::Instance()->OpenPopup(Scenes::SongUnlockedPopup, model);
        RunFrames(2);
        auto* popup = dynamic_cast<UnlockSongPopupController*>(nav_->FindScene(UnlockSongPopupController::SCENE_NAME));
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    // The popup keeps a fixed set of rows and hides the spare ones, so the list's size says
    // nothing about how many songs are shown.
    static int Shown(const UnlockSongPopupController& popup) {
        return static_cast<int>(std::count_if(popup.listSongItems.begin(), popup.listSongItems.end(),
                                              [](const auto& row) { return row->GetGameObject().ActiveSelf(); }));
    }
    // Counts all such events logged so far; tests take the number before opening and compare the
    // difference.
    static int SongUnlockedEvents() {
        const auto names = EventNames();
        return static_cast<int>(std::count(names.begin(), names.end(), "Song_Unlocked"));
    }
    void Wait(double seconds) { RunFrames(static_cast<int>(seconds * 60 + 0.5)); }
    // The row index is zero-based. The tap lands at the button's centre on the screen, so the row
    // must already be visible, which is why callers wait first.
    void TapPlay(const UnlockSongPopupController& popup, int row) {
        auto* play = popup.listSongItems[static_cast<size_t>(row)]->unlockedGroup->GetComponentInChildren<ui::Button>();
        ASSERT_NE(play, nullptr);
        testsupport::TapCentre(play->GetGameObject());
        RunFrames(3);
    }

    ui::SceneNavigator* nav_ = nullptr;
    // An entry appears when its scene is first built, not when it is registered.
    std::map<std::string, Holder*> holders_;
};

TEST_F(UnlockSongPopupTest, ListsTheSongsAfterAShortPause) {
    const int events = SongUnlockedEvents();
    auto& popup = Open(3);
    EXPECT_EQ(Shown(popup), 0);
    EXPECT_FALSE(popup.buttonClose->ActiveSelf());
    // The click guard is open from the start, even before the rows are shown.
    EXPECT_TRUE(popup.ShouldProcessSongItemClick());
    Wait(0.3);
    EXPECT_EQ(Shown(popup), 3);
    EXPECT_TRUE(popup.buttonClose->ActiveSelf());
    EXPECT_EQ(popup.lbSongUnlockTitle->Text(), "Level 2");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(popup.listSongItems[size_t(i)]->lbSongTitle->Text(), "Song " + std::to_string(i + 1));
        EXPECT_FALSE(popup.listSongItems[size_t(i)]->IsShowingLocked());
    }
    // One event is logged for each listed song, not one for the popup.
    EXPECT_EQ(SongUnlockedEvents() - events, 3);
    // Laid out top to bottom.
    EXPECT_GT(popup.listSongItems[0]->GetGameObject().LocalPosition().y,
              popup.listSongItems[1]->GetGameObject().LocalPosition().y);
}

TEST_F(UnlockSongPopupTest, OffsetCountsAtMostSixRowsAndExtraSongsStayHidden) {
    const float height = 1920, cell = 170;
    // The offset is a quarter of the height less half the rows' total height: one row gives 480 -
    // 85 = 395. Six rows give 480 - 510 = -30, and a seventh changes nothing.
    EXPECT_FLOAT_EQ(UnlockSongPopupController::BlockOffset(1, height, cell), 480 - 85);
    EXPECT_FLOAT_EQ(UnlockSongPopupController::BlockOffset(6, height, cell), 480 - 510);
    EXPECT_FLOAT_EQ(UnlockSongPopupController::BlockOffset(7, height, cell), 480 - 510);

    const int events = SongUnlockedEvents();
    auto& popup = Open(8);
    // Taking the offset for eight songs from the current position leaves the block's resting
    // height, the base for the second opening.
    const float rest = popup.songUnlockMenuObj->LocalPosition().y -
                       UnlockSongPopupController::BlockOffset(8, height, popup.songsGrid->CellHeight());
    Wait(0.3);
    EXPECT_EQ(Shown(popup), UnlockSongPopupController::ROW_COUNT);
    // Songs beyond the last row are not reported either: eight songs log only as many events as
    // there are rows.
    EXPECT_EQ(SongUnlockedEvents() - events, UnlockSongPopupController::ROW_COUNT);

    // Each opening places the block from where it rests: openings do not add up.
    SceneManager::Instance()->CloseScene();
    // The close has to finish before the popup is opened again.
    Wait(0.5);
    Open(2);
    // The reference from the first opening is still used, since reopening shows the same popup
    // object. If offsets added up, the one for eight songs would still be included here.
    EXPECT_FLOAT_EQ(popup.songUnlockMenuObj->LocalPosition().y,
                    rest + UnlockSongPopupController::BlockOffset(2, height, popup.songsGrid->CellHeight()));
    Wait(0.3);
    EXPECT_EQ(Shown(popup), 2);
}

TEST_F(UnlockSongPopupTest, WithoutDataItWarnsAndCloses) {
    // The capture must exist before the popup opens, or the warning would be missed.
    engine::Log::Capture capture;
    SceneManager::Instance()->OpenPopup(Scenes::SongUnlockedPopup);
    Wait(0.5);
    EXPECT_TRUE(capture.Contains(UnlockSongPopupController::NO_DATA_WARNING, engine::LogLevel::Warning));
    EXPECT_EQ(nav_->CurrentPopup(), "");
}

TEST_F(UnlockSongPopupTest, FirstPlayTapStartsTheSongAndLaterTapsDoNothing) {
    auto& popup = Open(2);
    Wait(0.3);
    // Row 1 is the second song, ID 101. Had the later tap on row 0 been accepted, the session
    // would hold 100.
    TapPlay(popup, 1);
    EXPECT_FALSE(popup.ShouldProcessSongItemClick());
    auto* session = GameManager::Instance()->SessionData();
    ASSERT_TRUE(session && session->currentLevel && session->currentLevel->songData);
    EXPECT_EQ(session->currentLevel->songData->ID, 101);
    TapPlay(popup, 0);  // ignored, also after its interstitial step
    EXPECT_EQ(session->currentLevel->songData->ID, 101);
    Wait(0.5);
    EXPECT_EQ(SceneManager::Instance()->CurrentScene(), Scenes::MainGame);
    // One opening shows that the second tap did not start the play screen again.
    EXPECT_EQ(holders_["MainGame"]->opens, 1);
}

TEST_F(UnlockSongPopupTest, PlayTapWithoutLivesOpensTheLivesPopup) {
    auto& popup = Open(1);
    Wait(0.3);
    // The lives are taken away after the rows are up, so the check has to happen at the tap and
    // not at the opening.
    ProfileHelper::Instance()->SetCurrentLife(0);
    TapPlay(popup, 0);
    Wait(0.5);
    EXPECT_EQ(nav_->CurrentPopup(), "LivesPopup");
    // A tap refused for lack of lives does not use up the click guard, so the player can tap play
    // again later.
    EXPECT_TRUE(popup.ShouldProcessSongItemClick());
    EXPECT_NE(SceneManager::Instance()->CurrentScene(), Scenes::MainGame);
}

TEST_F(UnlockSongPopupTest, CloseButtonCloses) {
    auto& popup = Open(1);
    Wait(0.3);
    testsupport::TapCentre(*popup.buttonClose);
    Wait(0.5);
    EXPECT_EQ(nav_->CurrentPopup(), "");
    // The close choice must be the newest event, after those logged when the song was listed.
    const auto [name, attributes] = LastEvent();
    EXPECT_EQ(name, "Interact_With_Popup");
    EXPECT_EQ(Value(attributes, "type"), "song unlock popup");
    EXPECT_EQ(Value(attributes, "player_choice"), "close");
}

TEST_F(UnlockSongPopupTest, RenderedWithThreeSongs) {
    // Drops the fixed 1080 x 1920 size so that the rectangles below are in the 540 x 960 pixels of
    // the render target.
    ui::Canvas::SetScreenSize(std::nullopt);
    testsupport::SoftwareRenderTarget target(540, 960);
    ASSERT_TRUE(target.Ok());
    auto& popup = Open(3);
    Wait(0.6);
    ASSERT_TRUE(testsupport::SaveScreenshot(target.RenderFrame(), "songunlock.png"));
    // Every row and the close button lie on the screen.
    for (int i = 0; i < 3; ++i) {
        const auto rect = ui::Widget::Of(popup.listSongItems[size_t(i)]->GetGameObject())->ScreenRect();
        EXPECT_GE(rect.y, 0);
        EXPECT_LE(rect.y + rect.h, 960);
    }
    const auto close = ui::Widget::Of(*popup.buttonClose)->ScreenRect();
    EXPECT_GE(close.y, 0);
    // Reads a pixel 60 to the left of the first row's centre. The three channels add up to 765 at
    // most, so a sum above 600 needs a nearly white colour.
    const auto row = target.AtScreen(ui::Widget::Of(popup.listSongItems[0]->GetGameObject())->ScreenRect().Center() +
                                     engine::Vec2{-60, 0});
    EXPECT_GT(row.r + row.g + row.b, 600);  // the white row card

    // A full popup still fits the screen: header, six rows and the close button.
    SceneManager::Instance()->CloseScene();
    Wait(0.5);
    // Seven songs are one more than fits, so all the rows are in use and the block is at its
    // tallest.
    Open(7);
    Wait(0.6);
    ASSERT_TRUE(testsupport::SaveScreenshot(target.RenderFrame(), "songunlock_full.png"));
    for (const auto& item : popup.listSongItems) {
        const auto rect = ui::Widget::Of(item->GetGameObject())->ScreenRect();
        EXPECT_GE(rect.y, 0);
        EXPECT_LE(rect.y + rect.h, 960);
    }
    // The title is checked against the upper edge and the close button against the lower one, the
    // two ends of the full layout.
    const auto title = ui::Widget::Of(popup.lbSongUnlockTitle->GetGameObject())->ScreenRect();
    EXPECT_LE(title.y + title.h, 960);
    EXPECT_GE(ui::Widget::Of(*popup.buttonClose)->ScreenRect().y, 0);
}

}  // namespace
