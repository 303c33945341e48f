#pragma once
// The home screen (scene "HomeUI"), the first screen after start-up.
// TODO(home screen): stand-in until the real home screen (hot and new song rows, last-played row, tips,
// daily reward, promotion popup) comes; it lists every catalogue song as a row that starts the song.
//
//   HomeSceneController::RegisterScene();
//
// A row tap starts its song the way every song-starting screen does: with no life left the lives popup
// opens; otherwise the first tap after the screen was enabled makes a new LevelDataModel the session's
// current level and opens the play screen through the play-scene sequence (source "home"); later taps
// do nothing until the screen is enabled again. The rows are made once, at the first start.
#include <string>
#include <vector>

#include "game/player/SongDataModel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneController.h"
#include "platform/ui/ScrollView.h"

namespace Nuvo::Keyrun {

class HomeSceneController : public ui::SceneController {
public:
    static constexpr const char* SCENE_NAME = "HomeUI";

    static void RegisterScene();
    // Builds the screen under the layer; answers the controller.
    static ui::SceneController* BuildScene(engine::GameObject& layer);

    // A row's play tap.
    void OnSongItemClicked(const SongDataModelRef& song);
    bool ShouldProcessSongItemClick() const { return shouldProcessSongItemClick; }

    // One row per catalogue song, in catalogue order.
    struct SongRow {
        SongDataModelRef song;
        engine::Ref<engine::GameObject> root;
        engine::Ref<ui::Button> button;
    };
    const std::vector<SongRow>& Rows() const { return rows_; }

    engine::Ref<ui::ScrollView> songList;
    engine::Ref<engine::GameObject> songContainer;
    engine::Ref<ui::Label> lbLives;
    engine::Ref<ui::Label> lbDiamonds;
    engine::Ref<ui::Label> lbEmpty;

    void OnActivated() override;
    void OnEnable() override;
    void OnFocusChanged(bool focused) override;
    void OnBackKey() override;

private:
    void BuildRows();
    void RefreshCounters();

    std::vector<SongRow> rows_;
    bool rowsBuilt_ = false;
    bool shouldProcessSongItemClick = true;
};

}  // namespace Nuvo::Keyrun
