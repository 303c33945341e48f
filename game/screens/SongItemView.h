#pragma once
// A song row: the song's title and author and its star and crown marks.
// TODO(song list): stand-in holding only what the result screen's header uses (title and marks); the
// full row with its locked state, price and play and buy events comes with the song list.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"

namespace Nuvo::Keyrun {

class SongItemView : public engine::Component {
public:
    engine::Ref<ui::Label> lbSongTitle;
    engine::Ref<ui::Label> lbAuthor;
    std::vector<engine::Ref<ui::Toggle>> starImages;
    std::vector<engine::Ref<ui::Toggle>> crownImages;

    // The title label, when there is one.
    void SetTitle(const std::string& title);
    // Every star shown, the first n on; every crown hidden. Nothing without stars.
    void SetNumStars(int n);
    // Every crown shown, the first n on; every star hidden. Nothing without crowns.
    void SetNumCrowns(int n);
    void HideSongResult();
    static void HideAllToogle(const std::vector<engine::Ref<ui::Toggle>>& toggles);

private:
    static void ShowMarks(const std::vector<engine::Ref<ui::Toggle>>& shown,
                          const std::vector<engine::Ref<ui::Toggle>>& hidden, int n);
};

}  // namespace Nuvo::Keyrun
