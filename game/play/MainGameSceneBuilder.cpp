// The play screen's scene: the playfield world, the run engine, the run HUD, the home and listen
// buttons and the loading panel (the level loader's object) with its message, bar, back and retry.
#include <memory>
#include <string>

#include "game/foundation/ScreenLook.h"
#include "game/play/InGameUIController.h"
#include "game/play/KeyrunGamePlay.h"
#include "game/play/LevelLoader.h"
#include "game/play/MainGameSceneController.h"
#include "game/play/PlayScreenIcon.h"
#include "game/play/PlaySceneView.h"
#include "game/play/PlayfieldScene.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ScreenLook::CARD;
using ScreenLook::Face;
using ScreenLook::SLATE;
using ScreenLook::SLATE_SOFT;
using ScreenLook::WrapText;

const Color ACCENT = Color::FromBytes(242, 84, 104);
const Color TRACK = Color::FromBytes(226, 231, 244);

// A round icon button; it blocks the touch from the playfield under it.
ui::Button& IconButton(const std::string& name, GameObject& parent, PlayScreenIcon::Shape shape, Vec2 anchor,
                       Vec2 position, float diameter, Color back, Color ink) {
    auto& image = Face(name, parent, {diameter, diameter}, position, back, diameter / 2);
    image.SetAnchor(anchor);
    image.SetPivot(anchor);
    image.SetBlocker(true);
    auto& button = image.GetGameObject().AddComponent<ui::Button>();
    button.SetColors(Color::White(), Color(0.85f, 0.85f, 0.9f, 1), Color(1, 1, 1, 0.5f));
    auto& icon = GameObject::Create("Icon", &image.GetGameObject()).AddComponent<PlayScreenIcon>();
    icon.SetShape(shape);
    icon.SetSizeDelta({diameter * 0.46f, diameter * 0.46f});
    icon.SetColor(ink);
    return button;
}

// A pill button with an icon and a caption.
ui::Button& PillButton(const std::string& name, GameObject& parent, PlayScreenIcon::Shape shape,
                       const std::string& caption, const char* key, Vec2 position, Color back, Color ink) {
    auto& image = Face(name, parent, {340, 120}, position, back, 60);
    image.SetBlocker(true);
    auto& button = image.GetGameObject().AddComponent<ui::Button>();
    button.SetColors(Color::White(), Color(0.85f, 0.85f, 0.9f, 1), Color(1, 1, 1, 0.5f));
    auto& icon = GameObject::Create("Icon", &image.GetGameObject()).AddComponent<PlayScreenIcon>();
    icon.SetShape(shape);
    icon.SetSizeDelta({52, 52});
    icon.SetAnchoredPosition({-100, 0});
    icon.SetColor(ink);
    auto& label = WrapText("Caption", image.GetGameObject(), 44, {200, 80}, {36, 0}, ink);
    label.SetBold(true);
    label.SetText(caption);
    ScreenLook::Keyed(label, key);
    return button;
}

}  // namespace

