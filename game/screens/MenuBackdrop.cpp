#include "game/screens/MenuBackdrop.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "game/foundation/ScreenLook.h"
#include "game/play/HudGlyph.h"
#include "game/screens/AutoScroll.h"
#include "game/screens/ControllPump.h"
#include "game/screens/GhostMoveControll.h"
#include "game/screens/GradientImage.h"
#include "game/screens/MenuIcon.h"
#include "game/screens/ParallaxBackground.h"
#include "platform/engine/Component.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TweenPosition.h"

namespace Nuvo::Keyrun::MenuBackdrop {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ScreenLook::Box;
using ScreenLook::Group;
using ScreenLook::Make;

const Color PUMP_BODY = Color::FromBytes(255, 146, 60);
const Color PUMP_RIB = Color::FromBytes(226, 104, 36);
const Color PUMP_FACE = Color::FromBytes(90, 34, 30);
const Color STEM = Color::FromBytes(110, 200, 120);
const Color GHOST = Color(0.93f, 0.94f, 1, 0.62f);
const Color GHOST_EYE = Color::FromBytes(40, 36, 90);

// Keeps a drifting content within one tile: past `period` it steps back by a whole tile.
class WrapDrift : public engine::Component {
public:
    float period = STAR_TILE_HEIGHT;

protected:
    void LateUpdate() override {
        engine::Vec3 position = GetGameObject().LocalPosition();
        if (position.y < period) return;
        position.y -= period;
        GetGameObject().SetLocalPosition(position);
    }
};

// The same scatter on every run, so pictures of the menus compare.
struct Scatter {
    uint32_t state;
    float Next(float low, float high) {
        state = state * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

// A tile of small stars, 1600 units wide (wider screens than 9:16 too) and a tile high, centred at `y`.
void StarTile(GameObject& field, const std::string& name, float y) {
    GameObject& tile = Group(name, field, {1600, STAR_TILE_HEIGHT}, {0, y});
    Scatter scatter{20260101u};
    for (int i = 0; i < 120; ++i) {
        const float size = scatter.Next(3, 9);
        const float alpha = scatter.Next(0.25f, 0.8f);
        const Vec2 at{scatter.Next(-800, 800), scatter.Next(-STAR_TILE_HEIGHT / 2, STAR_TILE_HEIGHT / 2)};
        Box("Star" + std::to_string(i), tile, {size, size}, at, Color(1, 1, 1, alpha), size / 2);
    }
}

// The endless star field: an AutoScroll on an unrestricted, untouchable scroll view.
void Stars(GameObject& root) {
    auto& view = Make<ui::ScrollView>("Stars", root, {0, 0}, {0, 0});
    view.Stretch();
    view.SetRaycastTarget(false);
    view.SetMovement(ui::ScrollView::Movement::Unrestricted);
    view.SetInertia(false);
    GameObject& field = GameObject::Create("Field", &view.GetGameObject());
    StarTile(field, "Tile", 0);
    StarTile(field, "NextTile", -STAR_TILE_HEIGHT);
    field.AddComponent<WrapDrift>();
    view.SetContent(&field);
    view.GetGameObject().AddComponent<AutoScroll>().scrollView = &view;
}

// The scenery that follows the lists: soft glows, faint notes and a few bright sparkles, taller than a screen.
GameObject& Scenery(GameObject& parent) {
    GameObject& scenery = Group("Scenery", parent, {1080, 2800}, {0, 0});
    Box("GlowViolet", scenery, {900, 700}, {-360, 560}, Color(0.69f, 0.47f, 1, 0.10f), 350);
    Box("GlowCyan", scenery, {820, 620}, {420, -260}, Color(0.28f, 0.86f, 1, 0.07f), 310);
    Box("GlowPink", scenery, {760, 560}, {-300, -1020}, Color(1, 0.45f, 0.6f, 0.08f), 280);
    struct Mark {
        Vec2 at;
        float size;
    };
    const Mark notes[] = {{{-500, 760}, 90}, {{500, 320}, 70}, {{-505, -120}, 80}, {{505, -640}, 96},
                          {{-500, -1080}, 74}, {{498, 1080}, 84}};
    for (size_t i = 0; i < std::size(notes); ++i) {
        auto& note = Make<MenuIcon>("Note" + std::to_string(i), scenery, {notes[i].size, notes[i].size}, notes[i].at);
        note.SetShape(MenuIcon::Shape::Notes);
        note.SetColor(Color(0.82f, 0.8f, 1, 0.16f));
    }
    const Mark sparkles[] = {{{-470, 520}, 30}, {{470, 900}, 24}, {{470, -160}, 28}, {{-480, -420}, 22},
                             {{480, -980}, 30}, {{-470, 1160}, 26}};
    for (size_t i = 0; i < std::size(sparkles); ++i) {
        auto& sparkle = Make<HudGlyph>("Sparkle" + std::to_string(i), scenery,
                                       {sparkles[i].size, sparkles[i].size}, sparkles[i].at);
        sparkle.SetShape(HudGlyph::Shape::Star);
        sparkle.SetStyle(HudGlyph::Plain(Color(1, 0.95f, 0.8f, 0.55f)));
    }
    return scenery;
}

// The pump: a small lantern pumpkin at the right edge, slid in from beyond it while shown.
ControllPump& Pump(GameObject& parent) {
    auto& holder = Make<ui::Widget>("PumpPlace", parent, {0, 0}, {0, 0});
    holder.SetAnchors({1, 0.5f}, {1, 0.5f});  // the right edge, whatever the screen's width
    holder.SetRaycastTarget(false);
    auto& body = Make<ui::Widget>("Pump", holder.GetGameObject(), {150, 130}, {0, 0});
    body.SetRaycastTarget(false);
    GameObject& pump = body.GetGameObject();
    Box("Glow", pump, {230, 210}, {0, 0}, Color(1, 0.6f, 0.25f, 0.16f), 105);
    Box("Body", pump, {150, 122}, {0, -4}, PUMP_BODY, 58);
    Box("RibLeft", pump, {40, 112}, {-34, -4}, PUMP_RIB, 20);
    Box("RibRight", pump, {40, 112}, {34, -4}, PUMP_RIB, 20);
    Box("Middle", pump, {44, 118}, {0, -4}, PUMP_BODY, 22);
    Box("Stem", pump, {18, 30}, {4, 66}, STEM, 8);
    Box("EyeLeft", pump, {22, 18}, {-30, 10}, PUMP_FACE, 6);
    Box("EyeRight", pump, {22, 18}, {30, 10}, PUMP_FACE, 6);
    Box("Mouth", pump, {64, 14}, {0, -28}, PUMP_FACE, 7);
    auto& tween = pump.AddComponent<ui::TweenPosition>();
    tween.from = {150, 260, 0};  // beyond the right edge
    tween.to = {-18, 260, 0};    // two thirds of it in view, beside the rows
    tween.duration = 0.45f;
    tween.ease = ui::Ease::OutCubic;
    pump.SetLocalPosition(tween.from);
    auto& control = pump.AddComponent<ControllPump>();
    control.tweenPos = &tween;
    return control;
}

// The wandering ghost and its markers, over the scenery.
void Ghost(GameObject& root) {
    GameObject& field = Group("GhostField", root, {1080, 1920}, {0, 0});
    // In the margins beside the rows, clear of the bars, the headers and the pump.
    const Vec2 markers[] = {{-470, 560}, {470, 40}, {-470, -300}, {470, -600}, {-470, 180}};
    std::vector<engine::Ref<GameObject>> dots;
    for (size_t i = 0; i < std::size(markers); ++i) {
        GameObject& dot = GameObject::Create("Dot" + std::to_string(i), &field);
        dot.SetLocalPosition({markers[i].x, markers[i].y, 0});
        dots.emplace_back(&dot);
    }
    auto& body = Make<ui::Widget>("Ghost", field, {96, 112}, markers[0]);
    body.SetRaycastTarget(false);
    GameObject& ghost = body.GetGameObject();
    ghost.SetActive(false);  // woken with its markers in place
    Box("Head", ghost, {96, 100}, {0, 8}, GHOST, 48);
    for (int i = 0; i < 3; ++i)
        Box("Hem" + std::to_string(i), ghost, {32, 32}, {-32 + 32.0f * float(i), -42}, GHOST, 16);
    // Eyes towards its left: it faces left unturned.
    Box("EyeLeft", ghost, {14, 20}, {-22, 18}, GHOST_EYE, 7);
    Box("EyeRight", ghost, {14, 20}, {6, 18}, GHOST_EYE, 7);
    auto& wander = ghost.AddComponent<GhostMoveControll>();
    wander.dotMoves = std::move(dots);
    ghost.SetActive(true);
}

}  // namespace

GameObject& Build(GameObject& parent) {
    auto& root = GameObject::Create(OBJECT_NAME, &parent);
    auto& canvas = root.AddComponent<ui::Canvas>();
    canvas.SetSortingOrder(SORTING_ORDER);
    canvas.SetRaycastTarget(false);

    auto& sky = Make<GradientImage>("Sky", root, {0, 0}, {0, 0});
    sky.Stretch();
    sky.SetGradient(SKY_TOP, SKY_BOTTOM);
    Stars(root);

    // Built asleep, so the limits are in place when the background wakes (and widens them).
    auto& holder = Make<ui::Widget>("Parallax", root, {0, 0}, {0, 0});
    holder.Stretch();
    holder.SetRaycastTarget(false);
    GameObject& parallaxObject = holder.GetGameObject();
    parallaxObject.SetActive(false);
    auto& parallax = parallaxObject.AddComponent<ParallaxBackground>();
    parallax.background = &Scenery(parallaxObject);
    parallax.background->SetLocalPosition({0, FIRST_LIMIT, 0});
    parallax.moveLimit = {FIRST_LIMIT, SECOND_LIMIT};
    parallax.pump = &Pump(parallaxObject);
    parallaxObject.SetActive(true);
    // Resolved now, while the menu is awake, so every list screen finds this one (even one shown while the
    // menu's live background is off).
    if (parallaxObject.ActiveInHierarchy()) ParallaxBackground::Instance();

    Ghost(root);
    return root;
}

}  // namespace Nuvo::Keyrun::MenuBackdrop
