// "Demo": a first scene for a program that has no other yet. A camera scrolls up a four-column field
// of rounded tiles, one of them long and half filled, under a fixed overlay camera with a title, so a
// window (or a screenshot) shows the renderer at work. Registered as the first scene only when nothing
// else has claimed that place by the time the start-up hooks run.
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ShapeRenderer.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/StartupHooks.h"
#include "platform/engine/TextRenderer.h"
#include "platform/engine/Time.h"

namespace {

using namespace engine;

constexpr float COLUMN = 272;
constexpr float TILE = 480;
constexpr float FIELD_WIDTH = 4 * COLUMN;
constexpr float FIELD_HEIGHT = FIELD_WIDTH * 16 / 9;
constexpr int ROWS = 6;  // tiles kept on the field, recycled above the view
constexpr int OVERLAY_LAYER = 5;
constexpr float SPEED = 240;  // field units per second

// Moves the camera up and sends tiles that left the bottom of the view back above its top.
class DemoScroller : public Component {
public:
    std::vector<GameObject*> tiles;
    Camera* camera = nullptr;

    void Update() override {
        auto& o = camera->GetGameObject();
        Vec3 p = o.Position();
        p.y += SPEED * Time::DeltaTime();
        o.SetPosition(p);
        const float bottom = camera->ViewRect().y;
        for (GameObject* t : tiles) {
            Vec3 tp = t->Position();
            if (tp.y + TILE < bottom) {
                tp.y += ROWS * TILE;
                t->SetPosition(tp);
            }
        }
    }
};

ShapeRenderer& Shape(GameObject& o, ShapeRenderer::Shape shape, Vec2 size, Color color, int order) {
    auto& s = o.AddComponent<ShapeRenderer>(shape);
    s.SetSize(size);
    s.SetColor(color);
    s.SetSortingOrder(order);
    return s;
}

void BuildDemo() {
    // The field camera: the four columns across the screen's width.
    auto& camObject = GameObject::Create("Note Camera");
    camObject.SetPosition({FIELD_WIDTH / 2, FIELD_HEIGHT / 2, -10});
    auto& camera = camObject.AddComponent<Camera>();
    camera.SetMainTagged(true);
    camera.SetOrthographicSize(FIELD_HEIGHT / 2);
    camera.SetBackgroundColor(Color::FromBytes(236, 240, 246));
    camera.SetCullingMask(Physics2D::ALL_LAYERS & ~Physics2D::LayerBit(OVERLAY_LAYER));

    // Column lines, long enough for a while of scrolling.
    for (int i = 1; i < 4; ++i) {
        auto& line = GameObject::Create("Column Line");
        line.SetPosition({COLUMN * float(i), 0, 0});
        auto& l = line.AddComponent<ShapeRenderer>(ShapeRenderer::Shape::Line);
        l.SetLine({0, 0}, {0, 200000}, 3);
        l.SetColor(Color::FromBytes(180, 188, 200));
    }

    auto& scroller = camObject.AddComponent<DemoScroller>();
    scroller.camera = &camera;
    const int columns[ROWS] = {1, 3, 0, 2, 1, 3};
    for (int row = 0; row < ROWS; ++row) {
        auto& tile = GameObject::Create("simple_" + std::to_string(row));
        tile.SetPosition({COLUMN * (float(columns[row]) + 0.5f), TILE * (float(row) + 1.5f), 0});
        const bool longTile = row == 2;
        const float height = longTile ? 2 * TILE - 16 : TILE - 16;
        if (longTile) tile.SetPosition(tile.Position() + Vec3{0, TILE / 2, 0});
        Shape(tile, ShapeRenderer::Shape::RoundedRectangle, {COLUMN - 16, height},
              Color::FromBytes(24, 28, 40), 0)
            .SetCornerRadius(24);
        if (longTile) {
            // The held part of a long tile, filled from the bottom, with a glow at its top.
            auto& fill = GameObject::Create("fill", &tile);
            auto& sprite = fill.AddComponent<SpriteRenderer>();
            sprite.SetSize(Vec2{COLUMN - 40, height - 24});
            sprite.SetColor(Color::FromBytes(64, 156, 255));
            sprite.SetDrawMode(SpriteRenderer::DrawMode::Filled);
            sprite.SetFillMethod(SpriteRenderer::FillMethod::Vertical);
            sprite.SetFillAmount(0.5f);
            sprite.SetSortingOrder(1);
            auto& glow = GameObject::Create("glow", &tile);
            glow.SetLocalPosition({0, 0, 0});
            Shape(glow, ShapeRenderer::Shape::Ellipse, {200, 120}, Color(0.5f, 0.8f, 1, 0.6f), 2)
                .SetBlendMode(BlendMode::Additive);
        }
        scroller.tiles.push_back(&tile);
    }

    // The overlay: a title and a line of greetings that stay put while the field scrolls.
    auto& overlayObject = GameObject::Create("Overlay Camera");
    overlayObject.SetPosition({0, 0, -10});
    auto& overlay = overlayObject.AddComponent<Camera>();
    overlay.SetOrthographicSize(FIELD_HEIGHT / 2);
    overlay.SetDepth(10);
    overlay.SetClearFlags(CameraClearFlags::Nothing);
    overlay.SetCullingMask(Physics2D::LayerBit(OVERLAY_LAYER));

    auto& bar = GameObject::Create("Title Bar");
    bar.SetLayer(OVERLAY_LAYER);
    bar.SetPosition({0, FIELD_HEIGHT / 2 - 110, 0});
    Shape(bar, ShapeRenderer::Shape::Gradient, {FIELD_WIDTH, 220}, Color::White(), 0)
        .SetGradient(Color::FromBytes(40, 52, 92), Color::FromBytes(40, 52, 92, 0));

    auto& title = GameObject::Create("Title");
    title.SetLayer(OVERLAY_LAYER);
    title.SetPosition({0, FIELD_HEIGHT / 2 - 70, 0});
    auto& t = title.AddComponent<TextRenderer>("keyrun");
    t.SetFontSize(96);
    t.SetBold(true);
    t.SetAlignment(HAlign::Center, VAlign::Middle);
    t.SetOutline(4, Color::FromBytes(16, 20, 32));
    t.SetSortingOrder(1);

    auto& panel = GameObject::Create("Greeting Panel");
    panel.SetLayer(OVERLAY_LAYER);
    panel.SetPosition({0, -FIELD_HEIGHT / 2 + 90, 0});
    Shape(panel, ShapeRenderer::Shape::RoundedRectangle, {FIELD_WIDTH - 80, 110}, Color(1, 1, 1, 0.85f), 0)
        .SetCornerRadius(55);

    auto& hello = GameObject::Create("Greeting");
    hello.SetLayer(OVERLAY_LAYER);
    hello.SetPosition({0, -FIELD_HEIGHT / 2 + 90, 0});
    auto& h = hello.AddComponent<TextRenderer>("Tap the tiles  こんにちは  안녕하세요");
    h.SetFontSize(48);
    h.SetAlignment(HAlign::Center, VAlign::Middle);
    h.SetColor(Color::FromBytes(40, 52, 92));
    h.SetSortingOrder(1);
}

[[maybe_unused]] const bool registered = [] {
    StartupHooks::Register("DemoScene", [] {
        if (!SceneManager::FirstScene().empty()) return;
        SceneManager::Register("Demo", BuildDemo);
        SceneManager::SetFirstScene("Demo");
    });
    return true;
}();

}  // namespace
