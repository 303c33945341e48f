#pragma once
// The song list's view: every catalogue song in catalogue order, shown through a recycled list of a few
// song rows, with up to two native-ad rows at the configured places. It handles the rows' events itself:
// play checks the lives and opens the play screen, buy spends diamonds.
//
//   view.itemScrollList = &list;            // the recycled list on the scroll content (scene data)
//   view.nativeAdItem = [](GameObject& content) -> NativeAdsItem& { ... };   // ad row template
//   view.emptyRowTemplate = [](GameObject& content) -> GameObject& { ... };  // spacer under the last entry
//   view.RefreshSongList(GameManager::Instance()->storeData);
//
// Entries: position e counts from 0 at the top, ad rows included; the recycled list's real index of entry
// e is -e. With the configuration's indexNativeAds [i1, i2] (increasing song numbers) the first ad row
// stands at entry i1 - 1 and the second at entry i2, each directly before the song of that 1-based number;
// song rows are numbered 1..count with no gap at the ads. An ad place that is not before an existing song
// (out of 1..count, or not above the first) is left out. Only the first two entries are used.
//
// The catalogue is taken only when its version is neither 0 nor the one taken last; every refresh redraws
// every registered row regardless (lock states, bought songs and results follow the profile).
// Play: no life left opens the lives popup (always first); otherwise the first tap after the view was
// enabled makes a new LevelDataModel the session's current level and opens the play screen through the
// play-scene sequence (source "all-song list"); later taps are ignored until the view is enabled again.
// Buy: too few diamonds takes the IAP path of the navigation and buys nothing; else the song is added to
// the profile's bought songs, the price is taken and the row turns playable.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/ads/NativeAdsItem.h"
#include "game/player/SongDataModel.h"
#include "game/player/StoreDataModel.h"
#include "game/screens/SongItemView.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Delegate.h"
#include "platform/ui/RecycledList.h"

namespace Nuvo::Keyrun {

class SongListView : public engine::Component {
public:
    using AdRowTemplate = std::function<NativeAdsItem&(engine::GameObject& content)>;
    using RowTemplate = std::function<engine::GameObject&(engine::GameObject& content)>;
    static constexpr const char* PLAY_SOURCE = "all-song list";
    static constexpr const char* EMPTY_CATALOGUE = "Song list is empty, can't produce list song";

    // One ad row's place: its entry position and its configuration slot (1 or 2).
    struct AdPlace {
        int entry = 0;
        int slot = 1;
    };
    // What stands at an entry: a song (its data index) or an ad row (its slot).
    struct Entry {
        int song = -1;
        int adSlot = 0;
        bool IsAd() const { return adSlot != 0; }
    };
    // The ad places for a catalogue of songCount songs and the configured song numbers.
    static std::vector<AdPlace> PlaceAds(int songCount, const std::vector<int>& indexNativeAds);

    // Version of the catalogue taken last; 0 at initialisation.
    int lastViewStoreVersion = 0;
    engine::Ref<ui::RecycledList> itemScrollList;
    std::vector<engine::Ref<SongItemView>> listSongItemViews;
    AdRowTemplate nativeAdItem;
    RowTemplate emptyRowTemplate;
    // The lowest real index of the current list.
    int limitItemScroll = 0;
    engine::Ref<NativeAdsItem> ads1, ads2;
    engine::Ref<engine::Camera> cameraForImpesstionNativeAds;
    std::unordered_map<const engine::GameObject*, engine::Ref<SongItemView>> currentItemList;
    // Offered for listeners; nothing raises it.
    ui::Delegate<const SongDataModelRef&> OnSongClicked;
    bool isInitialized = false;
    bool isSpawnAdsFirst = false;
    bool isSpawnAdsLast = false;
    bool isSpawnEmptyObj = false;
    bool isRefreshing = false;

    SongListView();

    // The songs shown: the catalogue's full list (empty before one is taken).
    const std::vector<SongDataModelRef>& ListSongData() const;
    const std::shared_ptr<StoreDataModel>& Catalogue() const { return catalogue_; }
    bool ShouldProcessSongItemClick() const { return shouldProcessSongItemClick; }
    // Entries of the list (songs and ad rows), what stands at one, and the ad places in use.
    int EntryCount() const { return entryCount_; }
    Entry EntryAt(int e) const;
    const std::vector<AdPlace>& AdPlaces() const { return ads_; }
    // The spacer under the last entry, once placed.
    engine::GameObject* Spacer() const { return spacer_.Get(); }

    // Once: hooks the recycled list and registers the row views under its content.
    void Initialize();
    void RefreshSongList(const std::shared_ptr<StoreDataModel>& model);
    // The recycled list's placement of one row (realIndex = -entry).
    void OnSongItemNeedInitialized(engine::GameObject& row, int wrapIndex, int realIndex);
    void OnSongItemClicked(const SongDataModelRef& song);
    void OnTryToBuySong(SongItemView& row);
    // A new ad row at the row's place under the list content.
    NativeAdsItem* SpawnAds(engine::GameObject& row);
    // RefreshItemView on every registered row.
    void RefreshListItemRecord();
    // Best crowns when above 0, else best stars.
    void RefreshScoreRecord(SongItemView& row);
    int ConvertFromScrollIndexToDataIndex(int realScrollIndex) const;

    // The native-ad row template: one inactive row made by nativeAdItem under the list content, once;
    // null without nativeAdItem or a list.
    NativeAdsItem* NativeAdTemplate();
    // Loads the placement into the template (nothing without nativeAdItem). Nothing in the game calls it.
    void LoadNativeAds(const std::string& id);
    // A scheduler task (tag REFRESH_TASK), unless one runs (isRefreshing): one frame; the recycled list
    // places its rows for the content's position; one frame; with isShowing the template moves to obj's
    // place (when given) and shows, and every shown row is bound again; one frame; done. It ends early once
    // the view is gone. Nothing in the game starts it.
    engine::Routine C_RefreshScrollList(engine::Ref<engine::GameObject> obj, bool isShowing);
    void StartRefreshScrollList(engine::GameObject* obj, bool isShowing);
    static constexpr const char* REFRESH_TASK = "SongListView.RefreshScrollList";

protected:
    void Start() override;
    void OnEnable() override;

private:
    void Register(SongItemView& row);
    void PlaceSpacer(engine::GameObject& lastRow);
    engine::GameObject* Content() const;

    std::shared_ptr<StoreDataModel> catalogue_;
    std::vector<AdPlace> ads_;
    int entryCount_ = 0;
    engine::Ref<engine::GameObject> spacer_;
    engine::Ref<NativeAdsItem> adTemplate_;
    bool shouldProcessSongItemClick = true;
};

}  // namespace Nuvo::Keyrun
