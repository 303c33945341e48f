/*
 * Drives the home screen's behaviour, while the widgets it fills are handed to it as optional
 * references that are tested before use. The first start queues two delayed tasks, one that makes
 * and lays out the song rows and one for the promotion popup, then runs the daily reward check.
 * Row events come back through delegates to the click and purchase handlers. A start from a row or
 * the replay button puts a level into the shared session data and then opens the play scene. One
 * flag, set again on enable, keeps both routes from starting twice.
 */
#include "game/screens/HomeSceneController.h"

#include <charconv>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "game/ads/AdsPopUpModel.h"
#include "game/ads/VideoAdsHelper.h"
#include "game/play/GameConsts.h"
#include "game/play/LevelDataModel.h"
#include "game/player/AchievementHelper.h"
#include "game/player/GameManager.h"
#include "game/player/LivesManager.h"
#include "game/player/ProfileHelper.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "game/telemetry/LogManager.h"
#include "platform/engine/DateText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneNavigator.h"
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun {

namespace {

using ProjectConstants::SceneNames;

// Creates the session data on first use, so callers can write to it without a null check. The
// reference points into the object held by GameManager and stays good only while that object is
// held there.
SessionDataModel& Session() {
    auto* store = GameManager::Instance();
    if (!store->sessionData) store->sessionData = std::make_shared<SessionDataModel>();
    return *store->sessionData;
}

// Opens a popup when its scene exists; a missing one (a world that registers only some scenes) is logged
// instead of failing the navigation.
bool OpenPopupIfRegistered(ProjectConstants::Scenes popup, ui::SceneData data) {
    // The result tells the caller whether the popup was asked for; OpenDailyReward relies on it to
    // decide whether to reset achievements.
    const std::string name = SceneNames::GetSceneName(popup);
    if (!ui::SceneNavigator::IsSceneRegistered(name)) {
        engine::Log::Warning("Home screen: no '" + name + "' popup to open");
        return false;
    }
    SceneManager::Instance()->OpenPopup(popup, std::move(data));
    return true;
}

// Accepts text that is a non-negative int from first to last character: "3" gives 3, while "",
// "3x", "-1" and a number too large for int give nullopt. from_chars works on the view's bounds,
// so the text needs no terminating zero.
std::optional<int> ParseIndex(std::string_view text) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 0) return std::nullopt;
    return value;
}

}  // namespace

void HomeSceneController::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

// --- Daily reward rules ---------------------------------------------------------------------------

std::string HomeSceneController::DailyRewardText(const engine::DateTime& now, int dayIndex) {
    // DecideDailyReward splits at the first underscore, so this format reads back only while the
    // date text itself contains none.
    return engine::DateText::Format(now) + "_" + std::to_string(dayIndex);
}

// Works from its two arguments alone, reading neither the clock nor the preferences, so any pair
// of record and time can be tried directly. The default decision is closed with day 0, and the
// branches change just what differs from that.
HomeSceneController::DailyRewardDecision HomeSceneController::DecideDailyReward(std::string_view record,
                                                                               const engine::DateTime& now) {
    DailyRewardDecision decision;
    if (record.empty()) {
        decision.open = true;
        return decision;
    }
    // The date is the text before the first underscore and the index runs to the next underscore
    // or the end, so "<date>_2" and "<date>_2_x" both give index 2.
    const size_t split = record.find('_');
    std::optional<engine::DateTime> stored;
    std::optional<int> index;
    if (split != std::string_view::npos) {
        stored = engine::DateText::Parse(record.substr(0, split));
        const std::string_view rest = record.substr(split + 1);
        index = ParseIndex(rest.substr(0, rest.find('_')));
    }
    if (!stored || !index) {
        // A record that does not read back (another culture, a damaged value): a new week.
        decision.open = true;
        decision.unreadable = true;
        return decision;
    }
    // Both times are cut to their day before subtracting, so calendar days count and not spans of
    // 24 hours: a claim at 23:50 checked at 00:10 the next morning gives 1.
    const auto days = (now.Date() - stored->Date()).count() / engine::DateTime::TICKS_PER_DAY;
    if (days < 0) {
        decision.hack = true;
    } else if (days == 1) {
        // With 7 reward days, a stored index of 2 offers 3, 5 offers 6, and 6 goes back to 0.
        decision.open = true;
        // Past the last day (any larger stored index included, without overflow): a new week.
        decision.dayIndex = *index < DAILY_REWARD_DAYS - 1 ? *index + 1 : 0;
    } else if (days >= 3) {
        // dayIndex keeps its default of 0 here. Gaps of 0 and 2 days match no branch and return
        // the closed default.
        decision.open = true;
    }
    return decision;
}

