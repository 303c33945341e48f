/*
 * Fills one song row from its model and passes taps on the row to the owning screen.
 * RefreshItemView is the full pass: RefreshView writes the labels, lock groups and banners, then
 * the locked group's active state decides whether the result marks are hidden or read from the
 * high scores. That state lives in the scene objects, not in a field, so the lock step has to come
 * before the marks. Player level and bought songs are read again on every pass, so a purchase or a
 * new level appears at the next refresh.
 */
#include "game/screens/SongItemView.h"

#include <algorithm>

#include "game/foundation/ScreenLook.h"
#include "game/foundation/ZibUtilities.h"
#include "game/player/HighScoreManager.h"
#include "game/player/PlayerLevelManager.h"
#include "game/player/ProfileHelper.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/LogManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

namespace Nuvo::Keyrun {

namespace {

// Takes a pointer so that an unset view reference can be passed straight in; null does nothing.
void SetShown(ui::Widget* widget, bool shown) {
    if (widget) widget->GetGameObject().SetActive(shown);
}

}  // namespace

void SongItemView::SetModel(SongDataModelRef song) {
    model = std::move(song);
    RefreshItemView();
}

// Without a level manager the saved preference stands in, with 0 when none is stored.
int SongItemView::CurrentPlayerLevel() {
    if (auto* bar = PlayerLevelManager::Instance()) return bar->PlayerLevel();
    return engine::Prefs::GetInt(PlayerLevelManager::PREF_PLAYER_LEVEL, 0);
}

bool SongItemView::IsBought(const std::string& storeID) {
    auto* profile = ProfileHelper::Instance();
    // Without user data a song counts as not bought, and the list is not read.
    if (!profile->RawUserData()) return false;
    const auto& bought = profile->ListBoughtSongs();
    return std::find(bought.begin(), bought.end(), storeID) != bought.end();
}

bool SongItemView::IsPlayable(const SongDataModel& song) {
    // At player level 5, a levelToUnlock of 5 passes and 6 falls through to the purchase test. A
    // value of -1 fails the first condition, so that song depends on the purchase alone.
    if (song.levelToUnlock >= 0 && song.levelToUnlock <= CurrentPlayerLevel()) return true;
    return IsBought(song.storeID);
}

bool SongItemView::IsShowingLocked() const {
    const engine::GameObject* locked = lockedGroup.Get();
    return locked && locked->ActiveSelf();
}

void SongItemView::RefreshItemView() {
    // A caller that reuses a hidden row must activate it before refreshing, or the row keeps its
    // old content.
    if (!model || !GetGameObject().ActiveInHierarchy()) return;
    RefreshView();
    engine::GameObject* locked = lockedGroup.Get();
    if (!locked) return;
    // Reads what RefreshView has just set. Hiding the marks matters for a reused row, which may
    // still show the previous song's result.
    if (locked->ActiveSelf()) {
        HideAllToogle(starImages);
        HideAllToogle(crownImages);
    } else {
        ShowSongResult();
    }
}

void SongItemView::RefreshView() {
    if (!model) return;
    if (auto* author = lbAuthor.Get()) author->SetText(model->author);
    if (auto* title = lbSongTitle.Get()) title->SetText(model->name);
    if (auto* number = lbIndex.Get()) number->SetText(std::to_string(index));
    CheckCurrentStarToUnlockSong();
    switch (model->type) {
        case SongItemType::Hot:
            SetShown(bannerHot.Get(), true);
            SetShown(bannerNew.Get(), false);
            break;
        case SongItemType::New:
            SetShown(bannerHot.Get(), false);
            SetShown(bannerNew.Get(), true);
            break;
        case SongItemType::Normal:
            SetShown(bannerHot.Get(), false);
            SetShown(bannerNew.Get(), false);
            break;
        default:
            break;  // an unknown type leaves the banners as they were
    }
}

void SongItemView::CheckCurrentStarToUnlockSong() {
    if (!model) return;
    if (IsPlayable(*model))
        ShowUnlockedUI();
    else
        ShowLockedUI();
}

void SongItemView::ShowLockedUI() {
    if (auto* locked = lockedGroup.Get()) locked->SetActive(true);
    if (auto* unlocked = unlockedGroup.Get()) unlocked->SetActive(false);
    if (!model) return;
    if (auto* label = lblLevelUnlockReq.Get()) {
        // The label is cleared rather than left alone, since a reused row may hold another song's
        // level.
        if (model->levelToUnlock < 0) {
            label->SetText(std::string());
        } else {
            label->SetText(ZibUtilities::Stringf(UNLOCK_LEVEL_FORMAT, model->levelToUnlock));
            ScreenLook::Keyed(*label, UNLOCK_LEVEL_KEY, {std::to_string(model->levelToUnlock)});
        }
    }
    if (auto* price = priceRuby.Get()) price->SetText(PRICE_PREFIX + std::to_string(model->pricePrimary));
}

void SongItemView::ShowUnlockedUI() {
    if (auto* locked = lockedGroup.Get()) locked->SetActive(false);
    if (auto* unlocked = unlockedGroup.Get()) unlocked->SetActive(true);
}

void SongItemView::ShowSongResult() {
    if (!model) return;
    auto* scores = HighScoreManager::Instance();
    const int crowns = scores->GetHighScore(model->storeID, ScoreType::Crown);
    // Crowns win over stars: 2 crowns with 3 stars shows two crowns and no stars, while 0 crowns
    // shows the three stars.
    if (crowns > 0)
        SetNumCrowns(crowns);
    else
        SetNumStars(scores->GetHighScore(model->storeID, ScoreType::Star));
}

void SongItemView::SetTitle(const std::string& title) {
    if (lbSongTitle) lbSongTitle->SetText(title);
}

void SongItemView::ShowMarks(const Toggles& shown, const Toggles& hidden, int n) {
    // Returns before the other set is hidden, so a layout without these marks keeps what it shows.
    if (shown.empty()) return;
    for (size_t k = 0; k < shown.size(); ++k) {
        ui::Toggle* toggle = shown[k].Get();
        if (!toggle) continue;
        toggle->GetGameObject().SetActive(true);
        // Mark k + 1 is on once n reaches it: n = 2 over three toggles gives on, on, off. The cast
        // keeps the comparison signed, so a negative n turns the marks off instead of wrapping to
        // a huge number.
        toggle->SetIsOn(n >= static_cast<int>(k + 1), false);
    }
    HideAllToogle(hidden);
}

void SongItemView::SetNumStars(int n) { ShowMarks(starImages, crownImages, n); }

void SongItemView::SetNumCrowns(int n) { ShowMarks(crownImages, starImages, n); }

void SongItemView::HideSongResult() {
    HideAllToogle(starImages);
    HideAllToogle(crownImages);
}

void SongItemView::HideAllToogle(const Toggles& toggles) {
    for (const auto& toggle : toggles)
        if (toggle) toggle->GetGameObject().SetActive(false);
}

void SongItemView::OnSongItemClicked() {
    LogManager::Log_InteractWithMenu("play song", "none", 0);
    // The model is passed on even when null, so a listener has to check it, as SongListView does.
    if (!OnSongSelected.Empty()) OnSongSelected.Invoke(model);
}

void SongItemView::OnSongBuyItemClicked() {
    LogManager::Log_InteractWithMenu("buy song", "none", 0);
    // Hands over the row, not just the song, so that the handler can redraw it after the purchase.
    OnTryToBuySong.Invoke(*this);
}

void SongItemView::ShowLevelRanking() {
    SceneManager::Instance()->OpenPopup(ProjectConstants::Scenes::LevelRanking, model);
}

void SongItemView::RefreshViewLevel(const Nuvo::Utils::MessageBus::Message& /*msg*/) {
    engine::Log::Info("levelraking show");
    RefreshView();
}

}  // namespace Nuvo::Keyrun
