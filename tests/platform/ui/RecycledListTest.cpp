#include <cmath>
#include <map>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RecycledList.h"
#include "platform/ui/ScrollView.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;

// 500 rows of 100 units in a 800 x 1000 view on a 540 x 960 screen (2 units a pixel). Each row object has a
// label that its bind sets to "Item <index>".
class RecycledListTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto& canvas = MakeCanvas();
        view = &Make<ui::ScrollView>(canvas, "View", {}, {800, 1000});
        auto& content = Make<ui::Panel>(*view, "Content", {}, {0, 0});
        content.SetAnchor({0.5f, 1});
        content.SetPivot({0.5f, 1});
        content.SetAnchoredPosition({0, 0});
        list = &content.GetGameObject().AddComponent<ui::RecycledList>();
        list->SetItemSize(100);
        list->SetRowFactory([this](GameObject& parent) -> GameObject& {
            auto& row = Make<ui::Panel>(parent, "Row", {}, {800, 100});
            Make<ui::Label>(row, "Text", {}, {800, 100});
            return row.GetGameObject();
        });
        list->SetBind([this](GameObject& row, int index) {
            row.GetComponentInChildren<ui::Label>()->SetText("Item " + std::to_string(index));
            ++bound[index];
        });
        list->SetItemCount(500);
    }

    float Y() const { return view->ContentPosition().y; }
    static std::string TextOf(const GameObject& row) {
        return row.GetComponentInChildren<ui::Label>()->Text();
    }

    // Every item that shows in the view has a row, showing its text, at its place: item i's top at the view's
    // top minus i * 100 plus the scroll position.
    void ExpectVisibleRowsRight() {
        const engine::Rect v = view->CanvasRect();
        const float viewTop = v.y + v.h;
        const int first = static_cast<int>(std::floor(Y() / 100));
        const int last =
            std::min(list->ItemCount() - 1, static_cast<int>(std::floor((Y() + v.h - 0.01f) / 100)));
        ASSERT_GE(first, 0);
        for (int i = first; i <= last; ++i) {
            GameObject* row = list->RowOfIndex(i);
            ASSERT_NE(row, nullptr) << "item " << i << " at " << Y();
            EXPECT_TRUE(row->ActiveInHierarchy());
            EXPECT_EQ(TextOf(*row), "Item " + std::to_string(i));
            const engine::Rect r = row->GetComponent<ui::Panel>()->CanvasRect();
            EXPECT_NEAR(r.y + r.h, viewTop - 100.f * float(i) + Y(), 0.01f) << "item " << i;
        }
    }

    ui::ScrollView* view = nullptr;
    ui::RecycledList* list = nullptr;
    std::map<int, int> bound;  // bind calls per index
    const Vec2 centre{270, 480};
};

TEST_F(RecycledListTest, AFewRowsShowTheFirstItems) {
    EXPECT_EQ(list->RowCount(), 12) << "ten rows fill the view, plus two";
    EXPECT_EQ(list->GetGameObject().Children().size(), 12u);
    ExpectVisibleRowsRight();
    EXPECT_EQ(bound.size(), 12u);
    EXPECT_EQ(bound.rbegin()->first, 11);
    // The content's bounds are all 500 items.
    EXPECT_NEAR(view->ContentBounds().h, 50000, 0.01f);
}

TEST_F(RecycledListTest, RowsFollowADragAndOnlyRowsThatChangeAreBound) {
    const long before = list->BindCount();
    view->ScrollBy({0, 100});  // exactly one row up: the top row goes round to the bottom
    EXPECT_EQ(list->BindCount() - before, 1);
    EXPECT_EQ(bound[12], 1);
    ExpectVisibleRowsRight();

    // A long drag and its momentum: 350 pixels (700 units) quickly, then let go.
    Drag(centre - Vec2{0, 200}, centre - Vec2{0, 180}, 1);
    for (int i = 1; i <= 7; ++i) MoveTo(centre + Vec2{0, -180 + 50.f * i});
    ExpectVisibleRowsRight();
    Release(centre + Vec2{0, 170});
    RunUntil([this] { return view->Velocity().y == 0; }, 1000);
    EXPECT_GT(Y(), 1500);
    ExpectVisibleRowsRight();
    EXPECT_EQ(list->RowCount(), 12) << "no row is ever made for scrolling";
    // Each item was bound when it came into the view, once per visit, not every frame.
    for (auto& [index, count] : bound) EXPECT_LE(count, 2) << "item " << index;
}

TEST_F(RecycledListTest, SpringAndJumpToAnIndex) {
    list->SpringToIndex(250);
    EXPECT_TRUE(view->IsSpringing());
    RunUntil([this] { return !view->IsSpringing(); }, 1000);
    EXPECT_EQ(Y(), 25000);
    EXPECT_EQ(list->FirstVisibleIndex(), 250);
    ExpectVisibleRowsRight();
    EXPECT_LT(bound.size(), 250u) << "rows skipped over in a frame are never bound";

    list->SpringToIndex(499);  // the last items stop at the end of the view
    RunUntil([this] { return !view->IsSpringing(); }, 1000);
    EXPECT_EQ(Y(), 49000);
    ExpectVisibleRowsRight();
    EXPECT_EQ(TextOf(*list->RowOfIndex(499)), "Item 499");

    list->JumpToIndex(100);
    EXPECT_EQ(Y(), 10000);
    ExpectVisibleRowsRight();
}

TEST_F(RecycledListTest, ItemCountChangesRebindAndHideSpareRows) {
    list->JumpToIndex(300);
    list->SetItemCount(5);
    EXPECT_EQ(Y(), 0) << "the content is brought back within the shorter list";
    int shown = 0;
    for (int s = 0; s < list->RowCount(); ++s)
        if (list->Row(s)->ActiveSelf()) ++shown;
    EXPECT_EQ(shown, 5);
    ExpectVisibleRowsRight();

    bound.clear();
    list->SetItemCount(40);
    EXPECT_EQ(bound.size(), 12u) << "rows are bound again for the new data";
    ExpectVisibleRowsRight();
    list->Refresh();
    EXPECT_EQ(bound[0], 2);
}

}  // namespace