// Reads the stored record but does not write it: opening the popup leaves the preference as it
// was, so a later check decides from the same record until a claim replaces it.
void HomeSceneController::CheckDailyReward() {
    // The time is taken once and used for both the decision and the popup's text, so a check
    // running across midnight cannot mix two days.
    const engine::DateTime now = engine::DateTime::Now();
    const std::string record = engine::Prefs::GetString(GameConsts::KEY_DAILY_REWARD, "");
    const DailyRewardDecision decision = DecideDailyReward(record, now);
    if (decision.unreadable) engine::Log::Warning("Home screen: daily reward record '" + record + "' does not read back");
    if (decision.hack) {
        engine::Log::Info(HACK_DETECTED);
        return;
    }
    if (decision.open) OpenDailyReward(DailyRewardText(now, decision.dayIndex));
}

// The reset comes after the popup has been opened; when the popup's scene is not registered, the
// daily achievements keep their progress.
void HomeSceneController::OpenDailyReward(const std::string& text) {
    if (!OpenPopupIfRegistered(Scenes::DailyRewardPopUp, text)) return;
    AchievementHelper::ResetAchievementsWithTag(GameConsts::ACHIEVEMENT_TAG_DAILY);
}

// Does the same reset as OpenDailyReward, without a popup and without touching the stored record.
void HomeSceneController::ResetDailyReward() {
    AchievementHelper::ResetAchievementsWithTag(GameConsts::ACHIEVEMENT_TAG_DAILY);
}

void HomeSceneController::Add3StarSongs() {
    AchievementHelper::LogAchievement("turn6Stars", 1);
    AchievementHelper::LogAchievement("turn3Stars", 1);
}

// --- Life cycle -------------------------------------------------------------------------------------

void HomeSceneController::OnActivated() {
    // The desktop engine keeps no cache of unused assets to drop here.
}

void HomeSceneController::OnFirstStart() {
    SceneController::OnFirstStart();
    const GameConfigModel* config = GameManager::Instance()->GameConfigs();
    // A missing configuration counts as tips switched off.
    if ((!config || !config->enableTips) && TipsObj) TipsObj->SetActive(false);
    for (const auto& object : listHideInGame)
        if (object) object->SetActive(false);
    // When a table is set, its object replaces whatever container the scene assigned, so the
    // spawned rows become children of the object that the table lays out.
    if (uiTable) songContainer = engine::Ref<engine::GameObject>(&uiTable->GetGameObject());
    // Capacity only, not a limit: longer catalogues still get all their rows.
    listHotSongItems.reserve(10);
    listNewSongItems.reserve(10);

    auto& scheduler = ui::Scheduler::Default();
    // The handles are kept so that OnDestroy can kill tasks that are still waiting.
    spawnTask_ = scheduler.RunTask(SpawnRowsLater(), ui::Segment::Update, TASK_TAG);
    promotionTask_ = scheduler.RunTask(PromotionLater(), ui::Segment::Update, TASK_TAG);

    // Without a configuration, or with a reward of 0, the label keeps the text the scene gave it.
    if (config && config->videoAdsReward != 0 && lblDiamondReward)
        lblDiamondReward->SetText("x " + std::to_string(config->videoAdsReward));
    CheckDailyReward();
}

// After a wait the screen may be gone, so the coroutine goes on through self, tested after each
// wait, and not through the raw this pointer.
engine::Routine HomeSceneController::SpawnRowsLater() {
    engine::Ref<HomeSceneController> self(this);
    co_await engine::NextFrame{};
    if (!self) co_return;
    self->SpawnSongsItem();
    co_await engine::NextFrame{};
    if (!self) co_return;
    self->RefreshListView();
}

