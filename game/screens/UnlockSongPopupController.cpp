/*
 * Builds the popup's widgets in code, then fills them anew for an opening. OnData takes the
 * record, hides the rows and starts ShowNewlyUnlockedSongs as a tagged task; that routine places
 * the block, writes the title, fills rows and has the grid lay them out. A tap travels from the
 * row's button through its OnSongSelected event to OnSongClicked, then through the ad callback to
 * PlaySong. The callbacks hold checked references to the controller, since they may run after it
 * is gone. The flag shouldProcessSongItemClick, set again in OnData, lets one song start per
 * opening.
 */
#include "game/screens/UnlockSongPopupController.h"

#include <algorithm>
#include <string>

#include "game/ads/AdsManager.h"
#include "game/foundation/ZibUtilities.h"
#include "game/play/HudGlyph.h"
#include "game/play/LevelDataModel.h"
#include "game/player/GameManager.h"
#include "game/player/LivesManager.h"
#include "game/player/PlayerLevelManager.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/MenuIcon.h"
#include "game/screens/MenuLook.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "game/telemetry/LogManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SceneNavigator.h"
#include "platform/ui/Scheduler.h"
#include "platform/ui/Toggle.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace look = MenuLook;

// A row is 150 tall in a cell of 170, which leaves 20 units between neighbouring rows.
constexpr float ROW_WIDTH = 860;
constexpr float ROW_HEIGHT = 150;
constexpr float CELL_HEIGHT = 170;
// Half of this, 140, is the ribbon's centre above the header's origin; with its height of 240 the
// ribbon spans 20 to 260.
constexpr float HEADER_HEIGHT = 280;
// Where the block rests before an opening moves it: its centre lands near the screen's centre.
constexpr float BLOCK_REST_Y = -560;

// The live level bar is preferred; without one the stored level is read, and 0 stands in when
// nothing was stored.
int PlayerLevel() {
    if (auto* bar = PlayerLevelManager::Instance()) return bar->PlayerLevel();
    return engine::Prefs::GetInt(PlayerLevelManager::PREF_PLAYER_LEVEL, 0);
}

// One row: a note badge, title and author, three best-result stars and the play button.
SongItemView& BuildRow(GameObject& grid, int index) {
    // The index counts from 0, while the object's name and the view's own index count from 1:
    // index 0 gives "Song1".
    auto& card = look::Box("Song" + std::to_string(index + 1), grid, {ROW_WIDTH, ROW_HEIGHT}, {0, 0}, look::CARD, 40);
    GameObject& row = card.GetGameObject();
    auto& view = row.AddComponent<SongItemView>();
    view.SetIndex(index + 1);

    // Horizontal places are measured from the row's middle: the left edge is -430, so the badge's
    // centre lies at -348.
    auto& badge = look::Box("Badge", row, {104, 104}, {-ROW_WIDTH / 2 + 82, 0}, look::VIOLET, 52);
    auto& note = look::Make<MenuIcon>("Icon", badge.GetGameObject(), {60, 60}, {0, 0});
    note.SetShape(MenuIcon::Shape::Notes);
    note.SetColor(Color::White());
    auto& title = look::Text("Title", row, "", 44, {360, 60}, {-ROW_WIDTH / 2 + 335, 28}, look::INK, true,
                             engine::HAlign::Left);
    view.lbSongTitle = &title;
    auto& author = look::Text("Author", row, "", 32, {360, 46}, {-ROW_WIDTH / 2 + 335, -30}, look::MUTED, false,
                              engine::HAlign::Left);
    view.lbAuthor = &author;
    // Star centres lie at x 104, 148 and 192. The unlit star stays in place as the background, and
    // the gold one over it is the toggle's graphic, so turning the toggle on lights the star.
    for (int s = 0; s < 3; ++s) {
        auto& back = look::Make<HudGlyph>("Star" + std::to_string(s + 1), row, {40, 40}, {104.0f + 44 * s, -30});
        back.SetShape(HudGlyph::Shape::Star);
        back.SetStyle(HudGlyph::Unlit());
        auto& lit = look::Make<HudGlyph>("Lit", back.GetGameObject(), {40, 40}, {0, 0});
        lit.SetShape(HudGlyph::Shape::Star);
        lit.SetStyle(HudGlyph::Gold());
        auto& toggle = back.GetGameObject().AddComponent<ui::Toggle>();
        toggle.SetTransition(ui::Button::Transition::None);
        toggle.SetGraphic(&lit);
        toggle.SetIsOn(false, false);
        // The toggles only display a result, so they take no input from the player.
        toggle.SetInteractable(false);
        view.starImages.emplace_back(&toggle);
    }
    auto& fresh = look::Box("NewBadge", row, {110, 46}, {148, 32}, look::MINT, 23);
    ScreenLook::Keyed(look::Text("Text", fresh.GetGameObject(), "NEW", 28, {110, 46}, {0, 0}, look::INK, true),
                      "song_badge_new");

    // The play button is a child of this group, so hiding the group takes the button away with it.
    auto& unlocked = look::Make<ui::Widget>("Unlocked", row, {ROW_WIDTH, ROW_HEIGHT}, {0, 0}).GetGameObject();
    view.unlockedGroup = &unlocked;
    ui::Label* mark = nullptr;
    auto& play = look::PillButton("Play", unlocked, {140, 104}, {ROW_WIDTH / 2 - 104, 0}, look::CYAN, look::CYAN_LIGHT,
                                  look::INK, &mark);
    mark->SetText("\xE2\x96\xB6");
    // The click handler outlives this function, so it keeps a checked reference instead of the
    // local `view`.
    engine::Ref<SongItemView> self(&view);
    play.onClick.Add([self] {
        if (self) self->OnSongItemClicked();
    });
    return view;
}

}  // namespace

