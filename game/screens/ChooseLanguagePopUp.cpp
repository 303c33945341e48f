/*
 * Builds the language popup in code and keeps its rows in step with the language in effect.
 * BuildScene lays out a card whose height follows the number of languages, and BuildRow wires each
 * row's button to its own view. A tap travels from the row to the localization table, then over
 * the message bus to OnLanguageChanged, which sets the font and marks the rows. The popup
 * therefore has to be subscribed for a tap to show, which OnEnable and OnDisable take care of.
 */
#include "game/screens/ChooseLanguagePopUp.h"

#include <any>

#include "game/foundation/MessageBus.h"
#include "game/foundation/ScreenLook.h"
#include "game/player/GameManager.h"
#include "game/screens/MenuIcon.h"
#include "game/screens/MenuLook.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "game/telemetry/LogManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using Nuvo::Utils::MessageBus::Message;
using Nuvo::Utils::MessageBus::MessageBus;
using Nuvo::Utils::MessageBus::MessageBusType;
namespace look = MenuLook;

constexpr float CARD_WIDTH = 880;
constexpr float ROW_WIDTH = 760;
constexpr float ROW_HEIGHT = 128;
// Centre to centre, so rows 128 high are 22 units apart.
constexpr float ROW_STEP = 150;

// A label that shows a table text when the table has the key, else the given text.
ui::Label& KeyedText(const std::string& name, GameObject& parent, const std::string& key, const std::string& fallback,
                     float size, Vec2 box, Vec2 position, Color color, bool bold) {
    return ScreenLook::Keyed(look::Text(name, parent, fallback, size, box, position, color, bold), key);
}

// Builds one row centred at y and fills in the view's references, so that InitUI can be called on
// it right away. The row's root is a bare widget that takes the touches; the visible parts are its
// children.
ChooseLanguageItemView& BuildRow(GameObject& parent, const std::string& language, float y) {
    auto& row = look::Make<ui::Widget>("Language" + language, parent, {ROW_WIDTH, ROW_HEIGHT}, {0, y});
    GameObject& object = row.GetGameObject();
    auto& view = object.AddComponent<ChooseLanguageItemView>();
    view.language = language;

    auto& face = look::Box("Face", object, {ROW_WIDTH, ROW_HEIGHT}, {0, 0}, look::CARD_SOFT, ROW_HEIGHT / 2);
    auto& badge = look::Box("Badge", object, {84, 84}, {-ROW_WIDTH / 2 + 72, 0}, look::VIOLET, 42);
    auto& globe = look::Make<MenuIcon>("Icon", badge.GetGameObject(), {52, 52}, {0, 0});
    globe.SetShape(MenuIcon::Shape::Globe);
    globe.SetColor(Color::White());

    const std::string native = ChooseLanguagePopUp::NativeName(language);
    // The name moves up by 18 only when a second line with the native name follows. For English
    // both names are equal, so the name stays centred and stands alone.
    const float nameY = native != language ? 18 : 0;
    auto& name = look::Text("Name", object, language, 44, {440, 56}, {-ROW_WIDTH / 2 + 360, nameY}, look::INK, true,
                            engine::HAlign::Left);
    view.lbLanguage = &name;
    if (native != language)
        look::Text("Native", object, native, 30, {440, 40}, {-ROW_WIDTH / 2 + 360, -30}, look::MUTED, false,
               engine::HAlign::Left);

    // Not chosen: an empty ring. Chosen: a cyan disc with a check over it.
    auto& ring = look::Box("Choose", object, {64, 64}, {ROW_WIDTH / 2 - 76, 0}, look::VIOLET_LIGHT, 32);
    // Painted in the same colour as the row's face, so the 64-unit disc behind it looks like a
    // ring 8 units thick.
    look::Box("Hole", ring.GetGameObject(), {48, 48}, {0, 0}, look::CARD_SOFT, 24);
    view.chooseLanuage = &ring.GetGameObject();
    // Lies at the same spot as the ring; LanguageSelected shows one and hides the other, so the
    // two never appear together once InitUI has run.
    auto& disc = look::Box("Selected", object, {72, 72}, {ROW_WIDTH / 2 - 76, 0}, look::CYAN, 36);
    look::Text("Check", disc.GetGameObject(), "\xE2\x9C\x93", 46, {72, 72}, {0, 2}, look::INK, true);
    view.selected = &disc;

    row.SetRaycastTarget(true);
    auto& button = object.AddComponent<ui::Button>();
    // The button sits on the row's root, but its state colours go to the face, which is what the
    // player sees.
    button.SetTargetGraphic(&face);
    button.SetColors(Color::White(), Color(0.86f, 0.9f, 1, 1), Color(0.7f, 0.7f, 0.7f, 0.6f));
    view.btnChoose = &button;
    // The click handler holds a Ref and tests it at each click instead of keeping a raw pointer to
    // the view.
    engine::Ref<ChooseLanguageItemView> self(&view);
    button.onClick.Add([self] {
        if (self) self->ChooseLanguageClick();
    });
    return view;
}

}  // namespace

