/*
 * Keeps one song and writes its name and author into whichever labels exist; a null song leaves
 * the old text standing.
 */
#include "game/screens/LastPlayItem.h"

#include <utility>

namespace Nuvo::Keyrun {

void LastPlayItem::SetModel(SongDataModelRef song) {
    if (song == model_) return;
    model_ = std::move(song);
    RefreshView();
}

void LastPlayItem::RefreshView() {
    if (!model_) return;
    if (auto* title = lbSongTitle.Get()) title->SetText(model_->name);
    if (auto* author = lbSongAuthor.Get()) author->SetText(model_->author);
}

}  // namespace Nuvo::Keyrun