// Must run before the scene is opened by name, because this is what ties the name to BuildScene.
void UnlockSongPopupController::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

// Adds the controller to the root first and fills its fields as the widgets appear. The returned
// pointer is to a component of that root, so the caller does not own it separately.
ui::SceneController* UnlockSongPopupController::BuildScene(GameObject& layer) {
    auto& root = look::PopupRoot(SCENE_NAME, layer);
    auto& popup = root.AddComponent<UnlockSongPopupController>();
    engine::Ref<UnlockSongPopupController> self(&popup);

    // The block: the rows hang upward from its origin, the header sits above the top row.
    auto& block = GameObject::Create("SongUnlockMenu", &root);
    // This local position is also what ShowNewlyUnlockedSongs later records as the resting place,
    // so changing it shifts the popup for every song count.
    block.SetLocalPosition({0, BLOCK_REST_Y, 0});
    popup.songUnlockMenuObj = &block;

    auto& header = GameObject::Create("Header", &block);
    auto& ribbon = look::Box("Ribbon", header, {940, 240}, {0, HEADER_HEIGHT / 2}, look::VIOLET, 60);
    look::Box("Glow", ribbon.GetGameObject(), {900, 110}, {0, 50}, Color(1, 1, 1, 0.12f), 50);
    for (int s = 0; s < 3; ++s) {
        // The stars stand at x -120, 0 and 120; the middle one is larger and 16 units higher.
        auto& star = look::Make<HudGlyph>("Star" + std::to_string(s + 1), ribbon.GetGameObject(),
                                          s == 1 ? Vec2{96, 96} : Vec2{70, 70}, {-120.0f + 120 * s, s == 1 ? 140.f : 124.f});
        star.SetShape(HudGlyph::Shape::Star);
        star.SetStyle(HudGlyph::Gold());
    }
    // The text is a placeholder until ShowNewlyUnlockedSongs writes the level reached.
    auto& title = look::Text("Title", ribbon.GetGameObject(), "Level 1", 76, {700, 100}, {0, 10}, Color::White(), true);
    title.SetShadow({0, -4}, Color(0, 0, 0, 0.3f));
    popup.lbSongUnlockTitle = &title;
    ScreenLook::Keyed(
        look::Text("Subtitle", ribbon.GetGameObject(), "New songs unlocked!", 40, {700, 60}, {0, -68}, look::SOFT_TEXT, true),
        "pu_unlocked_subtitle");

    auto& content = GameObject::Create("Content", &block);
    auto& tween = content.AddComponent<ui::TweenPosition>();
    tween.duration = 0.3f;
    popup.contentTween = &tween;
    popup.songsContainer = &content;
    auto& grid = GameObject::Create("SongsGrid", &content);
    auto& layout = grid.AddComponent<ui::GridLayout>();
    layout.SetArrangement(ui::GridLayout::Arrangement::Vertical);
    layout.SetCellSize(ROW_WIDTH, CELL_HEIGHT);
    // The pivot at the bottom edge makes the rows grow upward from the block's origin, which keeps
    // them clear of the close button below it.
    layout.SetPivot({0.5f, 0});
    popup.songsGrid = &layout;
    engine::Ref<GameObject> headerRef(&header);
    // Keeps the header just above the top row however many rows are in use. Three active rows of
    // 170 put it at 3 * 170 + 10 = 520. Hidden rows do not count, so rows must be activated before
    // the grid is repositioned.
    layout.onReposition.Add([headerRef, self] {
        if (!headerRef || !self || !self->songsGrid) return;
        int shown = 0;
        for (const auto& row : self->listSongItems)
            if (row && row->GetGameObject().ActiveSelf()) ++shown;
        headerRef->SetLocalPosition({0, shown * self->songsGrid->CellHeight() + 10, 0});
    });
    // The rows are built once and reused by later openings, which only change their model and
    // whether they are active.
    for (int i = 0; i < ROW_COUNT; ++i) popup.listSongItems.emplace_back(&BuildRow(grid, i));

    ui::Label* closeText = nullptr;
    // Sits 100 units below the block's origin and moves with the block.
    auto& close = look::PillButton("ButtonClose", block, {360, 120}, {0, -100}, look::CYAN, look::CYAN_LIGHT, look::INK,
                                   &closeText);
    closeText->SetText("Close");
    ScreenLook::Keyed(*closeText, "pu_btn_close");
    close.onClick.Add([self] {
        if (self) self->ClosePopup();
    });
    popup.buttonClose = &close.GetGameObject();
    popup.HookRows();  // the controller was enabled before its rows existed
    return &popup;
}

