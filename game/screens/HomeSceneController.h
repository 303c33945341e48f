#pragma once
// The home screen (scene "HomeUI"), the first screen after start-up and the menu layer's home tab: the
// catalogue's hot songs then its new songs as song rows, the song played last with a replay button, a
// random tip, and the diamond video with its reward.
//
//   HomeSceneController::RegisterScene();
//
// First start (once per screen instance): tips hidden unless enabled, the rows made by a task one frame
// later and laid out one frame after that, the promotion popup 3 s later when the configuration's
// showFullscreenAds starts with true, the video reward label, and the daily-reward check.
// Every enable: the tab slides in ("showtoright"), a row tap is taken again, a new tip is drawn, the
// last-played row and every row are refreshed. An animated change away slides it out ("hidetoleft").
//
// Daily reward: the preference "DailyReward" holds "<local date and time>_<day index>" in the current
// culture, written by the daily reward popup when a day is claimed. From the stored day to today:
//   no record or one that does not read back   day 0
//   0 days                                      nothing (claimed today)
//   1 day                                       the next day; after the last day a new week at day 0
//   2 days                                      nothing
//   3 days or more                              day 0 (the streak starts over)
//   before the stored day (clock set back)      nothing; logs "Hack detected. ..."
// Each opening resets the achievements tagged "daily".
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/player/SongDataModel.h"
#include "game/screens/LastPlayItem.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SongItemView.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/anim/Animator.h"
#include "platform/ui/Delegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scheduler.h"
#include "platform/ui/SceneController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableLayout.h"

namespace Nuvo::Keyrun {

class HomeSceneController : public ui::SceneController {
public:
    using Scenes = ProjectConstants::Scenes;
    using RowTemplate = std::function<SongItemView&(engine::GameObject& parent)>;
    using SpacerTemplate = std::function<engine::GameObject&(engine::GameObject& parent)>;

    static constexpr const char* SCENE_NAME = "HomeUI";
    static constexpr const char* TRIGGER_SHOW_TO_RIGHT = "showtoright";
    static constexpr const char* TRIGGER_HIDE_TO_LEFT = "hidetoleft";
    static constexpr const char* PLAY_SOURCE = "home";
    static constexpr const char* TASK_TAG = "HomeScene";
    static constexpr const char* NO_SONG_LIST =
        "Can't get song list from store data, can't display last play item";
    static constexpr const char* HACK_DETECTED = "Hack detected. Congratulation ;). Enjoy your gift.";
    static constexpr float PROMOTION_DELAY = 3.0f;
    static constexpr int DAILY_REWARD_DAYS = 7;
    // Seconds of the slide in; the slide out fits the navigation's animated change.
    static constexpr float SHOW_SECONDS = 0.28f;
    static constexpr float HIDE_SECONDS = 0.12f;

    static void RegisterScene();
    // Builds the screen under the layer; answers the controller.
    static ui::SceneController* BuildScene(engine::GameObject& layer);

    // What the daily-reward check decides for a record at a local time.
    struct DailyRewardDecision {
        bool open = false;     // open the popup
        int dayIndex = 0;      // the day it offers
        bool hack = false;     // the stored day lies after today
        bool unreadable = false;
    };
    static DailyRewardDecision DecideDailyReward(std::string_view record, const engine::DateTime& now);
    // "<now in the current culture>_<dayIndex>".
    static std::string DailyRewardText(const engine::DateTime& now, int dayIndex);

    // Scene data (all optional).
    engine::Ref<LastPlayItem> itemLastPlay;
    std::vector<engine::Ref<engine::GameObject>> listHideInGame;
    engine::Ref<ui::TableLayout> uiTable;
    engine::Ref<engine::GameObject> songContainer;
    RowTemplate songItemTemplate;
    SpacerTemplate spacerTemplate;
    engine::Ref<ui::Label> lblDiamondReward;
    engine::Ref<ui::Label> lbTips;
    engine::Ref<engine::GameObject> TipsObj;
    engine::Ref<engine::Animator> anmController;
    engine::Ref<ui::ScrollView> songList;
    // Not used by the screen.
    engine::Ref<engine::GameObject> goLoginFacebook;
    engine::Ref<engine::GameObject> goInviteFriend;

    // The rows: all in creation order, and the hot and the new ones.
    std::vector<engine::Ref<SongItemView>> songItems;
    std::vector<engine::Ref<SongItemView>> listHotSongItems;
    std::vector<engine::Ref<SongItemView>> listNewSongItems;

    // Picks a tip: an index below the count. Uniform random unless a test sets it.
    std::function<size_t(size_t count)> pickTip;

    bool ShouldProcessSongItemClick() const { return shouldProcessSongItemClick; }

    // The rows as (song, row object, row view), in creation order.
    struct SongRow {
        SongDataModelRef song;
        engine::Ref<engine::GameObject> root;
        engine::Ref<SongItemView> view;
    };
    std::vector<SongRow> Rows() const;
    // The spacer after the rows, once made.
    engine::GameObject* Spacer() const { return spacer_.Get(); }
    // The promotion popup's pending task (running during the 3 s after the first start).
    const ui::TaskHandle& PromotionTask() const { return promotionTask_; }

    void OnActivated() override;
    void OnFirstStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnBackKey() override;
    void OnFocusChanged(bool focused) override;

    void OnSceneChange(Scenes scene);
    void OnSongItemClicked(const SongDataModelRef& song);
    void OnTryToBuySong(SongItemView& row);
    void ReplayLastSong();
    void ShowRewardVideo();
    void RefreshListView();
    void ResetSongListHome();
    void SpawnSongsItem();
    void CheckDailyReward();
    void ResetDailyReward();
    void Add3StarSongs();
    void CheckSession() {}
    void ParseMidiFiles() {}

private:
    engine::Routine SpawnRowsLater();
    engine::Routine PromotionLater();
    void ShowTip();
    void RefreshLastPlay();
    SongItemView* SpawnRow(const SongDataModelRef& song, int index, std::vector<engine::Ref<SongItemView>>& list);
    void OpenDailyReward(const std::string& text);

    bool shouldProcessSongItemClick = true;
    engine::Ref<engine::GameObject> spacer_;
    ui::Delegate<Scenes>::Id sceneChangeHook_ = 0;
    ui::TaskHandle spawnTask_;
    ui::TaskHandle promotionTask_;
};

}  // namespace Nuvo::Keyrun