// A language without an entry here comes back unchanged, which BuildRow takes as a sign to leave
// out the native line. The match is exact, including case.
std::string ChooseLanguagePopUp::NativeName(const std::string& language) {
    if (language == "Japanese") return "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // 日本語
    if (language == "Korean") return "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4";    // 한국어
    return language;
}

// The popup's row order and card height both follow from this list. A language added here also
// needs an entry in NativeName if its row is to show a native name.
const std::vector<std::string>& ChooseLanguagePopUp::ShippedLanguages() {
    static const std::vector<std::string> languages = {"English", "Japanese", "Korean"};
    return languages;
}

void ChooseLanguagePopUp::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

ui::SceneController* ChooseLanguagePopUp::BuildScene(GameObject& layer) {
    auto& root = look::PopupRoot(SCENE_NAME, layer);
    auto& popup = root.AddComponent<ChooseLanguagePopUp>();
    engine::Ref<ChooseLanguagePopUp> self(&popup);

    const auto& languages = ShippedLanguages();
    const float rowsHeight = ROW_STEP * static_cast<float>(languages.size());
    // 330 units for the header, 190 for the close button and 150 per row: three languages give 330
    // + 450 + 190 = 970, so top is 485.
    const float cardHeight = 330 + rowsHeight + 190;
    auto& card = look::Box("Card", root, {CARD_WIDTH, cardHeight}, {0, 0}, look::CARD, 56);
    GameObject& body = card.GetGameObject();
    const float top = cardHeight / 2;

    // Header: a violet ribbon over the card's top with a globe and the title.
    auto& ribbon = look::Box("Ribbon", body, {CARD_WIDTH, 250}, {0, top - 125}, look::VIOLET, 56);
    // Covers the ribbon's lowest 60 units, more than its corner radius of 56, so the bottom
    // corners look square while the top ones stay round like the card's.
    look::Box("Square", ribbon.GetGameObject(), {CARD_WIDTH, 60}, {0, -95}, look::VIOLET, 0);
    look::Box("Glow", ribbon.GetGameObject(), {CARD_WIDTH - 40, 100}, {0, 55}, Color(1, 1, 1, 0.12f), 50);
    // Centred 5 units below the ribbon's top edge, so about half of the badge rises above the
    // card.
    auto& halo = look::Box("Halo", ribbon.GetGameObject(), {150, 150}, {0, 120}, look::VIOLET, 75);
    auto& badge = look::Box("Badge", halo.GetGameObject(), {124, 124}, {0, 0}, look::GOLD, 62);
    auto& globe = look::Make<MenuIcon>("Globe", badge.GetGameObject(), {78, 78}, {0, 0});
    globe.SetShape(MenuIcon::Shape::Globe);
    globe.SetColor(look::INK);
    auto& title = KeyedText("Title", ribbon.GetGameObject(), "pu_language_title", "Language", 62, {700, 80},
                            {0, -30}, Color::White(), true);
    title.SetShadow({0, -4}, Color(0, 0, 0, 0.3f));
    KeyedText("Subtitle", body, "pu_language_subtitle", "Pick the language for the game's texts", 34, {760, 50},
              {0, top - 290}, look::MUTED, false);

    auto& rows = GameObject::Create("Rows", &body);
    // Centre of the first row, 10 units below the header area. With three languages the centres
    // are 70, -80 and -230, and the last row ends at -294, above the close button's top at -315.
    float y = top - 330 - ROW_STEP / 2 - 10;
    for (const std::string& language : languages) {
        popup.listLanguage.emplace_back(&BuildRow(rows, language, y));
        y -= ROW_STEP;
    }

    ui::Label* closeText = nullptr;
    auto& close = look::PillButton("ButtonClose", body, {380, 120}, {0, -top + 110}, look::CYAN, look::CYAN_LIGHT,
                                   look::INK, &closeText);
    closeText->SetText("Close");
    // Without the key in the table the plain "Close" set before stays.
    if (ui::Localization::Exists("pu_language_btn_close")) closeText->SetLocalizationKey("pu_language_btn_close");
    close.onClick.Add([self] {
        if (self) self->ClosePopUp();
    });
    // The controller was enabled before its rows existed.
    popup.SelectLanguageController(ui::Localization::CurrentLanguage());
    return &popup;
}

