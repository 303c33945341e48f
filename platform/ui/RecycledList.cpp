/*
 * Shows a long list through a small ring of row objects, moving and binding a row only when its
 * item changes. While enabled, the list hooks into its scroll view: it supplies the bounds of all
 * the items and gets each scroll back as a call to UpdateRows. UpdateRows makes missing rows,
 * finds the first visible item and gives each row the item that falls to it. Changes to the count,
 * item size or view set dirty_, which makes the next pass place and bind all rows that have an
 * item.
 */
#include "platform/ui/RecycledList.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Widget.h"

namespace ui {

using engine::GameObject;
using engine::Rect;
using engine::Vec2;

void RecycledList::Awake() {
    // A view set before Awake is kept, even a null one; otherwise the parent's scroll view is
    // used.
    if (!viewSet_) {
        if (GameObject* parent = GetGameObject().Parent())
            view_ = engine::Ref<ScrollView>(parent->GetComponent<ScrollView>());
    }
}

ScrollView* RecycledList::GetScrollView() const {
    return view_.Get();
}

void RecycledList::SetScrollView(ScrollView* view) {
    Unsubscribe();
    view_ = engine::Ref<ScrollView>(view);
    viewSet_ = true;
    // An inactive list is hooked up later by OnEnable.
    if (IsActiveAndEnabled()) Subscribe();
    dirty_ = true;
}

void RecycledList::OnEnable() {
    Subscribe();
    dirty_ = true;
}

void RecycledList::OnDisable() {
    Unsubscribe();
}

void RecycledList::Subscribe() {
    ScrollView* view = view_.Get();
    // Returning when already subscribed to this view prevents a second onScroll handler, whose id
    // would overwrite the first and leave it impossible to remove.
    if (!view || subscribed_.Get() == view) return;
    Unsubscribe();
    // The callbacks hold a reference that is checked on each call rather than a bare this, so they
    // do nothing once the list is gone.
    engine::Ref<RecycledList> self(this);
    view->SetBoundsProvider([self] {
        auto* l = self.Get();
        return l ? l->ItemBounds() : Rect{};
    });
    subscription_ = view->onScroll.Add([self](Vec2) {
        if (auto* l = self.Get()) l->UpdateRows();
    });
    subscribed_ = view_;
}

void RecycledList::Unsubscribe() {
    if (ScrollView* view = subscribed_.Get()) {
        view->onScroll.Remove(subscription_);
        view->SetBoundsProvider(nullptr);
    }
    subscribed_.Reset();
    subscription_ = 0;
}

void RecycledList::SetItemSize(float size) {
    // The size is a divisor in FirstVisibleIndex and EnsureRows, so zero and negative values are
    // ignored.
    if (size <= 0 || size == itemSize_) return;
    itemSize_ = size;
    dirty_ = true;
    UpdateRows();
}

void RecycledList::SetItemCount(int count) {
    count_ = std::max(0, count);
    // Set before the content moves, because SetContentPosition may already update the rows and
    // they must then be bound for the new count.
    dirty_ = true;
    if (ScrollView* view = view_.Get()) {
        const Vec2 now = view->ContentPosition();
        const Vec2 clamped = view->ClampToBounds(now);
        if (clamped.x != now.x || clamped.y != now.y) {
            // Momentum or a spring still running would carry the content away from the corrected
            // position.
            view->StopMovement();
            view->SetContentPosition(clamped);  // also updates the rows
        }
    }
    UpdateRows();
}

void RecycledList::SetEndSpace(float space) {
    endSpace_ = std::max(0.f, space);
    // Going through SetItemCount pulls the content back if the bounds shrank; it also binds the
    // rows again.
    SetItemCount(count_);
}

void RecycledList::Refresh() {
    dirty_ = true;
    UpdateRows();
}

bool RecycledList::IsVertical() const {
    const ScrollView* view = view_.Get();
    return !view || view->GetDirection() != ScrollView::Direction::Horizontal;
}

Rect RecycledList::ContentRect() const {
    return Widget::FrameOf(GetGameObject()).rect;
}

Rect RecycledList::ItemBounds() const {
    const Rect c = ContentRect();
    // Ten items of 100 with an end space of 50 give 1050, measured down from the content's top
    // edge. An empty list has length 0, whatever the end space.
    const float length = count_ > 0 ? itemSize_ * float(count_) + endSpace_ : 0.f;
    if (IsVertical()) return {c.x, c.y + c.h - length, c.w, length};
    return {c.x, c.y, length, c.h};
}

Rect RecycledList::ViewInContent() const {
    const ScrollView* view = view_.Get();
    if (!view) return ContentRect();
    // The view's own local space stands in for the canvas here, so the child frame converts
    // directly between view and content units.
    Widget::Frame v;
    v.rect = view->LocalRect();
    const Widget::Frame f = Widget::ChildFrame(v, GetGameObject());
    const Vec2 a = f.FromCanvas({v.rect.x, v.rect.y});
    const Vec2 b = f.FromCanvas({v.rect.x + v.rect.w, v.rect.y + v.rect.h});
    // Minimum and absolute value keep the rect's size positive even if the mapping flips an axis.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

int RecycledList::FirstVisibleIndex() const {
    if (count_ <= 0) return 0;
    const Rect c = ContentRect(), v = ViewInContent();
    const float d = IsVertical() ? (c.y + c.h) - (v.y + v.h) : v.x - c.x;
    // Scrolled 250 past the start with items of 100, floor(2.5) gives item 2. Pulling beyond the
    // start makes the distance negative, which the clamp turns into item 0.
    const int first = static_cast<int>(std::floor(d / itemSize_));
    return std::clamp(first, 0, count_ - 1);
}

void RecycledList::EnsureRows() {
    GameObject& content = GetGameObject();
    if (!rowsMade_) {
        // The children are taken as rows only once, so nothing is collected until there are items
        // to show.
        if (count_ <= 0) return;
        rowsMade_ = true;
        for (GameObject* child : content.Children())
            rows_.push_back({engine::Ref<GameObject>(child), -1, false});
    }
    int wanted = wantedRows_;
    if (wanted <= 0) {
        const Rect v = ViewInContent();
        const float length = IsVertical() ? v.h : v.w;
        // A view of 450 with items of 100 needs 5 rows, plus 2 to spare, so 7. The small
        // subtraction keeps rounding noise, such as 5.0001, from adding a row.
        wanted = static_cast<int>(std::ceil(length / itemSize_ - 0.001f)) + 2;
    }
    while (factory_ && static_cast<int>(rows_.size()) < wanted) {
        GameObject& row = factory_(content);
        rows_.push_back({engine::Ref<GameObject>(&row), -1, false});
        // The row for an item depends on the row count, so one more row changes the assignment of
        // the others too.
        dirty_ = true;
    }
    // Rows destroyed by someone else leave the list.
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [](const Slot& s) { return !s.row; }),
                rows_.end());
}