ui::SceneController* MainGameSceneController::BuildScene(GameObject& layer) {
    auto& root = GameObject::Create(SCENE_NAME, &layer);
    auto& rootWidget = root.AddComponent<ui::Widget>();
    rootWidget.Stretch();
    auto& controller = root.AddComponent<MainGameSceneController>();

    // The run HUD: its backdrop is drawn under the playfield's camera, the rest over the tiles.
    auto& view = PlaySceneView::Create(rootWidget);
    controller.sceneView = &view;

    // The playfield world and the run engine.
    auto field = std::make_unique<InGameUIController>();
    const Vec2 screen = ui::Canvas::ScreenSize();
    auto& world = GameObject::Create("PlayfieldWorld", &root);
    // The field ends under the HUD's band, so no tile is ever under the home button.
    PlayfieldScene scene = PlayfieldScene::Build(world, *field, screen, nullptr,
                                                 PlaySceneView::HUD_BAND / ui::Canvas::REFERENCE_HEIGHT);
    auto& engineObject = GameObject::Create("KeyrunGamePlay", &root);
    auto& game = engineObject.AddComponent<KeyrunGamePlay>();
    if (scene.lineRoot) {
        // One row apart in playfield units: the engine reads one tile's world length from them.
        auto& upper = GameObject::Create("TileMarkTop", scene.lineRoot);
        upper.SetLocalPosition({0, float(game.normalTileHeightScreenRatio169), 0});
        auto& lower = GameObject::Create("TileMarkBottom", scene.lineRoot);
        lower.SetLocalPosition({0, 0, 0});
        game.tileMarkArray = {&upper, &lower};
    } else {
        game.tileLengthInUnit = float(game.normalTileHeightScreenRatio169) * InGameUIController::WorldScale();
    }
    game.SetPlayfield(field.get());
    game.SetSceneView(&view);
    engine::Ref<KeyrunGamePlay> gameRef(&game);
    view.onStopAutoPlay = [gameRef] {
        if (gameRef) gameRef->StopAutoPlay();
    };
    controller.gamelogic = &game;
    controller.SetOwnedPlayfield(std::move(field));

    engine::Ref<MainGameSceneController> self(&controller);

    // Listen: under the HUD's band (clear of the score), while the run waits on its start tile.
    auto& listen = PillButton("ListenButton", root, PlayScreenIcon::Shape::Listen, "Listen", "maingame_btn_listen", {0, 0},
                              Color(1, 1, 1, 0.82f), SLATE);
    if (auto* w = ui::Widget::Of(listen.GetGameObject())) {
        w->SetAnchor({0, 1});
        w->SetPivot({0, 1});
        w->SetAnchoredPosition({36, -330});
    }
    listen.onClick.Add([self] {
        if (self) self->OnListenButtonClicked();
    });
    listen.GetGameObject().SetActive(false);
    controller.listenButton = &listen.GetGameObject();

    // The loading panel: the level loader lives on it and it shows while the song is made ready.
    auto& panel = GameObject::Create("LevelLoader", &root);
    auto& shade = panel.AddComponent<ui::Image>();
    shade.Stretch();
    shade.SetColor(Color::FromBytes(236, 241, 252));
    shade.SetBlocker(true);
    controller.levelLoader = &panel.AddComponent<LevelLoader>();
    auto& card = Face("Card", panel, {860, 470}, {0, 40}, CARD, 56);
    auto& cardObject = card.GetGameObject();
    auto& name = WrapText("SongName", cardObject, 64, {760, 100}, {0, 145}, SLATE);
    name.SetBold(true);
    controller.lbSongName = &name;
    auto& message = WrapText("Message", cardObject, 46, {740, 130}, {0, 30}, SLATE_SOFT);
    controller.lbMessage = &message;
    auto& bar = GameObject::Create("Progress", &cardObject).AddComponent<ui::ProgressBar>();
    bar.SetSizeDelta({700, 34});
    // The bar and the error buttons share the bottom row: never shown together.
    bar.SetAnchoredPosition({0, -130});
    bar.SetBackgroundColor(TRACK);
    bar.SetFillColor(ACCENT);
    controller.progressbar = &bar;
    auto& back = PillButton("BackButton", cardObject, PlayScreenIcon::Shape::Back, "Back", "maingame_btn_back",
                            {-190, -130}, TRACK, SLATE);
    controller.backButton = &back;
    auto& retry = PillButton("RetryButton", cardObject, PlayScreenIcon::Shape::Retry, "Retry", "btn_retry",
                             {190, -130}, ACCENT, Color::White());
    controller.retryButton = &retry;

    // Home: in the HUD's band left of the song card, clear of the columns, over everything (also while
    // loading).
    auto& home = IconButton("HomeButton", root, PlayScreenIcon::Shape::Home, {0, 1}, {36, -42}, 120,
                            Color(1, 1, 1, 0.82f), SLATE);
    home.onClick.Add([self] {
        if (self) self->OnHomeButtonClicked();
    });
    controller.homeButton = &home.GetGameObject();
    return &controller;
}

}  // namespace Nuvo::Keyrun
