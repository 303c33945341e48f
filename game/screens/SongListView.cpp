/*
 * Maps the slots of a recycled list onto songs, up to two ad places and a closing spacer, and
 * carries out what a tap on play or buy starts. RefreshSongList takes the catalogue, works out the
 * ad places and sets the slot count; the list then calls back with a row and an index, and
 * OnSongItemNeedInitialized fills that row. Entries count up from 0 at the top, but the handler
 * receives them negated, so entry 3 arrives as -3. Rows are registered with their events once and
 * then reused for other songs, so a row object does not identify a song.
 */
#include "game/screens/SongListView.h"

#include <cstdlib>
#include <string>

#include "game/foundation/UltilityExtensions.h"
#include "game/play/LevelDataModel.h"
#include "game/player/AchievementHelper.h"
#include "game/player/GameManager.h"
#include "game/player/LivesManager.h"
#include "game/player/ProfileHelper.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "platform/ui/Scheduler.h"
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun {

using engine::GameObject;

namespace {

// One shared empty list, so that ListSongData can return a reference before there is a catalogue.
const std::vector<SongDataModelRef>& NoSongs() {
    static const std::vector<SongDataModelRef> none;
    return none;
}

const GameConfigModel* Configs() { return GameManager::Instance()->GameConfigs(); }

}  // namespace

SongListView::SongListView() {
    listSongItemViews.reserve(20);
    currentItemList.reserve(20);
}

// Turns 1-based song numbers into 0-based entries, shifting each by the ads already placed. With
// 10 songs and {3, 6}, the first ad gets entry 3 - 1 + 0 = 2 and the second 6 - 1 + 1 = 6, so the
// list reads songs 1 and 2, ad, songs 3 to 5, ad, song 6. Equal numbers are accepted and put two
// ads in a row.
std::vector<SongListView::AdPlace> SongListView::PlaceAds(int songCount, const std::vector<int>& indexNativeAds) {
    std::vector<AdPlace> places;
    int previous = 0;
    for (size_t k = 0; k < indexNativeAds.size() && k < 2; ++k) {
        const int number = indexNativeAds[k];
        // Each ad stands before an existing song, in song order.
        if (number < 1 || number > songCount || number < previous) continue;
        // The slot follows the position in the configuration, not in the result: with {0, 4} the
        // first is skipped and the remaining ad still has slot 2, and so slot 2's ids.
        places.push_back({number - 1 + static_cast<int>(places.size()), static_cast<int>(k) + 1});
        previous = number;
    }
    return places;
}

const std::vector<SongDataModelRef>& SongListView::ListSongData() const {
    return catalogue_ ? catalogue_->listAllSongs : NoSongs();
}

// Subtracts the ads above the entry to get the song. With ads at entries 2 and 6, entry 7 is song
// index 7 - 2 = 5. Out of range gives a default Entry, so callers test the range first.
SongListView::Entry SongListView::EntryAt(int e) const {
    if (e < 0 || e >= entryCount_) return {};
    int before = 0;
    for (const AdPlace& ad : ads_) {
        if (ad.entry == e) return {-1, ad.slot};
        if (ad.entry < e) ++before;
    }
    return {e - before, 0};
}

GameObject* SongListView::Content() const {
    auto* list = itemScrollList.Get();
    return list ? &list->GetGameObject() : nullptr;
}

void SongListView::Start() { Initialize(); }

// Arms the play tap again after OnSongItemClicked has disarmed it for the change of scene.
void SongListView::OnEnable() { shouldProcessSongItemClick = true; }

// Called from Start and from RefreshSongList, since a refresh may come before Start; the first
// call does the work.
void SongListView::Initialize() {
    if (isInitialized) return;
    // Set even when there is no list, so itemScrollList has to be assigned before the first call.
    isInitialized = true;
    lastViewStoreVersion = 0;
    listSongItemViews.clear();
    currentItemList.clear();
    auto* list = itemScrollList.Get();
    if (!list) return;
    engine::Ref<SongListView> self(this);
    engine::Ref<ui::RecycledList> listRef(list);
    list->SetBind([self, listRef](GameObject& row, int index) {
        auto* view = self.Get();
        if (!view) return;
        const int rows = listRef ? listRef->RowCount() : 0;
        // Negates the index for the handler. The test on rows avoids a modulo by zero while the
        // list has none.
        view->OnSongItemNeedInitialized(row, rows > 0 ? index % rows : 0, -index);
    });
    // Covers the rows that exist by now; those made later are registered when first placed.
    for (GameObject* child : list->GetGameObject().Children())
        if (auto* row = child->GetComponent<SongItemView>()) Register(*row);
}

// Must run once per row, because a second call would add the handlers again and one tap would act
// twice. The entry in currentItemList is what marks a row as registered.
void SongListView::Register(SongItemView& row) {
    engine::Ref<SongListView> self(this);
    row.OnSongSelected.Add([self](const SongDataModelRef& song) {
        if (auto* view = self.Get()) view->OnSongItemClicked(song);
    });
    row.OnTryToBuySong.Add([self](SongItemView& item) {
        if (auto* view = self.Get()) view->OnTryToBuySong(item);
    });
    listSongItemViews.emplace_back(&row);
    currentItemList[&row.GetGameObject()] = engine::Ref<SongItemView>(&row);
}

void SongListView::RefreshSongList(const std::shared_ptr<StoreDataModel>& model) {
    Initialize();
    // Takes a catalogue when its version is set and differs from the last one taken. Otherwise the
    // held catalogue stays and the steps below still run, so a null model also refreshes the rows.
    if (model && model->version != 0 && model->version != lastViewStoreVersion) {
        if (model->listAllSongs.empty()) {
            UltilityExtensions::Print(this, EMPTY_CATALOGUE);
            // Leaves before the version is recorded, so the previous songs stay and the same
            // version is examined again next time.
            return;
        }
        catalogue_ = model;
        lastViewStoreVersion = model->version;
    }
    const int songs = static_cast<int>(ListSongData().size());
    const auto* configs = Configs();
    // Worked out again on each refresh, as the configuration may have been absent before; without
    // it there are no ads.
    ads_ = PlaceAds(songs, configs ? configs->indexNativeAds : std::vector<int>{});
    entryCount_ = songs + static_cast<int>(ads_.size());
    // The last entry in the handler's negated form: 12 entries give -11.
    limitItemScroll = 1 - entryCount_;
    if (auto* list = itemScrollList.Get()) {
        // One more slot below the last entry holds the spacer.
        const bool spacerSlot = emptyRowTemplate && entryCount_ > 0;
        // With 10 songs and 2 ads there are 12 entries and 13 slots.
        list->SetItemCount(entryCount_ + (spacerSlot ? 1 : 0));
    }
    // Lock state and results can change while the catalogue does not, so registered rows are
    // redrawn in any case.
    RefreshListItemRecord();
}

// Creates the spacer the first time the last entry is placed, then moves that same object on later
// calls.
void SongListView::PlaceSpacer(GameObject& lastRow) {
    GameObject* content = Content();
    if (!content || !emptyRowTemplate) return;
    if (!spacer_) {
        GameObject& spacer = emptyRowTemplate(*content);
        if (spacer.Parent() != content) spacer.SetParent(content, false);
        spacer.SetLocalScale({1, 1, 1});
        spacer_ = engine::Ref<GameObject>(&spacer);
        isSpawnEmptyObj = true;
    }
    // Kept under the last entry, also when a later catalogue is longer.
    const auto* rowWidget = ui::Widget::Of(lastRow);
    const engine::Vec2 at = rowWidget ? rowWidget->PivotPositionInParent()
                                      : engine::Vec2{lastRow.LocalPosition().x, lastRow.LocalPosition().y};
    const float pitch = itemScrollList ? itemScrollList->ItemSize() : 0;
    // Y falls going down the list, so subtracting one pitch lands a slot lower: a row at -1000
    // with a pitch of 192 puts the spacer at -1192.
    ui::Widget::PlaceInParent(*spacer_, {at.x, at.y - pitch});
    spacer_->SetActive(true);
}

void SongListView::OnSongItemNeedInitialized(GameObject& row, int /*wrapIndex*/, int realIndex) {
    const int e = -realIndex;
    if (e >= entryCount_ || e < 0) {
        // The spacer's slot under the last entry: no song row there.
        if (row.ActiveSelf()) row.SetActive(false);
        return;
    }
    // Matches the last entry, which is a song, since PlaceAds puts ads before existing songs.
    if (realIndex == limitItemScroll) PlaceSpacer(row);

    const Entry entry = EntryAt(e);
    if (entry.IsAd()) {
        // The ad is a separate child of the content, standing where this row would be, so the song
        // row is hidden.
        row.SetActive(false);
        engine::Ref<NativeAdsItem>& held = entry.adSlot == 1 ? ads1 : ads2;
        // Each slot spawns one ad and keeps it; coming back to the entry loads a cross promotion
        // into it instead of making another.
        if (held) {
            held->LoadCrossPromotion();
            return;
        }
        NativeAdsItem* ad = SpawnAds(row);
        if (!ad) return;
        ad->impressionCamera = cameraForImpesstionNativeAds;
        if (const auto* configs = Configs()) {
            const auto& ids = entry.adSlot == 1 ? configs->nativeAdsSlot1 : configs->nativeAdsSlot2;
            if (!ids.empty()) ad->LoadNativeAds(ids[0]);
        }
        held = engine::Ref<NativeAdsItem>(ad);
        (entry.adSlot == 1 ? isSpawnAdsFirst : isSpawnAdsLast) = true;
        return;
    }

    // Has to precede RefreshItemView, which returns on an inactive row; this row may have been
    // hidden earlier in an ad's or the spacer's slot.
    if (!row.ActiveSelf()) row.SetActive(true);
    SongItemView* view = nullptr;
    if (auto it = currentItemList.find(&row); it != currentItemList.end()) view = it->second.Get();
    if (!view) {
        // A row made after initialisation: registered (events included) the first time it is placed.
        view = row.GetComponent<SongItemView>();
        if (!view) return;
        Register(*view);
    }
    // Number and song are assigned directly, so that one refresh writes both; song index 0 shows
    // as 1.
    view->index = entry.song + 1;
    view->model = ListSongData()[static_cast<size_t>(entry.song)];
    view->RefreshItemView();
}

// Makes an ad at the row's position and returns it, or null when there is no list or no ad
// builder. The caller loads it and stores the reference.
NativeAdsItem* SongListView::SpawnAds(GameObject& row) {
    GameObject* content = Content();
    if (!content || !nativeAdItem) return nullptr;
    NativeAdsItem& ad = nativeAdItem(*content);
    GameObject& object = ad.GetGameObject();
    if (object.Parent() != content) object.SetParent(content, false);
    const auto* rowWidget = ui::Widget::Of(row);
    const float y = rowWidget ? rowWidget->PivotPositionInParent().y : row.LocalPosition().y;
    const float x = rowWidget ? rowWidget->PivotPositionInParent().x : 0;
    ui::Widget::PlaceInParent(object, {x, y});
    object.SetLocalScale({1, 1, 1});
    object.SetActive(true);
    return &ad;
}

void SongListView::RefreshListItemRecord() {
    for (const auto& row : listSongItemViews)
        if (auto* view = row.Get()) view->RefreshItemView();
}

void SongListView::RefreshScoreRecord(SongItemView& row) { row.ShowSongResult(); }

// Folds a scroll index into the song count, leaving ads out. With 10 songs, -13 gives 3, while a
// positive 3 counts back from the end and gives 7. The zero test avoids a modulo by zero on an
// empty catalogue.
int SongListView::ConvertFromScrollIndexToDataIndex(int realScrollIndex) const {
    const int count = static_cast<int>(ListSongData().size());
    int a = std::abs(realScrollIndex);
    if (count != 0) a %= count;
    return realScrollIndex <= 0 ? a : count - a;
}

// Makes one hidden ad item at first need and reuses it. It is separate from ads1 and ads2, which
// belong to the entries.
NativeAdsItem* SongListView::NativeAdTemplate() {
    if (adTemplate_) return adTemplate_.Get();
    GameObject* content = Content();
    if (!content || !nativeAdItem) return nullptr;
    NativeAdsItem& made = nativeAdItem(*content);
    GameObject& object = made.GetGameObject();
    if (object.Parent() != content) object.SetParent(content, false);
    object.SetActive(false);
    adTemplate_ = engine::Ref<NativeAdsItem>(&made);
    return &made;
}

void SongListView::LoadNativeAds(const std::string& id) {
    NativeAdsItem* ad = NativeAdTemplate();
    if (!ad) return;
    ad->impressionCamera = cameraForImpesstionNativeAds;
    ad->LoadNativeAds(id);
}

void SongListView::StartRefreshScrollList(GameObject* obj, bool isShowing) {
    // The object goes in as a Ref because the routine uses it frames later, when it may be gone.
    ui::Scheduler::Default().RunTask(C_RefreshScrollList(engine::Ref<GameObject>(obj), isShowing),
                                     ui::Segment::Update, REFRESH_TASK);
}

engine::Routine SongListView::C_RefreshScrollList(engine::Ref<GameObject> obj, bool isShowing) {
    // A call during a running refresh is dropped, not queued.
    if (isRefreshing) co_return;
    isRefreshing = true;
    engine::Ref<SongListView> self(this);
    co_await engine::NextFrame{};
    // The view may be destroyed while the routine waits, so this is tested after every wait,
    // before members are touched.
    if (!self) co_return;
    if (auto* list = itemScrollList.Get()) list->UpdateRows();
    co_await engine::NextFrame{};
    if (!self) co_return;
    if (isShowing) {
        if (NativeAdsItem* ad = NativeAdTemplate()) {
            GameObject& object = ad->GetGameObject();
            // Without a target object the ad is shown where it already stands.
            if (GameObject* at = obj.Get()) {
                const auto* widget = ui::Widget::Of(*at);
                const engine::Vec2 place = widget ? widget->PivotPositionInParent()
                                                  : engine::Vec2{at->LocalPosition().x, at->LocalPosition().y};
                ui::Widget::PlaceInParent(object, place);
            }
            object.SetActive(true);
        }
        if (auto* list = itemScrollList.Get()) list->Refresh();
    }
    co_await engine::NextFrame{};
    if (!self) co_return;
    isRefreshing = false;
}

// Lives are checked first, so a tap without lives leads to the recharge suggestion and leaves the
// tap guard armed.
void SongListView::OnSongItemClicked(const SongDataModelRef& song) {
    auto* lives = Nuvo::Utils::LivesManager::Instance();
    if (!lives->CanPlaySong()) {
        lives->SuggestRechargeLives();
        return;
    }
    if (!shouldProcessSongItemClick) return;
    if (!song) return;
    // Stays off until the next OnEnable, so a quick second tap cannot open the game twice. It
    // comes after the null test, so that a row without a song does not block later taps.
    shouldProcessSongItemClick = false;
    auto* store = GameManager::Instance();
    if (!store->sessionData) store->sessionData = std::make_shared<SessionDataModel>();
    auto level = std::make_shared<LevelDataModel>();
    level->songData = song;
    // The game scene is opened without the song as an argument; the session carries it, so it must
    // be set before OpenScene.
    store->sessionData->currentLevel = level;
    SceneManager::Instance()->OpenScene(ProjectConstants::Scenes::MainGame, {}, false, PLAY_SOURCE);
}

void SongListView::OnTryToBuySong(SongItemView& row) {
    const SongDataModelRef song = row.model;
    if (!song) return;
    // The row may still look locked although the player's level has risen since it was drawn.
    // Stopping here avoids a charge and a second bought entry.
    if (SongItemView::IsPlayable(*song)) {
        // Already playable (by level or bought): nothing to pay for.
        row.RefreshView();
        return;
    }
    auto* profile = ProfileHelper::Instance();
    const int diamonds = profile->CurrentDiamond();
    // A balance equal to the price is enough: 50 diamonds buy a song at 50 and leave 0, while 49
    // opens the purchase popup and changes nothing.
    if (diamonds < song->pricePrimary) {
        SceneManager::Instance()->OpenPopup(ProjectConstants::Scenes::IAP);
        return;
    }
    // The bought entry goes in first: the diamond setter saves the profile with it.
    profile->ListBoughtSongs().push_back(song->storeID);
    profile->SetCurrentDiamond(diamonds - song->pricePrimary);
    if (song->pricePrimary == 0) profile->SaveLocalUserData();  // no diamond change, so no save by the setter
    Nuvo::Utils::AnalyticsHelper::LogBuyInGameItem("Song" + song->storeID, 1, song->pricePrimary);
    AchievementHelper::LogAchievement("numSongPlayed", 1);
    if (song->levelToUnlock == 0) Nuvo::Utils::AnalyticsHelper::LogBuyPremiumSong(song->name);
    // With the bought entry in place, IsPlayable finds the storeID and the row switches to its
    // unlocked group.
    row.RefreshView();
}

}  // namespace Nuvo::Keyrun