void RecycledList::Place(GameObject& row, int index) const {
    const Rect c = ContentRect();
    const float along = itemSize_ * (float(index) + 0.5f);
    const Vec2 at = IsVertical() ? Vec2{c.x + c.w / 2, c.y + c.h - along} : Vec2{c.x + along, c.y + c.h / 2};
    Widget::PlaceInParent(row, at);
}

void RecycledList::UpdateRows() {
    EnsureRows();
    const int r = static_cast<int>(rows_.size());
    if (r == 0) return;
    // Near the end the window stops early so that all rows stay in use: with 20 items and 7 rows,
    // first is at most 13. With fewer items than rows it is 0.
    const int first = std::clamp(FirstVisibleIndex(), 0, std::max(0, count_ - r));
    const bool all = dirty_;
    // Cleared before binding, so a flag set by a bind callback survives for the next pass.
    dirty_ = false;
    for (int s = 0; s < r; ++s) {
        Slot& slot = rows_[static_cast<size_t>(s)];
        GameObject* row = slot.row.Get();
        if (!row) continue;
        // Finds the one item in first..first+r-1 whose remainder by r is s. With first 5 and 4
        // rows, slot 0 gets 8 and slots 1 to 3 get 5 to 7. Adding r is needed because % is
        // negative for a negative left side.
        const int i = first + (((s - first) % r) + r) % r;
        if (i >= count_) {
            if (row->ActiveSelf()) row->SetActive(false);
            slot.hiddenByList = true;
            slot.index = -1;
            continue;
        }
        if (slot.index == i && !all) continue;
        // Only rows the list itself hid are shown again, so a row that bind has hidden stays
        // hidden.
        if (slot.hiddenByList) {
            row->SetActive(true);
            slot.hiddenByList = false;
        }
        // Stored before the callback, so IndexOfRow and RowOfIndex already give the new item
        // inside bind.
        slot.index = i;
        Place(*row, i);
        ++binds_;
        if (bind_) bind_(*row, i);
    }
}

// Catches changes that raise no scroll event, such as a resized view; rows whose item stayed are
// skipped.
void RecycledList::LateUpdate() {
    UpdateRows();
}

float RecycledList::PositionOfIndex(int index) const {
    const ScrollView* view = view_.Get();
    if (!view) return 0;
    index = std::clamp(index, 0, std::max(0, count_ - 1));
    Widget::Frame v;
    v.rect = view->LocalRect();
    const Widget::Frame f = Widget::ChildFrame(v, GetGameObject());
    const Rect c = ContentRect();
    Vec2 pos = view->ContentPosition();
    if (IsVertical()) {
        const float itemTop = f.ToCanvas(Vec2{0, c.y + c.h - itemSize_ * float(index)}).y;
        // The content shifts by the gap between the view's top and the item's top: an item 300
        // below the top adds 300 to y, before clamping to the bounds.
        pos.y += (v.rect.y + v.rect.h) - itemTop;
        return view->ClampToBounds(pos).y;
    }
    const float itemLeft = f.ToCanvas(Vec2{c.x + itemSize_ * float(index), 0}).x;
    pos.x += v.rect.x - itemLeft;
    return view->ClampToBounds(pos).x;
}

void RecycledList::JumpToIndex(int index) {
    ScrollView* view = view_.Get();
    if (!view) return;
    // Starting from the current position leaves the cross axis unchanged.
    Vec2 pos = view->ContentPosition();
    (IsVertical() ? pos.y : pos.x) = PositionOfIndex(index);
    view->StopMovement();
    view->SetContentPosition(pos);
    UpdateRows();
}

void RecycledList::SpringToIndex(int index, float strength) {
    ScrollView* view = view_.Get();
    if (!view) return;
    Vec2 pos = view->ContentPosition();
    (IsVertical() ? pos.y : pos.x) = PositionOfIndex(index);
    view->SpringTo(pos, strength);
}

GameObject* RecycledList::Row(int slot) const {
    if (slot < 0 || slot >= RowCount()) return nullptr;
    return rows_[static_cast<size_t>(slot)].row.Get();
}

int RecycledList::IndexOfRow(const GameObject& row) const {
    for (const Slot& s : rows_)
        if (s.row.Get() == &row) return s.index;
    return -1;
}

// Hidden rows carry index -1, so negative requests are refused rather than matched to one of them.
GameObject* RecycledList::RowOfIndex(int index) const {
    for (const Slot& s : rows_)
        if (s.index == index && index >= 0) return s.row.Get();
    return nullptr;
}

}  // namespace ui
