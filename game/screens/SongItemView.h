#pragma once
// A song row: one catalogue song as the game lists it (home screen, song list, unlocked-songs popup,
// result screen header). It shows the title, author and position number, the hot or new banner, whether
// the song is playable or locked (with the unlock level and the price in diamonds), and the best stars
// or crowns; it turns the play and buy controls into two events that the owning screen handles.
//
//   row.OnSongSelected.Add([](const SongDataModelRef& song) { ... });   // play control
//   row.OnTryToBuySong.Add([](SongItemView& row) { ... });              // buy control
//   row.SetIndex(3);
//   row.SetModel(song);                                                   // refreshes the row
//
// State, recomputed on every refresh: playable when the song's levelToUnlock is 0 or more and not above
// the player level, or when its storeID is in the profile's bought songs; locked otherwise (a negative
// levelToUnlock is never reached by level). Every view reference is optional except where noted: a row
// layout may leave any of them unset.
#include <string>
#include <vector>

#include "game/foundation/Message.h"
#include "game/player/SongDataModel.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Delegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun {

class SongItemView : public engine::Component {
public:
    using Toggles = std::vector<engine::Ref<ui::Toggle>>;

    // A locked song's unlock level: it says the level the song unlocks at, not that it is unlocked.
    static constexpr const char* UNLOCK_LEVEL_FORMAT = "Unlocks at level {0}";
    static constexpr const char* UNLOCK_LEVEL_KEY = "song_unlock_level";
    static constexpr const char* PRICE_PREFIX = " x ";

    engine::Ref<ui::Label> lbSongTitle;
    engine::Ref<ui::Label> lbAuthor;
    engine::Ref<ui::Label> lbIndex;
    Toggles starImages;
    Toggles crownImages;
    engine::Ref<ui::Widget> bannerHot;
    engine::Ref<ui::Widget> bannerNew;
    // Shown while locked: holds the unlock-level label, the price and the buy control.
    engine::Ref<engine::GameObject> lockedGroup;
    // Shown while playable.
    engine::Ref<engine::GameObject> unlockedGroup;
    engine::Ref<ui::Label> lblLevelUnlockReq;
    engine::Ref<ui::Label> priceRuby;
    // Reserved for a ranking position; nothing writes it.
    engine::Ref<ui::Label> indexRanking;

    // Raised by the play control with the row's song (only when someone listens).
    ui::Delegate<const SongDataModelRef&> OnSongSelected;
    // Raised by the buy control with the row.
    ui::Delegate<SongItemView&> OnTryToBuySong;

    // The song shown. List code may assign the field directly and refresh afterwards.
    SongDataModelRef model;
    // The row's 1-based position number, shown in lbIndex.
    int index = 0;

    const SongDataModelRef& Model() const { return model; }
    // Sets the song and refreshes the row.
    void SetModel(SongDataModelRef song);
    int Index() const { return index; }
    void SetIndex(int value) { index = value; }

    // The playable rule for a song and the current player.
    static bool IsPlayable(const SongDataModel& song);
    // Whether the profile's bought songs hold storeID (false without a profile).
    static bool IsBought(const std::string& storeID);
    // The stored player level.
    static int CurrentPlayerLevel();
    // The row shows its locked group.
    bool IsShowingLocked() const;

    // Nothing without a song or while the row is not active in the hierarchy. Otherwise RefreshView, then,
    // when the row has a locked group: every mark hidden while locked, the best result when playable.
    void RefreshItemView();
    // Labels, lock state, banners; not the result marks.
    void RefreshView();
    void CheckCurrentStarToUnlockSong();
    void ShowLockedUI();
    void ShowUnlockedUI();
    // Best crowns when above 0, else best stars.
    void ShowSongResult();
    // Every star shown, the first n on; every crown hidden. Nothing without stars.
    void SetNumStars(int n);
    // Every crown shown, the first n on; every star hidden. Nothing without crowns.
    void SetNumCrowns(int n);
    void SetTitle(const std::string& title);
    void HideSongResult();
    static void HideAllToogle(const Toggles& toggles);

    // The play control.
    void OnSongItemClicked();
    // The buy control.
    void OnSongBuyItemClicked();
    // Asks for the level-ranking popup with the row's song.
    void ShowLevelRanking();
    void RefreshViewLevel(const Nuvo::Utils::MessageBus::Message& msg);

private:
    static void ShowMarks(const Toggles& shown, const Toggles& hidden, int n);
};

}  // namespace Nuvo::Keyrun
