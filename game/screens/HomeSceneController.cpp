#include "game/screens/HomeSceneController.h"

#include <memory>
#include <string>

#include "game/play/LevelDataModel.h"
#include "game/player/GameManager.h"
#include "game/player/LivesManager.h"
#include "game/player/ProfileHelper.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/GradientImage.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

const Color INK = Color::FromBytes(14, 16, 34);
const Color SKY_TOP = Color::FromBytes(24, 26, 60);
const Color SKY_BOTTOM = Color::FromBytes(64, 34, 100);
const Color CYAN = Color::FromBytes(72, 220, 255);
const Color VIOLET = Color::FromBytes(176, 120, 255);
const Color CARD = Color::FromBytes(255, 255, 255);
const Color SOFT = Color::FromBytes(206, 204, 240);
const Color HOT = Color::FromBytes(255, 112, 112);
const Color NEW = Color::FromBytes(104, 224, 150);

constexpr float ROW_HEIGHT = 168;
constexpr float ROW_GAP = 22;
constexpr float ROW_WIDTH = 960;
constexpr float LIST_TOP = 420;  // the list's top edge below the screen's top (under the menu's top bar)
// Room under the last row, so it can scroll clear of the menu's tab bar.
constexpr float LIST_BOTTOM_ROOM = 220;

ui::Image& Box(const std::string& name, GameObject& parent, Vec2 size, Vec2 position, Color color, float radius = 0) {
    auto& image = GameObject::Create(name, &parent).AddComponent<ui::Image>();
    image.SetSizeDelta(size);
    image.SetAnchoredPosition(position);
    image.SetColor(color);
    image.SetCornerRadius(radius);
    image.SetRaycastTarget(false);
    return image;
}

ui::Label& Text(const std::string& name, GameObject& parent, const std::string& text, float size, Vec2 box,
                Vec2 position, Color color, engine::HAlign align = engine::HAlign::Center) {
    auto& label = GameObject::Create(name, &parent).AddComponent<ui::Label>();
    label.SetSizeDelta(box);
    label.SetAnchoredPosition(position);
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetAlignment(align, engine::VAlign::Middle);
    label.SetOverflow(ui::Label::Overflow::Shrink);
    return label;
}

// A pill with a symbol and a number, for the top bar.
ui::Label& Counter(const std::string& name, GameObject& parent, Vec2 position, const std::string& symbol, Color tint) {
    auto& group = GameObject::Create(name, &parent).AddComponent<ui::Widget>();
    group.SetSizeDelta({230, 84});
    group.SetAnchoredPosition(position);
    GameObject& pill = group.GetGameObject();
    Box("Back", pill, {230, 84}, {0, 0}, Color(0, 0, 0, 0.32f), 42);
    Text("Symbol", pill, symbol, 44, {60, 84}, {-70, 0}, tint);
    auto& value = Text("Value", pill, "0", 44, {130, 84}, {30, 0}, Color::White(),
                       engine::HAlign::Left);
    value.SetBold(true);
    return value;
}

}  // namespace

void HomeSceneController::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

