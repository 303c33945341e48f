/*
 * Checks which drawables a frame shows and in what order. Most tests place objects in the world,
 * render a frame into a NullRenderer that records draw commands instead of painting, and compare
 * the recorded list with the expected one. Each object gets a colour whose red channel is its id,
 * so the list reads as a sequence of numbers. The last test repeats the ordering rules on real
 * pixels, where being drawn later means being on top.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/CustomRenderer.h"
#include "platform/engine/DigitNumberRenderer.h"
#include "platform/engine/Drawable.h"
#include "platform/engine/ShapeRenderer.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextRenderer.h"
#include "platform/engine/render/NullRenderer.h"
#include "platform/engine/render/RenderPipeline.h"
#include "tests/platform/engine/SceneRenderFixture.h"

namespace {

using namespace engine;
using namespace scenetest;

// The position is the square's centre: a side of 60 at x = 100 covers 70 to 130. Squares with the
// same layer and order are drawn in the order of these calls.
ShapeRenderer& Square(const std::string& name, float x, float y, float side, Color color) {
    auto& o = GameObject::Create(name);
    o.SetPosition({x, y, 0});
    auto& s = o.AddComponent<ShapeRenderer>();
    s.SetSize({side, side});
    s.SetColor(color);
    return s;
}

// The draw list of one frame through the recording back end.
class DrawOrderTest : public testsupport::WorldFixture {
protected:
    // The override has to call the base SetUp itself, as the test framework runs only the most
    // derived one.
    void SetUp() override {
        WorldFixture::SetUp();
        recorder = std::make_shared<NullRenderer>(200, 200);
        RenderPipeline::SetRenderer(recorder);
        auto& o = GameObject::Create("camera");
        o.SetPosition({100, 100, -10});
        camera = &o.AddComponent<Camera>();
        // The orthographic size is half the view's height, so with a 200 x 200 target and the
        // camera at (100, 100) the view covers world 0 to 200 on both axes, one unit per pixel.
        camera->SetOrthographicSize(100);
        // Without a clear, the recorded commands come from the drawables and not from a
        // background.
        camera->SetClearFlags(CameraClearFlags::Nothing);
    }
    // Colours' red channel as an id: what was drawn, in order.
    std::vector<int> Drawn() {
        // Renders a new frame on every call, and the recorder then holds that frame's commands
        // only, so a test can change the scene and call this again.
        RenderPipeline::RenderFrame();
        std::vector<int> ids;
        for (const DrawCommand& c : recorder->Commands())
            if (c.kind == DrawKind::Rect || c.kind == DrawKind::Text || c.kind == DrawKind::Texture)
                ids.push_back(int(std::lround(c.color.r * 100)));
        return ids;
    }
    // Ids have to stay within 0 to 100 to fit a colour channel. Dividing by 100 is inexact in
    // float, which is why Drawn rounds instead of truncating.
    static Color Id(int id) { return Color(float(id) / 100, 0, 0); }

    std::shared_ptr<NullRenderer> recorder;
    Camera* camera = nullptr;
};

TEST_F(DrawOrderTest, SortedByLayerThenOrderThenCreation) {
    struct Item {
        int id, layer, order;
    };
    // The layer decides first, so 5 comes before all others despite its order of 100, and 4 last
    // despite -100. Within layer 0, the pairs 1, 6 and 2, 7 tie on order and keep creation order.
    const Item items[] = {{1, 0, 0}, {2, 0, 5}, {3, 0, -5}, {4, 1, -100}, {5, -1, 100}, {6, 0, 0}, {7, 0, 5}};
    for (const Item& i : items) {
        auto& s = Square("s" + std::to_string(i.id), 100, 100, 10, Id(i.id));
        s.SetSortingLayer(i.layer);
        s.SetSortingOrder(i.order);
    }
    EXPECT_EQ(Drawn(), (std::vector<int>{5, 3, 1, 6, 2, 7, 4}));

    // Raising an order moves it up at the next frame.
    for (auto* d : Drawable::All())
        if (d->GetGameObject().Name() == "s1") d->SetSortingOrder(6);
    EXPECT_EQ(Drawn(), (std::vector<int>{5, 3, 6, 2, 7, 1, 4}));
}

TEST_F(DrawOrderTest, OnlyActiveEnabledAndLiveOnesAreDrawn) {
    auto& a = Square("a", 100, 100, 10, Id(1));
    auto& b = Square("b", 100, 100, 10, Id(2));
    auto& c = Square("c", 100, 100, 10, Id(3));
    auto& parent = GameObject::Create("parent");
    auto& child = GameObject::Create("child", &parent);
    child.SetPosition({100, 100, 0});
    child.AddComponent<ShapeRenderer>().SetColor(Id(4));
    EXPECT_EQ(Drawn(), (std::vector<int>{1, 2, 3, 4}));
    // Four different reasons not to be drawn: a disabled component, an inactive object, an
    // inactive parent, and a pending destruction. Only the first is undone below, so only 1
    // returns.
    a.SetEnabled(false);
    b.GetGameObject().SetActive(false);
    parent.SetActive(false);
    GameObject::Destroy(c.GetGameObject());
    EXPECT_EQ(Drawn(), (std::vector<int>{})) << "destroyed at the end of the frame, but not drawn meanwhile";
    a.SetEnabled(true);
    EXPECT_EQ(Drawn(), (std::vector<int>{1}));
}

TEST_F(DrawOrderTest, EveryKindOfRendererDrawsInTheOneOrder) {
    auto& text = GameObject::Create("text").AddComponent<TextRenderer>("hello");
    text.SetColor(Id(1));
    text.SetSortingOrder(3);
    auto& sprite = GameObject::Create("sprite").AddComponent<SpriteRenderer>(
        Sprite::Create(Texture::FromImage(Image(4, 4, Rgba8{255, 255, 255, 255}))));
    sprite.SetColor(Id(2));
    sprite.SetSortingOrder(1);
    auto& shape = Square("shape", 0, 0, 10, Id(3));
    shape.SetSortingOrder(2);
    auto& custom = GameObject::Create("custom").AddComponent<CustomRenderer>();
    // The custom renderer keeps the default order 0 and so comes before the sprite at 1, the shape
    // at 2 and the text at 3, though it was created last.
    custom.SetColor(Id(4));
    // The callback issues its own commands, so the tint reaches the recorder only because it
    // passes the colour on.
    custom.SetDraw([](Renderer& r, const Camera&, const CustomRenderer& self) {
        r.FillRect({0, 0, 1, 1}, self.GetColor());
    });
    EXPECT_EQ(Drawn(), (std::vector<int>{4, 2, 3, 1}));
    // The text went through with the camera's view (y up) and the tint as its colour.
    const DrawCommand* t = recorder->FindText("hello");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->transform.YUp());
    EXPECT_EQ(t->style->color, Id(1));
}

TEST_F(DrawOrderTest, BlendModeIsSetPerDrawable) {
    auto& glow = Square("glow", 100, 100, 10, Id(1));
    glow.SetBlendMode(BlendMode::Additive);
    Square("plain", 100, 100, 10, Id(2));
    RenderPipeline::RenderFrame();
    std::vector<BlendMode> modes;
    for (const DrawCommand& c : recorder->Commands())
        if (c.kind == DrawKind::Rect) modes.push_back(c.blend);
    // Both have the same order, so glow is drawn first; the second entry shows that its additive
    // mode does not carry over to the next drawable.
    EXPECT_EQ(modes, (std::vector<BlendMode>{BlendMode::Additive, BlendMode::Alpha}));
}

TEST_F(DrawOrderTest, CustomRendererGetsTheCameraAndMayBeCulled) {
    auto& custom = GameObject::Create("custom").AddComponent<CustomRenderer>();
    Rect seen;
    int calls = 0;
    custom.SetDraw([&](Renderer&, const Camera& cam, const CustomRenderer&) {
        ++calls;
        seen = cam.ViewRect();
    });
    RenderPipeline::RenderFrame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, (Rect{0, 0, 200, 200}));
    // Bounds lying wholly outside the 0 to 200 view keep the callback from being called at all;
    // without bounds, as above and below, it is called.
    custom.SetBounds(Rect{500, 500, 10, 10});
    RenderPipeline::RenderFrame();
    EXPECT_EQ(calls, 1) << "outside the view";
    // A throwing callback is logged and the frame goes on.
    custom.SetBounds(std::nullopt);
    custom.SetDraw([](Renderer&, const Camera&, const CustomRenderer&) { throw std::runtime_error("boom"); });
    // The higher order puts this square behind the throwing callback in the list, so seeing it
    // proves that drawing went on after the exception.
    Square("after", 100, 100, 10, Id(9)).SetSortingOrder(1);
    EXPECT_EQ(Drawn(), (std::vector<int>{9}));
    EXPECT_TRUE(LogLines().Contains("boom", LogLevel::Error));
}

TEST_F(DrawOrderTest, DigitNumberDrawsOneQuadPerKnownCharacter) {
    auto& digits = GameObject::Create("score").AddComponent<DigitNumberRenderer>();
    for (char c = '0'; c <= '9'; ++c)
        digits.SetGlyph(c, Sprite::Create(Texture::FromImage(Image(10, 20, Rgba8{255, 255, 255, 255}))));
    digits.SetHeight(20);
    digits.SetSpacing(2);
    digits.SetText("+12");  // no picture for '+': skipped
    digits.SetAlignment(HAlign::Left, VAlign::Bottom);
    digits.GetGameObject().SetPosition({50, 60, 0});
    const Rect box = digits.WorldRect();
    // The pictures are 10 x 20 and the height is 20, so each digit is 10 wide: 10 + 2 + 10 = 22.
    // The skipped '+' takes neither width nor spacing, and left-bottom alignment puts the corner
    // at the object's position.
    EXPECT_EQ(box, (Rect{50, 60, 22, 20}));
    RenderPipeline::RenderFrame();
    std::vector<Rect> quads;
    for (const DrawCommand& c : recorder->Commands())
        if (c.kind == DrawKind::Texture) quads.push_back(c.rect);
    EXPECT_EQ(quads, (std::vector<Rect>{{50, 60, 10, 20}, {62, 60, 10, 20}}));

    // The object's scale scales height and spacing.
    digits.GetGameObject().SetLocalScale({2, 2, 1});
    // Doubled, this is 20 + 4 + 20 = 44 wide and 40 high, growing from the same corner.
    EXPECT_EQ(digits.WorldRect(), (Rect{50, 60, 44, 40}));
}

// Pixels of the same rules: a higher order is drawn on top.
class DrawOrderPixelTest : public SceneRenderFixture {};

TEST_F(DrawOrderPixelTest, HigherSortingOrderIsOnTop) {
    PixelCamera();
    // Red covers x from 70 to 130 and green from 80 to 140, so x = 105 lies in both and shows the
    // winner, while x = 75 is red alone.
    auto& red = Square("red", 100, 100, 60, Color(1, 0, 0));
    auto& green = Square("green", 110, 100, 60, Color(0, 1, 0));
    Frame();
    EXPECT_WORLD(105, 100, GREEN) << "created later, same order: on top";
    red.SetSortingOrder(1);
    Frame();
    EXPECT_WORLD(105, 100, RED);
    green.SetSortingLayer(1);
    Frame();
    EXPECT_WORLD(105, 100, GREEN) << "a higher sorting layer beats any order";
    EXPECT_WORLD(75, 100, RED);
}

}  // namespace