// The configuration is read after the delay, so the values in force at that moment count. Only the
// first entry of showFullscreenAds matters: {false, true} opens nothing.
engine::Routine HomeSceneController::PromotionLater() {
    engine::Ref<HomeSceneController> self(this);
    co_await engine::Seconds{PROMOTION_DELAY};
    if (!self) co_return;
    const GameConfigModel* config = GameManager::Instance()->GameConfigs();
    if (!config || config->showFullscreenAds.empty() || !config->showFullscreenAds.front()) co_return;
    // A list left empty by the configuration gives an empty field rather than no popup.
    auto first = [](const std::vector<std::string>& list) { return list.empty() ? std::string() : list.front(); };
    AdsPopUpModel model;
    model.imageUrl = first(config->adsImages);
    model.message = first(config->adsMessages);
    model.linkUrl = first(config->adsURL);
    OpenPopupIfRegistered(Scenes::AdsPopup, model);
}

void HomeSceneController::OnEnable() {
    SceneController::OnEnable();
    if (auto* animator = anmController.Get()) animator->SetTrigger(TRIGGER_SHOW_TO_RIGHT);
    auto* navigation = SceneManager::Instance();
    // Removing the previous hook first keeps a repeated enable from leaving two handlers, which
    // would trigger the slide out twice for one change.
    navigation->onSceneChange.Remove(sceneChangeHook_);
    engine::Ref<HomeSceneController> self(this);
    sceneChangeHook_ = navigation->onSceneChange.Add([self](Scenes scene) {
        if (auto* home = self.Get()) home->OnSceneChange(scene);
    });
    // OnSongItemClicked and ReplayLastSong both clear this flag when they start a song; without
    // setting it here, the screen would ignore taps after returning from play.
    shouldProcessSongItemClick = true;
    ShowTip();
    RefreshLastPlay();
    ResetSongListHome();
}

void HomeSceneController::OnDisable() {
    SceneController::OnDisable();
    // The manager is fetched only if it still exists, so a disable that comes after it has gone
    // skips the removal. The stored id is cleared in either case.
    if (SceneManager::Exists()) SceneManager::Instance()->onSceneChange.Remove(sceneChangeHook_);
    sceneChangeHook_ = 0;
}

void HomeSceneController::OnDestroy() {
    // Both tasks are stopped before the base class tears down, so neither resumes on a screen that
    // is being destroyed.
    spawnTask_.Kill();
    promotionTask_.Kill();
    SceneController::OnDestroy();
}

void HomeSceneController::OnBackKey() {
    // Without a registered message box scene the back key does nothing here.
    if (ui::SceneNavigator::IsSceneRegistered(SceneNames::GetSceneName(Scenes::MessageBoxPopup)))
        SceneManager::Instance()->OpenExitConfirmation();
}

void HomeSceneController::OnFocusChanged(bool focused) {
    // Back from a popup (a purchase, the daily reward): lock states and results may have changed.
    if (focused) ResetSongListHome();
}

// The target is ignored: whichever scene is announced, the tab slides out.
void HomeSceneController::OnSceneChange(Scenes /*scene*/) {
    if (auto* animator = anmController.Get()) animator->SetTrigger(TRIGGER_HIDE_TO_LEFT);
}

void HomeSceneController::ShowTip() {
    const GameConfigModel* config = GameManager::Instance()->GameConfigs();
    if (!config || !config->enableTips || config->tipsKey.empty()) return;
    size_t index = 0;
    if (pickTip) {
        index = pickTip(config->tipsKey.size());
    } else {
        // One generator, seeded once, serves all instances of the screen. The list is known to be
        // non-empty here, so size() - 1 cannot wrap around.
        static std::mt19937 random{std::random_device{}()};
        index = std::uniform_int_distribution<size_t>(0, config->tipsKey.size() - 1)(random);
    }
    // Guards against an index from pickTip that is out of range; the random branch stays within
    // the list.
    if (index >= config->tipsKey.size()) index = 0;
    if (auto* label = lbTips.Get()) label->SetText(ui::Localization::Get(config->tipsKey[index]));
}