ui::SceneController* HomeSceneController::BuildScene(GameObject& layer) {
    auto& root = GameObject::Create(SCENE_NAME, &layer);
    auto& backdrop = root.AddComponent<GradientImage>();
    backdrop.Stretch();
    backdrop.SetGradient(SKY_TOP, SKY_BOTTOM);
    auto& home = root.AddComponent<HomeSceneController>();

    // Top bar: the title and the player's lives and diamonds, pinned to the screen's top.
    auto& top = GameObject::Create("TopBar", &root);
    auto& topWidget = top.AddComponent<ui::Widget>();
    topWidget.SetAnchors({0, 1}, {1, 1});
    topWidget.SetPivot({0.5f, 1});
    topWidget.SetSizeDelta({0, LIST_TOP});
    topWidget.SetAnchoredPosition({0, 0});
    auto& title = Text("Title", top, "keyrun", 96, {500, 120}, {-250, -40}, Color::White(), engine::HAlign::Left);
    title.SetBold(true);
    title.SetShadow({0, -5}, Color(0, 0, 0, 0.3f));
    home.lbLives = &Counter("Lives", top, {160, 120}, "\xE2\x99\xA5", HOT);
    home.lbDiamonds = &Counter("Diamonds", top, {405, 120}, "\xE2\x97\x86", CYAN);
    Text("Heading", top, "Songs", 54, {940, 80}, {-10, -150}, SOFT, engine::HAlign::Left).SetBold(true);

    // The song list: a clipped, vertically scrolling viewport under the top bar.
    auto& viewport = GameObject::Create("SongList", &root);
    auto& scroll = viewport.AddComponent<ui::ScrollView>();
    scroll.Stretch(0, 0, 0, LIST_TOP);
    scroll.SetClipping(true);
    scroll.SetDirection(ui::ScrollView::Direction::Vertical);
    scroll.SetRaycastTarget(true);
    auto& content = GameObject::Create("SongContainer", &viewport);
    auto& contentWidget = content.AddComponent<ui::Widget>();
    contentWidget.SetAnchors({0, 1}, {1, 1});
    contentWidget.SetPivot({0.5f, 1});
    contentWidget.SetSizeDelta({0, 0});
    scroll.SetContent(&content);
    home.songList = &scroll;
    home.songContainer = &content;

    auto& empty = Text("Empty", root, "No songs yet", 48, {900, 100}, {0, 0}, SOFT);
    empty.GetGameObject().SetActive(false);
    home.lbEmpty = &empty;
    return &home;
}

void HomeSceneController::OnActivated() {
    if (!rowsBuilt_) BuildRows();
    // The menu layer's top bar shows the counters in their place.
    const auto* navigator = ui::SceneNavigator::Instance();
    const bool menuShown = navigator && navigator->MenuLayer();
    for (auto* label : {lbLives.Get(), lbDiamonds.Get()})
        if (label && label->GetGameObject().Parent()) label->GetGameObject().Parent()->SetActive(!menuShown);
    RefreshCounters();
}

void HomeSceneController::OnEnable() {
    SceneController::OnEnable();
    shouldProcessSongItemClick = true;
}

void HomeSceneController::OnFocusChanged(bool focused) {
    // Back from a popup (the lives popup): the counters may have changed.
    if (focused) RefreshCounters();
}

void HomeSceneController::OnBackKey() {
    if (ui::SceneNavigator::IsSceneRegistered(ProjectConstants::SceneNames::GetSceneName(
            ProjectConstants::Scenes::MessageBoxPopup)))
        SceneManager::Instance()->OpenExitConfirmation();
}

void HomeSceneController::RefreshCounters() {
    auto* profile = ProfileHelper::Instance();
    if (auto* lives = lbLives.Get()) lives->SetText(std::to_string(profile->CurrentLife()));
    if (auto* diamonds = lbDiamonds.Get()) diamonds->SetText(std::to_string(profile->CurrentDiamond()));
}