// Can run before BuildScene has filled listLanguage, in which case the marking loop does nothing.
// On a later enable it picks up a language changed while the popup was disabled and not listening.
void ChooseLanguagePopUp::OnEnable() {
    SceneController::OnEnable();
    // The flag keeps one subscription per popup even if OnEnable runs twice without an OnDisable
    // between, so one change is not logged twice.
    if (!subscribed_) {
        MessageBus::Instance()->Subscribe(MessageBusType::LanguageChanged, this, &ChooseLanguagePopUp::OnLanguageChanged);
        subscribed_ = true;
    }
    SelectLanguageController(ui::Localization::CurrentLanguage());
}

void ChooseLanguagePopUp::OnDisable() {
    SceneController::OnDisable();
    if (subscribed_) {
        // Names the same object and method as the subscription in OnEnable; the two calls have to
        // change together.
        MessageBus::Instance()->Unsubscribe(MessageBusType::LanguageChanged, this,
                                            &ChooseLanguagePopUp::OnLanguageChanged);
        subscribed_ = false;
    }
}

// Goes over all rows, since the old mark must be cleared as well as the new one set. If no row
// matches the language, none is marked.
void ChooseLanguagePopUp::SelectLanguageController(const std::string& currLanguage) {
    for (const auto& row : listLanguage)
        if (auto* view = row.Get()) view->InitUI(currLanguage);
}

void ChooseLanguagePopUp::OnLanguageChanged(const Message& msg) {
    // The pointer form of any_cast gives null instead of throwing when the type differs. The
    // payload must be exactly a std::string; a const char* would end up in the error branch.
    const auto* name = std::any_cast<std::string>(&msg.data);
    if (!name) {
        engine::Log::Error("ChooseLanguagePopUp: a language change without a language name");
        return;
    }
    const std::string language = *name;
    LogManager::Log_InteractWithPopup(POPUP_TYPE, "change language to " + language, "none", 0);
    GameManager::Instance()->SetupGameFont(language);
    SelectLanguageController(language);
    Nuvo::Utils::AnalyticsHelper::LogClickItem("Change language " + language);
}

void ChooseLanguagePopUp::ClosePopUp() {
    LogManager::Log_InteractWithPopup(POPUP_TYPE, "close", "none", 0);
    SceneManager::Instance()->CloseScene();
}

}  // namespace Nuvo::Keyrun
