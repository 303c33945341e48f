/*
 * Builds a row of toggles on a grid, then lights, hides and fades it. Create leaves the row
 * switched off at alpha 0, ready for ShowNumRecord to choose the lit marks and SetVisible to bring
 * it in. These two may come in either order, since one works on the marks and the other on the
 * row's object and its widget's alpha. The running fade is kept in fade_ so that a later call can
 * stop it.
 */
#include "game/play/RecordView.h"

#include <string>

#include "game/play/HudGlyph.h"
#include "platform/engine/GameObject.h"

namespace Nuvo::Keyrun {

RecordView& RecordView::Create(ui::Widget& parent, Mark mark, int count, float cell) {
    auto& object = engine::GameObject::Create(mark == Mark::Star ? "Stars" : "Crowns", &parent.GetGameObject());
    auto& root = object.AddComponent<ui::Widget>();
    root.SetSizeDelta({cell * float(count), cell});
    auto& grid = object.AddComponent<ui::GridLayout>();
    grid.SetCellSize(cell, cell);
    auto& view = object.AddComponent<RecordView>();
    view.widget = &root;
    view.gridLayout = &grid;
    const HudGlyph::Shape shape = mark == Mark::Star ? HudGlyph::Shape::Star : HudGlyph::Shape::Crown;
    // Smaller than the cell so that neighbours don't touch: a cell of 130 gives a glyph of 111.8.
    const float glyph = cell * 0.86f;
    for (int i = 0; i < count; ++i) {
        auto& item = engine::GameObject::Create("Mark" + std::to_string(i), &object);
        auto& holder = item.AddComponent<ui::Widget>();
        holder.SetSizeDelta({glyph, glyph});
        auto& toggle = item.AddComponent<ui::Toggle>();
        toggle.SetTransition(ui::Button::Transition::None);
        toggle.SetTargetGraphic(&holder);

        auto& off = engine::GameObject::Create("Off", &item).AddComponent<HudGlyph>();
        off.Stretch();
        off.SetShape(shape);
        off.SetStyle(HudGlyph::Unlit());
        auto& on = engine::GameObject::Create("On", &item).AddComponent<HudGlyph>();
        on.Stretch();
        on.SetShape(shape);
        on.SetStyle(HudGlyph::Gold());
        toggle.SetOffGraphic(&off);
        toggle.SetGraphic(&on);
        toggle.SetIsOn(false, false);
        view.recordItem.push_back(&toggle);
    }
    grid.Reposition();
    // Takes the immediate path, which also sets alpha to 0, so the first fade-in starts from
    // nothing.
    view.SetVisible(false, 0);
    return view;
}

// Called from SetVisible as well as Start, because a row can be shown before its Start has run. A
// widget already set is kept.
void RecordView::FindWidget() {
    if (!widget) widget = GetGameObject().GetComponent<ui::Widget>();
}

void RecordView::SetVisible(bool visible, float fadeDuration) {
    FindWidget();
    // A fade-out left running would go on lowering the alpha and switch off a row that was just
    // shown.
    fade_.Kill();
    auto& object = GetGameObject();
    ui::Widget* w = widget.Get();
    const float target = visible ? 1.f : 0.f;
    if (fadeDuration <= 0 || !w) {
        object.SetActive(visible);
        if (w) w->SetAlpha(target);
        return;
    }
    if (visible) object.SetActive(true);
    // The tween calls back on later frames, so its callbacks hold Refs and test them each time
    // instead of keeping raw pointers.
    engine::Ref<ui::Widget> ref = w;
    engine::Ref<engine::GameObject> self(&object);
    fade_ = ui::Tween::To([ref] { return ref ? ref->GetAlpha() : 0.f; },
                          [ref](float a) {
                              if (auto* x = ref.Get()) x->SetAlpha(a);
                          },
                          target, fadeDuration)
                .SetEase(ui::Ease::Linear)
                .SetLink(self)
                .OnComplete([self, visible] {
                    if (auto* o = self.Get()) o->SetActive(visible);
                });
}

void RecordView::ShowNumRecord(int num, bool hideInactive) {
    // A num equal to the size is valid and lights the whole row: with three marks 0 to 3 pass,
    // while 4 leaves the row as it was.
    if (num < 0 || num > int(recordItem.size())) return;
    for (int i = 0; i < int(recordItem.size()); ++i) {
        ui::Toggle* mark = recordItem[size_t(i)].Get();
        if (!mark) continue;
        if (i < num) {
            mark->GetGameObject().SetActive(true);
            mark->SetIsOn(true, false);
        } else {
            mark->SetIsOn(false, false);
            mark->GetGameObject().SetActive(!hideInactive);
        }
    }
    RefreshView();
}

void RecordView::RefreshView() {
    if (auto* grid = gridLayout.Get()) {
        grid->Reposition();
        grid->SetRepositionNow();
    }
}

int RecordView::LitCount() const {
    int lit = 0;
    for (const auto& mark : recordItem)
        if (mark && mark->IsOn() && mark->GetGameObject().ActiveSelf()) ++lit;
    return lit;
}

}  // namespace Nuvo::Keyrun
