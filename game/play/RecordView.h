#pragma once
// A row of marks (stars or crowns) on a grid: each mark a toggle whose lit glyph shows while it is on
// and its pale glyph while it is off. The whole row fades through its widget's alpha.
//
//   auto& stars = RecordView::Create(hud, RecordView::Mark::Star);   // three marks, hidden
//   stars.ShowNumRecord(2, false);    // two lit, the third pale
//   stars.SetVisible(true, 0.25f);    // fades in
//
// SetVisible(visible, fade): with fade 0 the row is (de)activated and its alpha set at once; otherwise
// it is activated first when becoming visible, its alpha tweened from where it is to 1 or 0, and its
// active flag set to `visible` at the end. A new SetVisible replaces a fade still running.
// ShowNumRecord(num, hideInactive): nothing when num exceeds the marks (or is negative); marks below
// num active and on, the others off, and hidden when hideInactive (else shown); the grid lays out now
// and again in the next frame. Main thread only.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun {

class RecordView : public engine::Component {
public:
    enum class Mark { Star, Crown };

    engine::Ref<ui::GridLayout> gridLayout;
    std::vector<engine::Ref<ui::Toggle>> recordItem;
    // The faded widget; found on the object at start when not set.
    engine::Ref<ui::Widget> widget;

    // A hidden row of `count` marks, `cell` units apart, centred in `parent`.
    static RecordView& Create(ui::Widget& parent, Mark mark, int count = 3, float cell = 130);

    void SetVisible(bool visible, float fadeDuration);
    void ShowNumRecord(int num, bool hideInactive);
    void RefreshView();

    // Marks on now.
    int LitCount() const;
    bool IsFading() const { return fade_.IsActive(); }

protected:
    void Start() override { FindWidget(); }
    void OnDestroy() override { fade_.Kill(); }

private:
    void FindWidget();
    ui::Tween fade_;
};

}  // namespace Nuvo::Keyrun
