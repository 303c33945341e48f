#pragma once
// The song's title and best score on the play screen.
//
//   auto& info = InfoTile::Create(hudTopLeft);
//   info.SetSongInfo("Canon in D", 480);   // title label "Canon in D", best-score label "480"
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun {

class InfoTile : public engine::Component {
public:
    engine::Ref<ui::Label> lbSongTitle;
    engine::Ref<ui::Label> lbHighScore;

    // A rounded card of `size` under `parent`: the title over a crown, the "Best:" caption and the score.
    static InfoTile& Create(ui::Widget& parent, engine::Vec2 size = {560, 124});

    void SetSongInfo(const std::string& title, int score);

protected:
    // Keeps the score just after the (localised) caption.
    void LateUpdate() override { Layout(); }

private:
    void Layout();
    engine::Ref<ui::Label> caption_;
};

}  // namespace Nuvo::Keyrun
