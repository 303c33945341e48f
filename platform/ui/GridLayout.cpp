/*
 * Computes the whole grid from the item count, then moves each item so that the centre of its
 * bounds meets the centre of its cell. Several property changes followed by one deferred request
 * cost a single layout.
 */
#include "platform/ui/GridLayout.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Widget.h"

namespace ui {

void GridLayout::SetCellSize(float width, float height) {
    cellWidth_ = width;
    cellHeight_ = height;
}

void GridLayout::LateUpdate() {
    if (pending_) Reposition();
}

void GridLayout::Reposition() {
    // Cleared first, so a request made by an onReposition handler stays for the next LateUpdate.
    pending_ = false;
    std::vector<engine::GameObject*> items;
    for (engine::GameObject* child : GetGameObject().Children())
        if (child->ActiveSelf() || !hideInactive_) items.push_back(child);
    const int n = static_cast<int>(items.size());
    const int perLine = maxPerLine_ > 0 ? maxPerLine_ : std::max(n, 1);
    // Rounds up: 5 items at 2 per line give 3 lines. Horizontally, with cells of 200, the block is
    // 400 by 600 and a centred pivot puts its top-left corner at (-200, 300).
    const int lines = n == 0 ? 0 : (n + perLine - 1) / perLine;
    const int inLine = std::min(n, perLine);
    const int cols = arrangement_ == Arrangement::Horizontal ? inLine : lines;
    const int rows = arrangement_ == Arrangement::Horizontal ? lines : inLine;
    const float blockW = float(cols) * cellWidth_, blockH = float(rows) * cellHeight_;
    // Top-left corner of the block, from its pivot at the origin.
    const float left = -pivot_.x * blockW, top = (1 - pivot_.y) * blockH;
    for (int i = 0; i < n; ++i) {
        const int line = i / perLine, place = i % perLine;
        const int col = arrangement_ == Arrangement::Horizontal ? place : line;
        const int row = arrangement_ == Arrangement::Horizontal ? line : place;
        engine::GameObject& item = *items[static_cast<size_t>(i)];
        const engine::Vec2 centre = Widget::BoundsInParent(item).Center();
        Widget::PlaceInParent(item, {left + (float(col) + 0.5f) * cellWidth_ - centre.x,
                                     top - (float(row) + 0.5f) * cellHeight_ - centre.y});
    }
    onReposition.Invoke();
}

}  // namespace ui