// On the very first enabling the row list is still empty, so this hooks nothing; later enablings
// renew the hooks.
void UnlockSongPopupController::OnEnable() {
    SceneController::OnEnable();
    HookRows();
}

void UnlockSongPopupController::HookRows() {
    engine::Ref<UnlockSongPopupController> self(this);
    // rowHooks_ runs parallel to listSongItems, and 0 marks a row not hooked yet. Without the
    // removal below, a second enabling would make one tap call OnSongClicked twice.
    rowHooks_.resize(listSongItems.size(), 0);
    for (size_t i = 0; i < listSongItems.size(); ++i) {
        SongItemView* row = listSongItems[i].Get();
        if (!row) continue;
        if (rowHooks_[i]) row->OnSongSelected.Remove(rowHooks_[i]);
        rowHooks_[i] = row->OnSongSelected.Add([self](const SongDataModelRef& song) {
            if (self) self->OnSongClicked(song);
        });
    }
}

// The pointer form of any_cast yields null for another type instead of throwing, so both accepted
// forms can be tried in turn. A shared record is shared with the sender, a plain one is copied. A
// wrong type logs an error and then closes the popup like missing data.
void UnlockSongPopupController::OnData(const ui::SceneData& data) {
    newSongs = nullptr;
    if (const auto* shared = std::any_cast<std::shared_ptr<NewlyUnlockedSongModel>>(&data))
        newSongs = *shared;
    else if (const auto* record = std::any_cast<NewlyUnlockedSongModel>(&data))
        newSongs = std::make_shared<NewlyUnlockedSongModel>(*record);
    else if (data.has_value())
        engine::Log::Error("UnlockSongPopupController: data is not an unlocked-songs record");
    // Allows one song start again; the previous opening may have used it up.
    shouldProcessSongItemClick = true;
    if (!newSongs) {
        engine::Log::Warning(NO_DATA_WARNING);
        SceneManager::Instance()->CloseScene();
        return;
    }
    // The grid stays off until the routine has filled the rows and turns it on again.
    if (auto* grid = songsGrid.Get()) grid->SetEnabled(false);
    if (auto* tween = contentTween.Get()) tween->GetGameObject().SetLocalPosition({0, 0, 0});
    for (const auto& row : listSongItems)
        if (row) row->GetGameObject().SetActive(false);
    // A task left from an earlier opening would otherwise go on filling the same rows beside the
    // new one.
    ui::Scheduler::Default().KillTasks(TASK_TAG);
    ui::Scheduler::Default().RunTask(ShowNewlyUnlockedSongs(), ui::Segment::Update, TASK_TAG);
    // Hiding it after the task has been started is fine: the routine shows the button only after
    // its 0.2 s wait.
    if (auto* close = buttonClose.Get()) close->SetActive(false);
}

// A quarter of the screen height less half the height of the counted rows. On a screen of 1920
// with cells of 170, three songs give 480 - 255 = 225, and six give 480 - 510 = -30. Eight songs
// also give -30, because the count is capped.
float UnlockSongPopupController::BlockOffset(int songCount, float screenHeight, float cellHeight) {
    return screenHeight * 0.25f - cellHeight * static_cast<float>(std::min(songCount, MAX_OFFSET_ROWS)) * 0.5f;
}

