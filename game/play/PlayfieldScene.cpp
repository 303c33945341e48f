/*
 * Builds the playfield's object tree in code and connects it to the InGameUIController that runs
 * it. Build makes a scaled root for tiles in play, an inactive root for pooled ones, and a camera
 * that carries the background and the touch glow. It then gives the controller a factory, which
 * makes tap, long or bonus tiles on request, and a callback that shows a blinking red marker. The
 * start tile is made once, outside that factory. Tile parts are laid out in playfield units and
 * share one set of sorting orders, so a new part has to fit between the existing ones.
 */
#include "game/play/PlayfieldScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/play/NoteBonus.h"
#include "game/play/NoteDie.h"
#include "game/play/NoteMulti.h"
#include "game/play/NoteStart.h"
#include "game/play/NoteTouchEffect.h"
#include "game/play/NumericSprite.h"
#include "game/play/TileArt.h"
#include "platform/engine/BoxCollider2D.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/ShapeRenderer.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextRenderer.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Scheduler.h"
#include "platform/ui/Tween.h"

namespace Nuvo::Keyrun {

namespace {

constexpr float W = RunPlayfield::TILE_WIDTH;
constexpr float GAP = 4;
constexpr int LAYER = PlayfieldScene::TILE_LAYER;

const engine::Color NAVY = engine::Color::White();
const engine::Color FIELD_BG = engine::Color::FromBytes(244, 246, 250);
const engine::Color COLUMN_LINE = engine::Color::FromBytes(206, 211, 222);
const engine::Color FILL = engine::Color::FromBytes(92, 170, 240, 200);
const engine::Color START_BLUE = engine::Color::FromBytes(33, 150, 243);
const engine::Color START_TEXT = engine::Color::FromBytes(255, 250, 225);
// The start tile's word ("START" in English).
constexpr const char* START_KEY = "maingame_start";
const engine::Color BONUS_TILE = engine::Color::FromBytes(234, 246, 252);
const engine::Color SCORE_LABEL = engine::Color::FromBytes(30, 110, 230);
const engine::Color DIE_RED = engine::Color::FromBytes(232, 52, 52);

// Sets the layer on each part explicitly, since Build's cameras select what they draw by layer.
// The position is local to the parent, so under lineRoot it is in playfield units.
engine::GameObject& Child(engine::GameObject& parent, const std::string& name, engine::Vec3 at = {}) {
    auto& o = engine::GameObject::Create(name, &parent);
    o.SetLayer(LAYER);
    o.SetLocalPosition(at);
    return o;
}

// The pivot is a fraction of the size: {0, 0} makes a picture grow right and up from its object,
// {0.5, 0.5} centres it. Sliced mode is for rounded art whose corners must not stretch with the
// size.
engine::SpriteRenderer& Picture(engine::GameObject& o, const engine::Sprite& sprite, engine::Vec2 size,
                                engine::Vec2 pivot, engine::Color color, int order, bool sliced = false) {
    auto& r = o.AddComponent<engine::SpriteRenderer>(sprite);
    r.SetSize(size);
    r.SetPivot(pivot);
    r.SetColor(color);
    r.SetSortingOrder(order);
    if (sliced) r.SetDrawMode(engine::SpriteRenderer::DrawMode::Sliced);
    return r;
}

// The drawn body of a tile standing on its object's position, `h` units tall.
engine::SpriteRenderer& Body(engine::GameObject& view, float h, const engine::Sprite& sprite, engine::Color color) {
    // The inset of 4 on every side leaves 8 units between the bodies of two touching tiles, while
    // the tile's own position stays on the exact grid.
    auto& o = Child(view, "sprite", {GAP, GAP, 0});
    return Picture(o, sprite, {W - 2 * GAP, h - 2 * GAP}, {0, 0}, color, 0, true);
}

// A soft light fading down from the top of a dark tile `h` units tall.
void TopHighlight(NoteSimple& note, float h) {
    // Starts 12 units in from the tile's left edge and is W - 24 wide, so the margin is the same
    // on the right. The pivot at the top makes the light hang down from this point.
    auto& o = Child(*note.view, "highlight", {GAP + 8, h - NoteMulti::TOP_HIGHLIGHT_DROP, 0});
    auto& light = o.AddComponent<engine::ShapeRenderer>(engine::ShapeRenderer::Shape::Gradient);
    light.SetSize({W - 2 * GAP - 16, 130});
    light.SetPivot({0, 1});
    light.SetGradient(engine::Color::FromBytes(150, 175, 235, 70), engine::Color::FromBytes(150, 175, 235, 0));
    light.SetSortingOrder(1);
    note.topHighlight = &o;
    note.AddLook(&light);
}

// Common base of the tile kinds: collider and note component on the tile's own object, drawn parts
// under a child called view. The object starts under poolRoot, which Build keeps inactive. The
// links are filled in after the component is added, so T's constructor can't use them.
template <class T>
T& TileObject(const std::string& name, InGameUIController& field, engine::GameObject& lineRoot,
              engine::GameObject& poolRoot) {
    auto& o = engine::GameObject::Create(name, &poolRoot);
    o.SetLayer(LAYER);
    auto& box = o.AddComponent<engine::BoxCollider2D>(engine::Vec2{NoteSimple::BASE_COLLIDER_WIDTH,
                                                                   NoteSimple::BASE_COLLIDER_HEIGHT});
    auto& note = o.AddComponent<T>();
    note.box = &box;
    note.field = &field;
    note.lineRoot = &lineRoot;
    note.poolRoot = &poolRoot;
    note.view = &Child(o, "view");
    return note;
}

NoteSimple& MakeTap(InGameUIController& field, engine::GameObject& lineRoot, engine::GameObject& poolRoot) {
    auto& note = TileObject<NoteSimple>("simple", field, lineRoot, poolRoot);
    // Half the collider's height up and half the tile's width across, so the box stands on the
    // tile's bottom edge like the drawn body does.
    note.colliderOffset = {W / 2, NoteSimple::BASE_COLLIDER_HEIGHT / 2};
    note.sprite = &Body(*note.view, NoteSimple::TAP_HEIGHT, TileArt::TileBody(), NAVY);
    note.AddLook(note.sprite);
    TopHighlight(note, NoteSimple::TAP_HEIGHT);
    return note;
}

NoteMulti& MakeLong(InGameUIController& field, engine::GameObject& lineRoot, engine::GameObject& poolRoot,
                    NoteTouchEffectManagement* glows) {
    auto& note = TileObject<NoteMulti>("multi", field, lineRoot, poolRoot);
    note.isLongNote = true;
    note.colliderOffset = {W / 2, NoteMulti::LONG_COLLIDER_HEIGHT / 2};
    note.touchKeepEffect = glows;
    auto& view = *note.view;
    note.sprite = &Body(view, NoteSimple::TAP_HEIGHT, TileArt::TileBody(), NAVY);
    note.AddLook(note.sprite);
    TopHighlight(note, NoteSimple::TAP_HEIGHT);
    // A faint line up the middle of the tile, gone once the tile is played.
    auto& bg = Child(view, "bg", {W / 2, 20, 0});
    auto& line = bg.AddComponent<engine::ShapeRenderer>(engine::ShapeRenderer::Shape::RoundedRectangle);
    line.SetSize({6, 400});
    line.SetCornerRadius(3);
    line.SetPivot({0.5f, 0});
    line.SetColor(engine::Color::FromBytes(120, 150, 220, 110));
    line.SetSortingOrder(1);
    note.bgSprite = &line;
    note.AddLook(&line);

    auto& active = Child(view, "active");
    auto& tail = Child(active, "tail", {GAP + 10, GAP + 10, 0});
    // Inset by 14 on each side, so a rim of the body stays visible round the fill. With its pivot
    // at the bottom left, a change of height moves only the top edge.
    note.tailSprite = &Picture(tail, TileArt::Rounded(), {W - 2 * GAP - 20, 320}, {0, 0}, FILL, 2, true);
    note.AddLook(note.tailSprite);
    note.objActive = &active;

    auto& head = Child(view, "head", {W / 2, 110, 0});
    // Despite its name, spriteHead supplies a colour here: its first entry tints the disc.
    note.headSprite = &Picture(head, TileArt::Disc(), {110, 110}, {0.5f, 0.5f}, note.spriteHead[0], 3);
    note.AddLook(note.headSprite);
    // A child of the head, so the glow follows wherever the head is moved. It stays off until it
    // is switched on.
    auto& blink = Child(head, "blink");
    auto& glow = Picture(blink, TileArt::Glow(), {250, 250}, {0.5f, 0.5f}, engine::Color::White().WithAlpha(0.3f), 4);
    glow.SetBlendMode(engine::BlendMode::Additive);
    blink.SetActive(false);
    note.blinkEffect = &blink;

    auto& labelObject = Child(view, "score");
    auto& label = labelObject.AddComponent<NumericSprite>();
    // The order of the characters fixes the indexes: each digit sits at its own value and the plus
    // sign at 10.
    for (char c : std::string("0123456789+")) label.sprites.push_back(TileArt::Digit(c));
    label.MakePlaces(4, 56, LAYER, 30);
    for (auto* place : label.spriteObjects) place->SetColor(SCORE_LABEL);
    labelObject.SetActive(false);
    note.lbScoreLabel = &label;
    return note;
}

NoteBonus& MakeBonus(InGameUIController& field, engine::GameObject& lineRoot, engine::GameObject& poolRoot) {
    auto& note = TileObject<NoteBonus>("bonus", field, lineRoot, poolRoot);
    note.isBonus = true;
    note.colliderOffset = {W / 2, NoteSimple::BASE_COLLIDER_HEIGHT / 2};
    note.sprite = &Body(*note.view, NoteSimple::TAP_HEIGHT, TileArt::Rounded(), BONUS_TILE);
    note.AddLook(note.sprite);
    // The gem has its own object, centred on the tile, so it can move without the body.
    auto& gem = Child(*note.view, "diamond", {W / 2, NoteSimple::TAP_HEIGHT / 2.0f, 0});
    note.objMove = &gem;
    note.AddLook(&Picture(gem, TileArt::Diamond(), {150, 150}, {0.5f, 0.5f}, engine::Color::White(), 3));
    return note;
}

NoteStart& MakeStart(InGameUIController& field, engine::GameObject& lineRoot, engine::GameObject& poolRoot) {
    auto& note = TileObject<NoteStart>("start", field, lineRoot, poolRoot);
    auto& body = Body(*note.view, NoteSimple::TAP_HEIGHT, TileArt::Rounded(), START_BLUE);
    // Over the tile a revive puts it on.
    body.SetSortingOrder(6);
    note.sprite = &body;
    note.AddLook(note.sprite);
    auto& text = Child(*note.view, "textStart", {W / 2, NoteSimple::TAP_HEIGHT / 2.0f, 0});
    auto& label = text.AddComponent<engine::TextRenderer>("START");
    label.SetFontSize(64);
    label.SetBold(true);
    label.SetAlignment(engine::HAlign::Center, engine::VAlign::Middle);
    label.SetColor(START_TEXT);
    label.SetSortingOrder(7);
    // The word follows the chosen language, like the screens' labels.
    engine::Ref<engine::TextRenderer> word(&label);
    // The language event keeps this handler and may outlive the tile, so it holds the label by a
    // Ref and does nothing once the label is gone. If the key has no text, the label keeps what it
    // shows.
    auto say = [word](const std::string&) {
        if (auto* w = word.Get(); w && ui::Localization::Exists(START_KEY)) w->SetText(ui::Localization::Get(START_KEY));
    };
    // Called once by hand because the event only reports later changes. The argument is ignored,
    // so an empty one will do.
    say({});
    ui::Localization::OnLanguageChanged().Add(say);
    note.AddLook(&label);
    note.textStart = &text;
    auto& spinner = Child(*note.view, "loading", {W / 2, NoteSimple::TAP_HEIGHT / 2.0f, 0});
    constexpr int DOTS = 8;
    for (int i = 0; i < DOTS; ++i) {
        // Sine for x and cosine for y put dot 0 at the top and go clockwise, 45 degrees apart on a
        // circle of radius 52: dot 2 lands at (52, 0).
        const float a = 6.2831853f * static_cast<float>(i) / DOTS;
        auto& dot = Child(spinner, "dot" + std::to_string(i), {52 * std::sin(a), 52 * std::cos(a), 0});
        Picture(dot, TileArt::Disc(), {22, 22}, {0.5f, 0.5f}, START_TEXT, 7);
    }
    spinner.SetActive(false);
    note.loadingAnimation = &spinner;
    // The start tile lives on the field, never in the pool.
    note.poolRoot = &lineRoot;
    return note;
}

// The controller hands tiles back as PlayfieldTile, so the cast is needed to reach the game
// object. Null, or a tile that isn't a NoteSimple, is left alone.
void DestroyTile(PlayfieldTile* tile) {
    if (auto* note = dynamic_cast<NoteSimple*>(tile)) engine::GameObject::Destroy(note->GetGameObject());
}

// The marker is a child of lineRoot, so x, y and height are in playfield units and it keeps its
// place among the tiles. Its order of 10 draws it over their bodies.
void ShowNoteDie(engine::GameObject& lineRoot, float x, float y, int height) {
    auto& o = Child(lineRoot, "noteDie", {x, y, 0});
    auto& die = o.AddComponent<NoteDie>();
    auto& picture = Child(o, "sprite", {GAP, GAP, 0});
    auto& red = Picture(picture, TileArt::Rounded(), {W - 2 * GAP, NoteDie::SPRITE_HEIGHT}, {0, 0}, DIE_RED, 10, true);
    die.sprite = &red;
    die.Setup(static_cast<float>(height));
    // Takes the inset off the height read back from the sprite, so it has to come after Setup; the
    // width is set again with the same inset.
    red.SetSize(engine::Vec2{W - 2 * GAP, red.Size().y - 2 * GAP});
    engine::Ref<engine::GameObject> ref(&o);
    auto* target = &red;
    // Fades to 0.35 and back without end, 0.12 seconds each way. The lambdas hold a plain pointer
    // to the sprite, so the link to the marker's object is what ends the tween when that object is
    // destroyed.
    ui::Tween::To([target] { return target->GetAlpha(); }, [target](float a) { target->SetAlpha(a); }, 0.35f, 0.12f)
        .SetLoops(-1, ui::LoopType::Yoyo)
        .SetEase(ui::Ease::Linear)
        .SetLink(ref);
    // The marker can go earlier together with lineRoot, so the delayed call checks the Ref before
    // destroying it.
    ui::Scheduler::Default().CallDelayed(PlayfieldScene::NOTE_DIE_SECONDS, [ref] {
        if (auto* obj = ref.Get()) engine::GameObject::Destroy(*obj);
    });
}

}  // namespace

// Pass a camera to reuse it, or null to have one made under the new root. hudBand is a fraction of
// the screen's height, clamped to 0..MAX_HUD_BAND. The controller keeps callbacks holding plain
// pointers to itself, lineRoot and poolRoot, so they must not be called once those objects are
// destroyed.
PlayfieldScene PlayfieldScene::Build(engine::GameObject& parent, InGameUIController& field, engine::Vec2 screenPixels,
                                     engine::Camera* camera, float hudBand) {
    PlayfieldScene scene;
    field.SetScreenSize(screenPixels);
    // World units per playfield unit: the lineRoot's scale, and the camera's view in world units.
    const float scale = InGameUIController::WorldScale();
    const float viewW = InGameUIController::FIELD_WIDTH * scale;
    // The field's share of the screen's height, from the bottom up; the rest is the HUD's band.
    const float fieldShare = 1 - std::clamp(hudBand, 0.0f, MAX_HUD_BAND);
    // The field's width always fills the view and the height follows the screen's shape. At 1080
    // by 1920 with a band of 0.1, if the limit allows it, viewH is viewW * 16/9 * 0.9 = 1.6 *
    // viewW, matching the 1080 by 1728 pixels left. A width of zero would divide by zero, so 16:9
    // is assumed then.
    const float viewH =
        (screenPixels.x > 0 ? viewW * screenPixels.y / screenPixels.x : viewW * 16 / 9) * fieldShare;
    const uint32_t layers = engine::Physics2D::LayerBit(TILE_LAYER) | engine::Physics2D::LayerBit(BACKGROUND_LAYER);

    auto& root = engine::GameObject::Create("Playfield", &parent);
    scene.root = &root;
    auto& lineRoot = engine::GameObject::Create("lineRoot", &root);
    lineRoot.SetLocalScale({scale, scale, 1});
    scene.lineRoot = &lineRoot;
    auto& poolRoot = engine::GameObject::Create("poolRoot", &root);
    // Being inactive, this root hides every tile parked under it without touching the tile's own
    // active flag.
    poolRoot.SetActive(false);
    scene.poolRoot = &poolRoot;

    // Half the view right and up, so the view's bottom left corner falls on the root's origin,
    // where lineRoot also starts.
    const engine::Vec3 cameraAt{viewW / 2, viewH / 2, -10};
    if (!camera) {
        auto& cameraObject = engine::GameObject::Create("NoteCamera", &root);
        cameraObject.SetLocalPosition(cameraAt);
        camera = &cameraObject.AddComponent<engine::Camera>();
        camera->SetCullingMask(layers);
        camera->SetBackgroundColor(FIELD_BG);
        camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
    } else {
        // A given camera may hang anywhere in the tree, so it is placed in world space. Its mask
        // is only added to, and its clear flags and background colour are kept, so it goes on
        // drawing what it drew before.
        camera->GetGameObject().SetPosition(root.Position() + cameraAt);
        camera->SetCullingMask(camera->CullingMask() | layers);
    }
    // Orthographic size is half the view's height.
    camera->SetOrthographicSize(viewH / 2);
    // The viewport shrinks by the same share as viewH. Changing only one of them would stretch the
    // tiles or alter how much of the field's width is seen.
    if (fieldShare < 1) camera->SetViewportRect({0, 0, 1, fieldShare});
    scene.camera = camera;
    auto& cameraObject = camera->GetGameObject();

    // The background travels with the camera: it always covers the view.
    auto& bg = engine::GameObject::Create("bgPlayfield", &cameraObject);
    bg.SetLayer(BACKGROUND_LAYER);
    // The collider spans the whole view on a layer of its own, so a physics query can tell the
    // background from a tile.
    bg.AddComponent<engine::BoxCollider2D>(engine::Vec2{viewW, viewH});
    auto& paper = bg.AddComponent<engine::ShapeRenderer>(engine::ShapeRenderer::Shape::Rectangle);
    paper.SetSize({viewW, viewH});
    paper.SetColor(FIELD_BG);
    paper.SetSortingOrder(-100);
    for (int i = 1; i < 4; ++i) {
        auto& line = engine::GameObject::Create("column" + std::to_string(i), &bg);
        line.SetLayer(BACKGROUND_LAYER);
        // The background is centred on the camera, so its left edge is at -viewW / 2 and the three
        // lines stand one, two and three tile widths from there.
        line.SetLocalPosition({static_cast<float>(i) * W * scale - viewW / 2, 0, 0});
        auto& r = line.AddComponent<engine::ShapeRenderer>(engine::ShapeRenderer::Shape::Rectangle);
        r.SetSize({4 * scale, viewH});
        r.SetColor(COLUMN_LINE);
        r.SetSortingOrder(-99);
    }
    scene.background = &bg;

    // The touch glow rides with the camera, so it stays under the finger while the field scrolls.
    scene.touchEffect = &NoteTouchEffect::Create(cameraObject, "TouchEffect", TILE_LAYER);
    // The camera isn't under lineRoot, so the effect needs the same scale itself to be sized in
    // playfield units.
    scene.touchEffect->GetGameObject().SetLocalScale({scale, scale, 1});
    // Parked a full view width to the left of the camera's centre, while the view reaches only
    // half a width, so its origin starts off screen.
    scene.touchEffect->GetGameObject().SetLocalPosition({-viewW, 0, 0});

    field.SetNoteCamera(camera);
    field.SetTouchEffect(scene.touchEffect);
    // Fetched once, after the touch effect is set; every long tile from the factory shares this
    // object.
    auto* glows = field.TouchEffects();
    auto* line = &lineRoot;
    auto* pool = &poolRoot;
    auto* owner = &field;
    field.SetSceneTileFactory(
        [owner, line, pool, glows](bool longNote, bool bonus) -> PlayfieldTile* {
            // Bonus is tested first, so a request with both flags set yields a bonus tile.
            if (bonus) return &MakeBonus(*owner, *line, *pool);
            if (longNote) return &MakeLong(*owner, *line, *pool, glows);
            return &MakeTap(*owner, *line, *pool);
        },
        DestroyTile);
    field.onNoteDie = [line](float x, float y, int height) { ShowNoteDie(*line, x, y, height); };

    // Made directly rather than by the factory, so the controller receives it through
    // SetStartTile.
    scene.startTile = &MakeStart(field, lineRoot, poolRoot);
    field.SetStartTile(scene.startTile);
    field.SetPhysicsJudging(true);
    return scene;
}

}  // namespace Nuvo::Keyrun
