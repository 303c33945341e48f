#pragma once
// The unlocked-songs popup (scene "SongUnlockedPopup"): the level just reached as its title and the songs
// it unlocked as song rows, each of which starts its song at once.
//
//   UnlockSongPopupController::RegisterScene();
//   SceneManager::Instance()->OpenPopup(Scenes::SongUnlockedPopup, std::make_shared<NewlyUnlockedSongModel>(m));
//
// Opening (data: a shared_ptr to the record, or the record itself): without data the popup warns and
// closes itself. Otherwise its rows and close button are hidden and a task of the default scheduler
// moves the block of title and rows to fit the song count (from where the block rests, so openings do
// not add up), waits 0.2 s, writes the title and fills one row per song (songs past the last row are
// neither shown nor logged), waits a frame, lays the rows out and shows the close button.
//
// A row's play tap goes through the interstitial pacing first; then without a life the lives popup
// opens, and otherwise the first tap of this opening makes the song the session's current level and
// opens the play screen (source "song-unlocked popup"). Later taps do nothing until the next opening.
#include <memory>
#include <optional>
#include <vector>

#include "game/player/SongDataModel.h"
#include "game/screens/NewlyUnlockedSongModel.h"
#include "game/screens/SongItemView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Delegate.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneController.h"
#include "platform/ui/TweenPosition.h"

namespace Nuvo::Keyrun {

class UnlockSongPopupController : public ui::SceneController {
public:
    static constexpr const char* SCENE_NAME = "SongUnlockedPopup";
    static constexpr const char* NO_DATA_WARNING = "Trying to show new unlocked songs without any data. Closing scene";
    static constexpr const char* TITLE_FORMAT = "Level {0}";
    static constexpr const char* TITLE_KEY = "pu_unlocked_title";
    static constexpr const char* PLAY_SOURCE = "song-unlocked popup";
    static constexpr const char* TASK_TAG = "UnlockSongPopup";
    // Songs counted by the block offset at most.
    static constexpr int MAX_OFFSET_ROWS = 6;
    static constexpr int ROW_COUNT = 6;

    static void RegisterScene();
    static ui::SceneController* BuildScene(engine::GameObject& layer);

    engine::Ref<engine::GameObject> songsContainer;
    engine::Ref<ui::Label> lbSongUnlockTitle;
    engine::Ref<ui::GridLayout> songsGrid;
    engine::Ref<engine::GameObject> songUnlockMenuObj;
    std::vector<engine::Ref<SongItemView>> listSongItems;
    engine::Ref<ui::TweenPosition> contentTween;
    engine::Ref<engine::GameObject> buttonClose;
    std::shared_ptr<NewlyUnlockedSongModel> newSongs;

    bool ShouldProcessSongItemClick() const { return shouldProcessSongItemClick; }

    void OnEnable() override;
    void OnData(const ui::SceneData& data) override;
    engine::Routine ShowNewlyUnlockedSongs();
    void OnSongClicked(const SongDataModelRef& song);
    void ClosePopup();

    // The vertical move of the block for n songs, on a screen `screenHeight` units tall, rows `cellHeight`.
    static float BlockOffset(int songCount, float screenHeight, float cellHeight);

private:
    // Hooks OnSongClicked to every row's play event, unhooking an earlier copy first.
    void HookRows();
    void PlaySong(const SongDataModelRef& song);

    bool shouldProcessSongItemClick = true;
    std::vector<ui::Delegate<const SongDataModelRef&>::Id> rowHooks_;
    std::optional<engine::Vec3> blockRest_;
};

}  // namespace Nuvo::Keyrun