// Chooses the song in a fixed order: the level last played in this session, then the saved song id
// looked up in the catalogue, then the catalogue's first song. The session case needs no catalogue
// and returns before it is read.
void HomeSceneController::RefreshLastPlay() {
    auto* store = GameManager::Instance();
    auto* item = itemLastPlay.Get();
    if (const auto* session = store->SessionData(); session && session->lastLevel && session->lastLevel->songData) {
        if (item) item->SetModel(session->lastLevel->songData);
        return;
    }
    const StoreDataModel* catalogue = store->StoreData();
    if (!catalogue || catalogue->listAllSongs.empty()) {
        engine::Log::Warning(NO_SONG_LIST);
        return;
    }
    // Without saved game data the id is empty, which skips both searches and leads to the first
    // song.
    const std::string lastId = store->GameData() ? store->GameData()->lastPlaySongID : std::string();
    SongDataModelRef shown;
    if (!lastId.empty()) {
        // The song with exactly that id, else the first whose id occurs within it.
        for (const auto& song : catalogue->listAllSongs)
            if (song && song->storeID == lastId) {
                shown = song;
                break;
            }
        // Runs only after the exact search has failed. Otherwise a saved "song12" could be taken
        // for a "song1" listed earlier, since that id occurs within it. A saved "song12_b" with no
        // exact match can still find "song12".
        if (!shown)
            for (const auto& song : catalogue->listAllSongs)
                if (song && !song->storeID.empty() && lastId.find(song->storeID) != std::string::npos) {
                    shown = song;
                    break;
                }
    }
    if (!shown) shown = catalogue->listAllSongs.front();
    if (item) item->SetModel(shown);
}

// --- Rows -------------------------------------------------------------------------------------------

SongItemView* HomeSceneController::SpawnRow(const SongDataModelRef& song, int index,
                                            std::vector<engine::Ref<SongItemView>>& list) {
    // A null result means no row was made, and SpawnSongsItem then leaves its counter alone. The
    // row is recorded twice, in the given hot or new list and in songItems, which the refreshes
    // walk.
    auto* container = songContainer.Get();
    if (!container || !songItemTemplate || !song) return nullptr;
    SongItemView& row = songItemTemplate(*container);
    engine::GameObject& object = row.GetGameObject();
    // The template may have parented the row already; it is moved only if it sits elsewhere.
    if (object.Parent() != container) object.SetParent(container, false);
    list.emplace_back(&row);
    row.SetIndex(index);
    engine::Ref<HomeSceneController> self(this);
    // The handlers capture a reference to the screen and test it on each call, so a row event does
    // nothing once the screen is gone.
    row.OnSongSelected.Add([self](const SongDataModelRef& selected) {
        if (auto* home = self.Get()) home->OnSongItemClicked(selected);
    });
    row.OnTryToBuySong.Add([self](SongItemView& item) {
        if (auto* home = self.Get()) home->OnTryToBuySong(item);
    });
    object.SetLocalScale({1, 1, 1});
    object.SetActive(true);
    row.SetModel(song);
    songItems.emplace_back(&row);
    return &row;
}

// Numbers the rows from 1 without gaps: three hot rows get 1 to 3 and the first new row gets 4,
// and a null song uses up no number. Meant to run once per screen, because the lists are not
// cleared and a second call would append every row again; the spacer alone is guarded against
// that.
void HomeSceneController::SpawnSongsItem() {
    const StoreDataModel* catalogue = GameManager::Instance()->StoreData();
    if (catalogue) {
        int index = 0;
        for (const auto& song : catalogue->listHotSongs)
            if (SpawnRow(song, index + 1, listHotSongItems)) ++index;
        const int hot = index;
        index = 0;
        for (const auto& song : catalogue->listNewSongs)
            if (SpawnRow(song, hot + index + 1, listNewSongItems)) ++index;
    }
    auto* container = songContainer.Get();
    if (container && spacerTemplate && !spacer_) {
        engine::GameObject& spacer = spacerTemplate(*container);
        if (spacer.Parent() != container) spacer.SetParent(container, false);
        // The index comes from the child count at this point, so the rows have to be in the
        // container before the spacer is placed after them.
        spacer.SetSiblingIndex(static_cast<int>(container->Children().size()));
        spacer.SetLocalScale({1, 1, 1});
        spacer_ = engine::Ref<engine::GameObject>(&spacer);
    }
}

void HomeSceneController::RefreshListView() {
    auto* table = uiTable.Get();
    if (!table) return;
    // The scene builds the table disabled; it is laid out once here with its rows in place and
    // then enabled.
    table->Reposition();
    table->SetEnabled(true);
}

void HomeSceneController::ResetSongListHome() {
    for (const auto& row : songItems)
        if (auto* view = row.Get()) view->RefreshItemView();
}

// Builds a fresh list on each call and leaves out rows whose view no longer exists, so it can be
// shorter than songItems.
std::vector<HomeSceneController::SongRow> HomeSceneController::Rows() const {
    std::vector<SongRow> rows;
    rows.reserve(songItems.size());
    for (const auto& row : songItems)
        if (auto* view = row.Get())
            rows.push_back({view->Model(), engine::Ref<engine::GameObject>(&view->GetGameObject()), row});
    return rows;
}

