#pragma once
// Lays its object's active children out in equal cells: in rows of at most MaxPerLine() cells (Horizontal
// arrangement) or columns of at most that many (Vertical); 0 puts them all on one line. Children go in
// sibling order, each centred on its cell. The block of cells is placed with its pivot (a fraction of
// the block, (0.5, 0.5) by default: centred) at the object's own origin.
//
// It lays out when enabled, when Reposition() is called (at once), and at the next LateUpdate after
// SetRepositionNow(). Inactive children take no cell unless HideInactive is off.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/Delegate.h"

namespace ui {

class GridLayout : public engine::Component {
public:
    enum class Arrangement { Horizontal, Vertical };

    Delegate<> onReposition;

    float CellWidth() const { return cellWidth_; }
    float CellHeight() const { return cellHeight_; }
    void SetCellSize(float width, float height);
    void SetCellWidth(float width) { cellWidth_ = width; }
    void SetCellHeight(float height) { cellHeight_ = height; }
    int MaxPerLine() const { return maxPerLine_; }
    void SetMaxPerLine(int n) { maxPerLine_ = n; }
    Arrangement GetArrangement() const { return arrangement_; }
    void SetArrangement(Arrangement a) { arrangement_ = a; }
    engine::Vec2 Pivot() const { return pivot_; }
    void SetPivot(engine::Vec2 pivot) { pivot_ = pivot; }
    bool HideInactive() const { return hideInactive_; }
    void SetHideInactive(bool hide) { hideInactive_ = hide; }

    void Reposition();
    void SetRepositionNow() { pending_ = true; }

protected:
    void OnEnable() override { Reposition(); }
    void LateUpdate() override;

private:
    float cellWidth_ = 200, cellHeight_ = 200;
    int maxPerLine_ = 0;
    Arrangement arrangement_ = Arrangement::Horizontal;
    engine::Vec2 pivot_{0.5f, 0.5f};
    bool hideInactive_ = true;
    bool pending_ = false;
};

}  // namespace ui
