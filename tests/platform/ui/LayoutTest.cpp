#include <vector>

#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableLayout.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using engine::Vec2;

class LayoutTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas();
        holder = &engine::GameObject::Create("Holder", &canvas->GetGameObject());
    }
    ui::Image& Child(Vec2 size) { return Make<ui::Image>(*holder, "Item", {999, 999}, size); }
    // A widget's rect centre relative to the holder's origin (the canvas centre).
    static Vec2 Centre(const ui::Widget& w) { return w.CanvasRect().Center(); }

    ui::Canvas* canvas = nullptr;
    engine::GameObject* holder = nullptr;
};

void ExpectAt(const ui::Widget& w, Vec2 expected, const char* what) {
    const Vec2 c = w.CanvasRect().Center();
    EXPECT_NEAR(c.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(c.y, expected.y, 0.01f) << what;
}

TEST_F(LayoutTest, GridFillsRowsOfCellsCentredOnItsOrigin) {
    std::vector<ui::Image*> items;
    for (int i = 0; i < 5; ++i) items.push_back(&Child({50, 50}));
    items[4]->SetPivot({0, 0});  // centred on its cell whatever its pivot
    auto& hidden = Child({50, 50});
    hidden.GetGameObject().SetActive(false);
    auto& grid = holder->AddComponent<ui::GridLayout>();  // lays out when enabled
    grid.SetCellSize(100, 80);
    grid.SetMaxPerLine(3);
    grid.Reposition();
    // Three columns, two rows: a 300 x 160 block centred on the origin.
    ExpectAt(*items[0], {-100, 40}, "0");
    ExpectAt(*items[1], {0, 40}, "1");
    ExpectAt(*items[2], {100, 40}, "2");
    ExpectAt(*items[3], {-100, -40}, "3");
    ExpectAt(*items[4], {0, -40}, "4");

    grid.SetArrangement(ui::GridLayout::Arrangement::Vertical);  // columns of three
    grid.SetPivot({0, 1});                                       // the block hangs from its top-left corner
    grid.SetRepositionNow();
    RunFrames(1);
    ExpectAt(*items[0], {50, -40}, "0 vertical");
    ExpectAt(*items[2], {50, -200}, "2 vertical");
    ExpectAt(*items[3], {150, -40}, "3 vertical");

    // One child alone sits in the middle (a message box with a single button).
    for (int i = 1; i < 5; ++i) items[static_cast<size_t>(i)]->GetGameObject().SetActive(false);
    grid.SetPivot({0.5f, 0.5f});
    grid.SetMaxPerLine(0);
    grid.SetArrangement(ui::GridLayout::Arrangement::Horizontal);
    grid.Reposition();
    ExpectAt(*items[0], {0, 0}, "alone");
}

TEST_F(LayoutTest, TableSizesColumnsAndRowsByTheirLargestCell) {
    auto& a = Child({100, 50});
    auto& b = Child({200, 80});
    auto& c = Child({150, 60});
    auto& table = holder->AddComponent<ui::TableLayout>();
    table.SetSpacing({20, 10});
    table.Reposition();
    // One column hanging from its top centre.
    ExpectAt(a, {0, -25}, "a");
    ExpectAt(b, {0, -100}, "b");
    ExpectAt(c, {0, -180}, "c");
    EXPECT_EQ(table.Size(), Vec2(200, 210));

    table.SetColumns(2);
    table.SetPivot({0, 1});
    table.SetCellAlignment({0, 1});
    table.Reposition();
    // Columns 150 and 200 wide, rows 80 and 60 tall; cells aligned top-left.
    ExpectAt(a, {50, -25}, "a in 2 columns");
    ExpectAt(b, {170 + 100, -40}, "b in 2 columns");
    ExpectAt(c, {75, -90 - 30}, "c in 2 columns");
    EXPECT_EQ(table.Size(), Vec2(370, 150));

    // A plain object's size is its children's; growing a row's content moves the rows below.
    table.SetColumns(1);
    auto& group = engine::GameObject::Create("Group", holder);
    auto& inner = Make<ui::Image>(group, "Inner", {0, 0}, {300, 40});
    table.Reposition();
    EXPECT_NEAR(inner.CanvasRect().y + inner.CanvasRect().h, -(50 + 80 + 60 + 30), 0.01f);
    EXPECT_EQ(table.Size(), Vec2(300, 260));
}

}  // namespace
