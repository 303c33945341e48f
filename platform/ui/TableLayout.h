#pragma once
// Lays its object's active children out in a table of Columns() columns (0: all in one row), in
// sibling order, rows going down (or up). Each column is as wide as its widest child and each row as
// tall as its tallest (at least the minimum cell size), with Spacing() between cells; a child is placed
// in its cell by the cell alignment (a fraction of the cell, (0.5, 1) by default: top centre). The whole
// table is placed with its pivot ((0.5, 1) by default: top centre) at the object's own origin.
// Children's sizes are their widgets' rects, or for plain objects the union of their children's.
//
// It lays out when enabled, when Reposition() is called (at once), and at the next LateUpdate after
// SetRepositionNow(). Size() is the table's size after the last layout.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/Delegate.h"

namespace ui {

class TableLayout : public engine::Component {
public:
    enum class Direction { Down, Up };

    Delegate<> onReposition;

    int Columns() const { return columns_; }
    void SetColumns(int columns) { columns_ = columns; }
    engine::Vec2 Spacing() const { return spacing_; }
    void SetSpacing(engine::Vec2 spacing) { spacing_ = spacing; }
    engine::Vec2 MinCellSize() const { return minCell_; }
    void SetMinCellSize(engine::Vec2 size) { minCell_ = size; }
    Direction GetDirection() const { return direction_; }
    void SetDirection(Direction d) { direction_ = d; }
    engine::Vec2 Pivot() const { return pivot_; }
    void SetPivot(engine::Vec2 pivot) { pivot_ = pivot; }
    engine::Vec2 CellAlignment() const { return cellAlignment_; }
    void SetCellAlignment(engine::Vec2 a) { cellAlignment_ = a; }

    void Reposition();
    void SetRepositionNow() { pending_ = true; }
    engine::Vec2 Size() const { return size_; }

protected:
    void OnEnable() override { Reposition(); }
    void LateUpdate() override;

private:
    int columns_ = 1;
    engine::Vec2 spacing_{0, 0};
    engine::Vec2 minCell_{0, 0};
    Direction direction_ = Direction::Down;
    engine::Vec2 pivot_{0.5f, 1};
    engine::Vec2 cellAlignment_{0.5f, 1};
    bool pending_ = false;
    engine::Vec2 size_;
};

}  // namespace ui