engine::Routine UnlockSongPopupController::ShowNewlyUnlockedSongs() {
    // After a wait the popup may be gone, so `self` is tested before members are touched again.
    // The local `songs` keeps the record alive even if another opening replaces newSongs.
    engine::Ref<UnlockSongPopupController> self(this);
    auto songs = newSongs;
    if (!songs) co_return;
    const int n = static_cast<int>(songs->newlyUnlockedSongs.size());
    if (auto* block = songUnlockMenuObj.Get()) {
        // Canvas units: on the reference screen these are its pixels.
        float height = ui::Canvas::ScreenSize().y;
        if (auto* widget = ui::Widget::Of(GetGameObject()))
            if (auto* canvas = widget->GetCanvas()) height = canvas->CanvasSize().y;
        const float cell = songsGrid ? songsGrid->CellHeight() : 0;
        // Taken once, before the first move. With the rest at -560 and an offset of 225 the block
        // lands at -335, on the first opening and on later ones alike.
        if (!blockRest_) blockRest_ = block->LocalPosition();
        engine::Vec3 position = *blockRest_;
        position.y += BlockOffset(n, height, cell);
        block->SetLocalPosition(position);
    }
    co_await engine::Seconds{0.2f};
    if (!self) co_return;

    if (auto* title = lbSongUnlockTitle.Get()) {
        title->SetText(ZibUtilities::Stringf(TITLE_FORMAT, PlayerLevel()));
        ScreenLook::Keyed(*title, TITLE_KEY, {std::to_string(PlayerLevel())});
    }
    // Song i goes to row i. A missing row skips its song, which is then not logged either.
    for (int i = 0; i < n; ++i) {
        if (i >= static_cast<int>(listSongItems.size())) break;
        const SongDataModelRef& song = songs->newlyUnlockedSongs[static_cast<size_t>(i)];
        SongItemView* row = listSongItems[static_cast<size_t>(i)].Get();
        if (!row) continue;
        // A null song is logged with ID 0, and its row is still shown.
        LogManager::Log_SongUnlocked("reached star requirement", song ? song->ID : 0);
        // The model has to be in place before RefreshItemView, which takes no arguments.
        row->model = song;
        row->GetGameObject().SetActive(true);
        row->RefreshItemView();
    }
    co_await engine::NextFrame{};
    if (!self) co_return;
    if (auto* grid = songsGrid.Get()) {
        grid->SetEnabled(true);
        // Comes after the rows were activated, since the handler on onReposition places the header
        // by counting active rows.
        grid->Reposition();
    }
    // Shown last, so the button cannot close the popup while the rows are still being filled.
    if (auto* close = buttonClose.Get()) close->SetActive(true);
}

// The ad callback may run later, so the song is captured by value rather than through the
// reference passed in.
void UnlockSongPopupController::OnSongClicked(const SongDataModelRef& song) {
    engine::Ref<UnlockSongPopupController> self(this);
    AdsManager::Instance()->ShowInterstitialAd("game complete", [self, song] {
        if (self) self->PlaySong(song);
    });
}

// The interaction is logged before the checks, so taps that start nothing are counted as well.
void UnlockSongPopupController::PlaySong(const SongDataModelRef& song) {
    LogManager::Log_InteractWithPopup("song unlock popup", "play song", "none", 0);
    auto* lives = Nuvo::Utils::LivesManager::Instance();
    // Tested before the one-start flag is spent: a player without lives can recharge and tap again
    // in the same opening.
    if (!lives->CanPlaySong()) {
        lives->SuggestRechargeLives();
        return;
    }
    if (!shouldProcessSongItemClick) return;
    shouldProcessSongItemClick = false;
    auto* store = GameManager::Instance();
    // An existing session is kept and only its current level replaced; a new one is made just when
    // there is none.
    if (!store->sessionData) store->sessionData = std::make_shared<SessionDataModel>();
    auto level = std::make_shared<LevelDataModel>();
    level->songData = song;
    // Set before the play scene is opened, so the chosen song is already in the session when that
    // screen starts.
    store->sessionData->currentLevel = level;
    Nuvo::Utils::AnalyticsHelper::LogClickItem("Play song in UNLOCKED POPUP");
    SceneManager::Instance()->OpenScene(ProjectConstants::Scenes::MainGame, {}, false, PLAY_SOURCE);
}

// Logs the player's own closing; the no-data path in OnData closes the scene directly and logs no
// interaction.
void UnlockSongPopupController::ClosePopup() {
    LogManager::Log_InteractWithPopup("song unlock popup", "close", "none", 0);
    SceneManager::Instance()->CloseScene();
}

}  // namespace Nuvo::Keyrun
