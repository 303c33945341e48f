#include "game/screens/SongItemView.h"

namespace Nuvo::Keyrun {

void SongItemView::SetTitle(const std::string& title) {
    if (lbSongTitle) lbSongTitle->SetText(title);
}

void SongItemView::ShowMarks(const std::vector<engine::Ref<ui::Toggle>>& shown,
                             const std::vector<engine::Ref<ui::Toggle>>& hidden, int n) {
    if (shown.empty()) return;
    for (size_t k = 0; k < shown.size(); ++k) {
        ui::Toggle* toggle = shown[k].Get();
        if (!toggle) continue;
        toggle->GetGameObject().SetActive(true);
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

void SongItemView::HideAllToogle(const std::vector<engine::Ref<ui::Toggle>>& toggles) {
    for (const auto& toggle : toggles)
        if (toggle) toggle->GetGameObject().SetActive(false);
}

}  // namespace Nuvo::Keyrun