void HomeSceneController::BuildRows() {
    rowsBuilt_ = true;
    auto* container = songContainer.Get();
    if (!container) return;
    auto* store = GameManager::Instance()->StoreData();
    if (!store || store->listAllSongs.empty()) {
        engine::Log::Warning("Can't get song list from store data");
        if (auto* empty = lbEmpty.Get()) empty->GetGameObject().SetActive(true);
        return;
    }
    engine::Ref<HomeSceneController> self(this);
    float y = ROW_GAP;
    int index = 0;
    for (const auto& song : store->listAllSongs) {
        if (!song) continue;
        ++index;
        auto& card = GameObject::Create("Song_" + song->storeID, container);
        auto& cardImage = card.AddComponent<ui::Image>();
        cardImage.SetAnchor({0.5f, 1});
        cardImage.SetPivot({0.5f, 1});
        cardImage.SetSizeDelta({ROW_WIDTH, ROW_HEIGHT});
        cardImage.SetAnchoredPosition({0, -y});
        cardImage.SetColor(CARD);
        cardImage.SetCornerRadius(36);
        auto& button = card.AddComponent<ui::Button>();
        button.SetColors(Color::White(), Color(0.86f, 0.9f, 1, 1), Color(0.8f, 0.8f, 0.8f, 0.6f));
        SongDataModelRef row = song;
        button.onClick.Add([self, row] {
            if (self) self->OnSongItemClicked(row);
        });

        // The row's number on a round key, the title and author, the type badge and the play mark.
        auto& number = Box("Index", card, {104, 104}, {-ROW_WIDTH / 2 + 82, -ROW_HEIGHT / 2}, INK, 52);
        number.SetAnchor({0.5f, 1});
        Text("Value", number.GetGameObject(), std::to_string(index), 44, {104, 104}, {0, 0}, Color::White())
            .SetBold(true);
        const bool badged = song->type == SongItemType::Hot || song->type == SongItemType::New;
        const float textWidth = badged ? 470 : 580;
        const float textX = -ROW_WIDTH / 2 + 160 + textWidth / 2;
        auto& name = Text("Name", card, song->name, 46, {textWidth, 64}, {textX, -54}, INK, engine::HAlign::Left);
        name.SetAnchor({0.5f, 1});
        name.SetBold(true);
        auto& author = Text("Author", card, song->author, 34, {textWidth, 50}, {textX, -114},
                            Color::FromBytes(98, 100, 140), engine::HAlign::Left);
        author.SetAnchor({0.5f, 1});
        if (badged) {
            const bool hot = song->type == SongItemType::Hot;
            auto& badge = Box("Badge", card, {110, 50}, {ROW_WIDTH / 2 - 250, -ROW_HEIGHT / 2}, hot ? HOT : NEW, 25);
            badge.SetAnchor({0.5f, 1});
            Text("Text", badge.GetGameObject(), hot ? "HOT" : "NEW", 30, {110, 50}, {0, 0}, Color::White())
                .SetBold(true);
        }
        auto& play = Box("Play", card, {124, 104}, {ROW_WIDTH / 2 - 96, -ROW_HEIGHT / 2}, CYAN, 52);
        play.SetAnchor({0.5f, 1});
        Text("Mark", play.GetGameObject(), "\xE2\x96\xB6", 50, {124, 104}, {5, 0}, INK);

        rows_.push_back({row, engine::Ref<GameObject>(&card), engine::Ref<ui::Button>(&button)});
        y += ROW_HEIGHT + ROW_GAP;
    }
    if (auto* widget = ui::Widget::Of(*container)) widget->SetSizeDelta({0, y + ROW_GAP + LIST_BOTTOM_ROOM});
    engine::Log::Info("Home screen: " + std::to_string(rows_.size()) + " songs");
}

void HomeSceneController::OnSongItemClicked(const SongDataModelRef& song) {
    auto* lives = Nuvo::Utils::LivesManager::Instance();
    if (!lives->CanPlaySong()) {
        lives->SuggestRechargeLives();
        return;
    }
    if (!shouldProcessSongItemClick) return;
    shouldProcessSongItemClick = false;
    auto* store = GameManager::Instance();
    if (!store->sessionData) store->sessionData = std::make_shared<SessionDataModel>();
    auto level = std::make_shared<LevelDataModel>();
    level->songData = song;
    store->sessionData->currentLevel = level;
    Nuvo::Utils::AnalyticsHelper::LogClickItem("Play song in HOME");
    SceneManager::Instance()->OpenScene(ProjectConstants::Scenes::MainGame, {}, false, "home");
}

}  // namespace Nuvo::Keyrun