// --- Actions ----------------------------------------------------------------------------------------

void HomeSceneController::OnSongItemClicked(const SongDataModelRef& song) {
    auto* lives = Nuvo::Utils::LivesManager::Instance();
    // Tested before the tap flag is cleared, so a refusal for lack of lives does not use up the
    // tap and the player can try again after recharging.
    if (!lives->CanPlaySong()) {
        lives->SuggestRechargeLives();
        return;
    }
    if (!shouldProcessSongItemClick || !song) return;
    // Cleared before the scene opens, so a second tap during the change is ignored until the next
    // enable.
    shouldProcessSongItemClick = false;
    auto level = std::make_shared<LevelDataModel>();
    level->songData = song;
    // OpenScene is given no song, so the chosen level has to be in the session before the call.
    Session().currentLevel = level;
    Nuvo::Utils::AnalyticsHelper::LogClickItem("Play song in HOME");
    SceneManager::Instance()->OpenScene(Scenes::MainGame, {}, false, PLAY_SOURCE);
}

void HomeSceneController::OnTryToBuySong(SongItemView& row) {
    const SongDataModelRef song = row.Model();
    if (!song) return;
    if (SongItemView::IsPlayable(*song)) {
        // Already playable (by level or bought): nothing to pay for.
        row.RefreshView();
        return;
    }
    auto* profile = ProfileHelper::Instance();
    const int diamonds = profile->CurrentDiamond();
    // A balance equal to the price is enough: 50 diamonds buy a song at 50 and leave 0. With 49
    // the shop popup opens and nothing is charged or recorded.
    if (diamonds < song->pricePrimary) {
        SceneManager::Instance()->OpenPopup(Scenes::IAP);
        return;
    }
    // The bought entry goes in first: the diamond setter saves the profile with it.
    profile->ListBoughtSongs().push_back(song->storeID);
    profile->SetCurrentDiamond(diamonds - song->pricePrimary);
    if (song->pricePrimary == 0) profile->SaveLocalUserData();  // no diamond change, so no save by the setter
    Nuvo::Utils::AnalyticsHelper::LogBuyInGameItem("Song" + song->storeID, 1, song->pricePrimary);
    LogManager::Log_SongUnlocked("purchase", song->ID);
    AchievementHelper::LogAchievement("numSongPlayed", 1);
    // A song with unlock level 0 is reported as a premium purchase in addition to the general
    // purchase event.
    if (song->levelToUnlock == 0) Nuvo::Utils::AnalyticsHelper::LogBuyPremiumSong(song->name);
    // The row is redrawn last, once the purchase is in the profile, so that it can show the new
    // state.
    row.RefreshItemView();
}

void HomeSceneController::ReplayLastSong() {
    // Logged before the flag is tested, so ignored taps are counted too.
    LogManager::Log_InteractWithMenu("play last song", "none", 0);
    // One start per enable, as for the rows: a second tap while the play screen opens is ignored.
    if (!shouldProcessSongItemClick) return;
    SessionDataModel& session = Session();
    // The session's last level is reused as the same object. Otherwise a new level is made from
    // the song on the last-played card, which may have come from the saved id or the head of the
    // catalogue.
    if (session.lastLevel) {
        session.currentLevel = session.lastLevel;
        Nuvo::Utils::AnalyticsHelper::LogClickItem("Replay last song");
    } else if (const auto* item = itemLastPlay.Get(); item && item->Model()) {
        auto level = std::make_shared<LevelDataModel>();
        level->songData = item->Model();
        session.currentLevel = level;
    } else {
        return;
    }
    // Reached only with a level in place; when there is nothing to replay, the early return leaves
    // the flag set and the rows still take taps.
    shouldProcessSongItemClick = false;
    SceneManager::Instance()->OpenScene(Scenes::MainGame, {}, false, PLAY_SOURCE);
}

// The click is logged even when no video helper is available, in which case nothing is shown.
void HomeSceneController::ShowRewardVideo() {
    Nuvo::Utils::AnalyticsHelper::LogClickItem("Reward ads in HOME");
    if (auto* helper = Nuvo::Utils::VideoAdsHelper::Instance()) helper->ShowRewardedAd();
}

}  // namespace Nuvo::Keyrun
