/*
 * Measures the active children, derives column widths and row heights from them, and then places
 * each child in its cell. Measuring must be finished first, because one wide or tall child moves
 * the cells after it. LateUpdate does this only when a layout was asked for.
 */
#include "platform/ui/TableLayout.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Widget.h"

namespace ui {

void TableLayout::LateUpdate() {
    if (pending_) Reposition();
}

void TableLayout::Reposition() {
    // Cleared first, so a request made by an onReposition handler stays pending for a later
    // LateUpdate.
    pending_ = false;
    struct Item {
        engine::GameObject* object;
        engine::Rect bounds;
    };
    std::vector<Item> items;
    for (engine::GameObject* child : GetGameObject().Children())
        if (child->ActiveSelf()) items.push_back({child, Widget::BoundsInParent(*child)});
    const int n = static_cast<int>(items.size());
    // There are no more columns than children, so unused ones add no width, and at least one, so i
    // % cols is valid. With 7 children in 3 columns, rows is (7 + 2) / 3 = 3.
    const int cols = columns_ > 0 ? std::min(columns_, std::max(n, 1)) : std::max(n, 1);
    const int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    std::vector<float> widths(static_cast<size_t>(cols), minCell_.x),
        heights(static_cast<size_t>(rows), minCell_.y);
    for (int i = 0; i < n; ++i) {
        auto& w = widths[static_cast<size_t>(i % cols)];
        auto& h = heights[static_cast<size_t>(i / cols)];
        w = std::max(w, items[static_cast<size_t>(i)].bounds.w);
        h = std::max(h, items[static_cast<size_t>(i)].bounds.h);
    }
    float totalW = 0, totalH = 0;
    for (float w : widths) totalW += w;
    for (float h : heights) totalH += h;
    if (cols > 1) totalW += spacing_.x * float(cols - 1);
    if (rows > 1) totalH += spacing_.y * float(rows - 1);
    size_ = {totalW, totalH};
    // The table's top-left corner (bottom-left when it grows up), from its pivot at the origin.
    const float left = -pivot_.x * totalW;
    // Y grows upwards: with pivot y 1 and a height of 200, top is 0 and bottom is -200.
    const float top = (1 - pivot_.y) * totalH;
    const float bottom = -pivot_.y * totalH;
    std::vector<float> colX(static_cast<size_t>(cols)), rowOffset(static_cast<size_t>(rows));
    float x = left;
    for (int c = 0; c < cols; ++c) {
        colX[static_cast<size_t>(c)] = x;
        x += widths[static_cast<size_t>(c)] + spacing_.x;
    }
    float y = 0;
    for (int r = 0; r < rows; ++r) {
        rowOffset[static_cast<size_t>(r)] = y;
        y += heights[static_cast<size_t>(r)] + spacing_.y;
    }
    for (int i = 0; i < n; ++i) {
        const Item& it = items[static_cast<size_t>(i)];
        const int c = i % cols, r = i / cols;
        const float cw = widths[static_cast<size_t>(c)], ch = heights[static_cast<size_t>(r)];
        // The cell, lower-left corner and size.
        const float cellX = colX[static_cast<size_t>(c)];
        const float cellY = direction_ == Direction::Down ? top - rowOffset[static_cast<size_t>(r)] - ch
                                                          : bottom + rowOffset[static_cast<size_t>(r)];
        // The child's bounds placed at the alignment point of the cell.
        const float bx = cellX + (cw - it.bounds.w) * cellAlignment_.x;
        // A child 60 tall in a cell 100 tall with alignment 1 is raised by 40 and touches the
        // cell's top.
        const float by = cellY + (ch - it.bounds.h) * cellAlignment_.y;
        Widget::PlaceInParent(*it.object, {bx - it.bounds.x, by - it.bounds.y});
    }
    onReposition.Invoke();
}

}  // namespace ui
