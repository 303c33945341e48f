#pragma once
// The home screen's last-played row: the title (and author) of the song played last, under the replay
// button that the home screen handles.
//
//   item.SetModel(song);   // redraws only when the song changes
#include "game/player/SongDataModel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace Nuvo::Keyrun {

class LastPlayItem : public engine::Component {
public:
    engine::Ref<ui::Label> lbSongTitle;
    // Optional: the song's author under the title.
    engine::Ref<ui::Label> lbSongAuthor;
    // The disc picture; the row does not change it.
    engine::Ref<ui::Image> imgCDCover;

    const SongDataModelRef& Model() const { return model_; }
    // Stores the song and redraws when it is not the one shown already.
    void SetModel(SongDataModelRef song);
    void RefreshView();

private:
    SongDataModelRef model_;
};

}  // namespace Nuvo::Keyrun
