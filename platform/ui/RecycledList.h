#pragma once
// Wrapped recycled rows: a list of many data items shown through a few row objects. It goes on the
// content object of a scroll view (its parent). The rows are the content's children at the moment the
// list first has items to show (objects parented under the content later, an ad row or a spacer, are
// not rows), plus rows made by the row factory until there are enough to fill the view and two more.
//
// Item i stands at a fixed place of the content: its centre (ItemSize() * (i + 0.5)) below the content
// rect's top edge (vertical lists), or right of its left edge (horizontal lists, by the scroll view's
// direction), centred across. With R rows, item i is shown by row i mod R; as the content moves only the
// rows whose item changes move and are bound again: bind(row, i) is called each time a row object starts
// to show a new item index, never for a row whose item stayed. Rows beyond the last item are hidden by
// the list (and shown again when an item comes to them); bind may hide or show a row itself (an ad slot).
//
// The scroll view's bounds are those of all the items and the end space after them (room for a spacer,
// or to scroll the last item clear of a bar drawn over the view's end), so drags, momentum, elasticity and springs work
// on the whole list. JumpToIndex and SpringToIndex bring an item to the start of the view (clamped to the
// bounds, so the last items stop at the end).
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Delegate.h"

namespace ui {

class ScrollView;

class RecycledList : public engine::Component {
public:
    using Bind = std::function<void(engine::GameObject& row, int index)>;
    // Makes one more row under the content.
    using RowFactory = std::function<engine::GameObject&(engine::GameObject& content)>;

    void SetBind(Bind bind) { bind_ = std::move(bind); }
    void SetRowFactory(RowFactory factory) { factory_ = std::move(factory); }
    // Rows to keep; 0 (default): enough to fill the view, plus two.
    void SetRowCount(int rows) { wantedRows_ = rows; }

    float ItemSize() const { return itemSize_; }
    void SetItemSize(float size);
    int ItemCount() const { return count_; }
    // Changes the number of items: rows are bound again and the content kept within the new bounds.
    void SetItemCount(int count);
    float EndSpace() const { return endSpace_; }
    void SetEndSpace(float space);

    ScrollView* GetScrollView() const;
    void SetScrollView(ScrollView* view);

    // Binds every shown row again (the data changed).
    void Refresh();
    // Places the rows for the content's current position now (the list also does it whenever the
    // scroll view moves the content, and every LateUpdate).
    void UpdateRows();

    // The first item the view shows (partly or fully).
    int FirstVisibleIndex() const;
    // The content position that brings an item to the start of the view (within the bounds).
    float PositionOfIndex(int index) const;
    void JumpToIndex(int index);
    void SpringToIndex(int index, float strength = 8);

    int RowCount() const { return static_cast<int>(rows_.size()); }
    engine::GameObject* Row(int slot) const;
    // The item a row shows, or -1 (hidden, or not one of the list's rows).
    int IndexOfRow(const engine::GameObject& row) const;
    // The row showing an item, or null when it is not shown.
    engine::GameObject* RowOfIndex(int index) const;
    // Bind calls so far.
    long BindCount() const { return binds_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    bool IsVertical() const;
    void EnsureRows();
    void Place(engine::GameObject& row, int index) const;
    void Subscribe();
    void Unsubscribe();
    // The content's own rect, the items' bounds in it, and the viewport's rect in it.
    engine::Rect ContentRect() const;
    engine::Rect ItemBounds() const;
    engine::Rect ViewInContent() const;

    Bind bind_;
    RowFactory factory_;
    int wantedRows_ = 0;
    float itemSize_ = 100;
    int count_ = 0;
    float endSpace_ = 0;
    engine::Ref<ScrollView> view_;
    bool viewSet_ = false;
    engine::Ref<ScrollView> subscribed_;
    Delegate<engine::Vec2>::Id subscription_ = 0;

    struct Slot {
        engine::Ref<engine::GameObject> row;
        int index = -1;
        bool hiddenByList = false;
    };
    std::vector<Slot> rows_;
    bool rowsMade_ = false;
    bool dirty_ = true;
    long binds_ = 0;
};

}  // namespace ui
