// The rating popup's look: a white card with a star badge, five stars, the label under them, the rate
// button, the feedback options with the send button, the thank-you note and the card's clips.
#include <string>

#include "game/play/HudGlyph.h"
#include "game/screens/MenuLook.h"
#include "game/screens/RatingPopUpController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TweenAlpha.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using Nuvo::Keyrun::HudGlyph;
namespace look = Nuvo::Keyrun::MenuLook;

constexpr Vec2 CARD_SIZE{920, 1240};
constexpr int STAR_COUNT = 5;
constexpr float STAR_SIZE = 128;
// Stars 128 wide at a pitch of 150 leave 22 units between neighbours.
constexpr float STAR_PITCH = 150;
constexpr float STAR_Y = 250;
constexpr Vec2 OPTION_SIZE{780, 96};
// Rows are centred at -20, -130, -240 and -350. The last one ends at -398 and the send button, 124
// high around -500, starts at -438, which leaves 40 units between them; a fifth row would run into
// the button.
constexpr float OPTIONS_TOP = -20;
constexpr float OPTION_PITCH = 110;
constexpr float SEND_Y = -500;
constexpr float SEND_FADE = 0.25f;
// The plain options only; the fourth has a text input and gets its key in BuildScene.
const char* const OPTION_KEYS[] = {"pu_rate_option1", "pu_rate_option2", "pu_rate_option3"};

// The label is made with an empty text; what it shows comes from the localization key.
ui::Label& Localized(const std::string& name, GameObject& parent, const std::string& key, float size, Vec2 box,
                     Vec2 position, Color color, bool bold = false, engine::HAlign align = engine::HAlign::Center) {
    auto& label = look::Text(name, parent, "", size, box, position, color, bold, align);
    label.SetLocalizationKey(key);
    return label;
}

// A card-sized holder that the clips switch and fade as one. It takes no touches itself, so its
// empty areas do not cover the stars or the close mark.
GameObject& Group(const std::string& name, GameObject& parent) {
    auto& widget = look::Make<ui::Widget>(name, parent, CARD_SIZE, {0, 0});
    widget.SetRaycastTarget(false);
    return widget.GetGameObject();
}

RateItemView& Star(GameObject& row, int i) {
    // Centres the row on 0: for five stars i - 2 runs from -2 to 2, giving x from -300 to 300 in
    // steps of 150.
    const float x = (float(i) - (STAR_COUNT - 1) / 2.0f) * STAR_PITCH;
    auto& base = look::Make<HudGlyph>("Star" + std::to_string(i + 1), row, {STAR_SIZE, STAR_SIZE}, {x, STAR_Y});
    base.SetStyle(HudGlyph::Unlit());
    base.SetRaycastTarget(true);
    // The gold glyph lies over the unlit one, which stays visible and takes the touch. RateActive
    // switches only this overlay, through starActive.
    auto& lit = look::Make<HudGlyph>("Lit", base.GetGameObject(), {STAR_SIZE, STAR_SIZE}, {0, 0});
    lit.SetStyle(HudGlyph::Gold());
    lit.GetGameObject().SetActive(false);
    auto& star = base.GetGameObject().AddComponent<RateItemView>();
    star.starActive = &lit.GetGameObject();
    star.index = i + 1;
    auto& button = base.GetGameObject().AddComponent<ui::Button>();
    button.SetColors(Color::White(), Color(0.9f, 0.9f, 0.9f, 1), Color(0.7f, 0.7f, 0.7f, 0.6f));
    engine::Ref<RateItemView> self(&star);
    button.onClick.Add([self] {
        if (self) self->OnClickStar();
    });
    return star;
}

// A check box at the row's left: a white box while off, a cyan one with a tick while on.
ui::Toggle& CheckRow(const std::string& name, GameObject& parent, float y) {
    auto& row = look::Box(name, parent, OPTION_SIZE, {0, y}, look::CARD_SOFT, OPTION_SIZE.y / 2);
    row.SetRaycastTarget(true);
    GameObject& object = row.GetGameObject();
    // The box centre is -390 + 56 = -334, so the 56-unit box begins 28 units inside the row's left
    // end.
    const Vec2 boxAt{-OPTION_SIZE.x / 2 + 56, 0};
    auto& off = look::Box("Unchecked", object, {56, 56}, boxAt, look::CARD, 16);
    // A strip 6 high centred at -25 ends at -28, flush with the bottom of the 56-unit box.
    look::Box("Edge", off.GetGameObject(), {56, 6}, {0, -25}, Color::FromBytes(206, 204, 236), 3);
    auto& on = look::Box("Checked", object, {56, 56}, boxAt, look::CYAN, 16);
    look::Text("Tick", on.GetGameObject(), "\xE2\x9C\x93", 44, {56, 56}, {0, 0}, look::INK, true);
    auto& toggle = object.AddComponent<ui::Toggle>();
    // The whole row is the toggle's target, not just the small box.
    toggle.SetTargetGraphic(&row);
    toggle.SetColors(Color::White(), Color(0.92f, 0.92f, 1, 1), Color(0.8f, 0.8f, 0.8f, 0.6f));
    toggle.SetGraphic(&on);
    toggle.SetOffGraphic(&off);
    // Set before Option attaches its listener, so building a row raises no OnCheckedValueChanged.
    toggle.SetIsOn(false, false);
    return toggle;
}

// Builds a row and wires it to its item. With an input, the label shrinks from 620 to 140 units to
// make room for the field, and GetComment then returns what was typed instead of the label.
RatingOptionFeedbackItem& Option(GameObject& parent, int i, const char* key, bool withInput) {
    auto& toggle = CheckRow("Option" + std::to_string(i + 1), parent, OPTIONS_TOP - OPTION_PITCH * float(i));
    GameObject& object = toggle.GetGameObject();
    auto& item = object.AddComponent<RatingOptionFeedbackItem>();
    item.toggle = &toggle;
    engine::Ref<RatingOptionFeedbackItem> self(&item);
    // The new value is dropped: listeners learn only that something changed and ask IsChecked for
    // the state.
    toggle.onValueChanged.Add([self](bool) {
        if (self) self->OnToggleValueChanged();
    });
    if (!withInput) {
        item.lbOption = &Localized("Label", object, key, 38, {620, 80}, {50, 0}, look::INK, false, engine::HAlign::Left);
        return item;
    }
    item.lbOption = &Localized("Label", object, key, 38, {140, 80}, {-200, 0}, look::INK, false, engine::HAlign::Left);
    auto& field = look::Box("Input", object, {460, 72}, {150, 0}, look::CARD, 36);
    field.SetRaycastTarget(true);
    auto& input = field.GetGameObject().AddComponent<ui::InputField>();
    input.SetTextLabel(&look::Text("Text", field.GetGameObject(), "", 34, {430, 64}, {0, 0}, look::INK, false,
                                   engine::HAlign::Left));
    // Shares the text's box, so the hint stands exactly where the typed text will appear.
    input.SetPlaceholder(&Localized("Placeholder", field.GetGameObject(), "pu_rate_option_hint", 34, {430, 64}, {0, 0},
                                    look::MUTED, false, engine::HAlign::Left));
    input.SetCharacterLimit(200);
    input.onValueChanged.Add([self](const std::string&) {
        if (self) self->OnChangeInputText();
    });
    item.inputText = &input;
    return item;
}

// The clips address the card's groups by object name, so "RateGroup", "Options" and "Thanks" must
// match the names given in BuildScene. This one swaps the rate button for the options, which fade
// in over 0.22 s while rising 40 units. The stars are in no group and stay usable, so the rating
// can still be changed.
engine::ClipPtr ShowOptionsClip() {
    return engine::AnimationClip::Builder("ShowFeedbackOption")
        .Wrap(engine::WrapMode::Once)
        .Active("RateGroup", {{0, false}})
        .Active("Thanks", {{0, false}})
        .Active("Options", {{0, true}})
        .Alpha("Options", {{0, 0}, {0.22f, 1}})
        .Position2D("Options", {{0, {0, -40, 0}}, {0.22f, {0, 0, 0}}}, engine::Interpolation::Smooth)
        .Build();
}

// Puts the card back to its starting state at time 0, whichever clip ran in the last opening. The
// alpha of the other two groups needs no reset, as the clips that show them start it from 0.
engine::ClipPtr ResetClip() {
    return engine::AnimationClip::Builder(RatingPopUpController::CLIP_ENABLE_SEND)
        .Wrap(engine::WrapMode::Once)
        .Active("RateGroup", {{0, true}})
        .Alpha("RateGroup", {{0, 1}})
        .Active("Options", {{0, false}})
        .Active("Thanks", {{0, false}})
        .Build();
}

// The options are gone at 0.18 s, and only then does the note appear, growing from 0.85 to full
// size by 0.4 s. With the close 1.5 s after the send, it stands complete for about 1.1 s.
engine::ClipPtr ThanksClip() {
    return engine::AnimationClip::Builder(RatingPopUpController::CLIP_WAIT_FOR_PUSH)
        .Wrap(engine::WrapMode::Once)
        .Alpha("Options", {{0, 1}, {0.18f, 0}})
        .Active("Options", {{0, true}, {0.18f, false}})
        .Active("Thanks", {{0, false}, {0.18f, true}})
        .Alpha("Thanks", {{0.18f, 0}, {0.4f, 1}})
        .Scale("Thanks", {{0.18f, {0.85f, 0.85f, 1}}, {0.4f, {1, 1, 1}}})
        .Build();
}

}  // namespace

// Creates the popup's object tree under the layer and fills the controller's Refs with the parts
// it drives. The options, the send button and the note start inactive; the clips and the send
// routine bring them up later.
ui::SceneController* RatingPopUpController::BuildScene(GameObject& layer) {
    auto& root = look::PopupRoot(SCENE_NAME, layer);
    auto& popup = root.AddComponent<RatingPopUpController>();

    const auto card = look::BadgeCard(root, CARD_SIZE, 170, look::VIOLET, 136, look::VIOLET_LIGHT);
    GameObject& face = card.face;
    look::Make<HudGlyph>("Mark", card.badge, {92, 92}, {0, 2}).SetStyle(HudGlyph::Gold());

    engine::Ref<RatingPopUpController> self(&popup);
    auto& close = look::Make<ui::Image>("Close", face, {96, 96}, {CARD_SIZE.x / 2 - 72, CARD_SIZE.y / 2 - 72});
    close.SetColor(look::CARD_SOFT);
    close.SetCornerRadius(48);
    look::Text("Mark", close.GetGameObject(), "\xE2\x9C\x95", 48, {96, 96}, {0, 0}, look::MUTED, true);
    close.GetGameObject().AddComponent<ui::Button>().onClick.Add([self] {
        if (self) self->CloseScene();
    });

    Localized("Title", face, "pu_rate_title", 60, {760, 90}, {0, 470}, look::INK, true);
    Localized("Subtitle", face, "pu_rate_subtitle", 38, {760, 60}, {0, 390}, look::MUTED);
    // The order matters: item i must be the star drawn at place i, since Rating lights the first
    // items and HookViews numbers them by position.
    for (int i = 0; i < STAR_COUNT; ++i) popup.rateItem.emplace_back(&Star(face, i));
    auto& label = look::Text("StarLabel", face, "", 40, {800, 110}, {0, 110}, look::VIOLET, true);
    label.SetWrap(true);
    popup.starLabel = &label;

    // Before the options: the rate button.
    GameObject& rateGroup = Group("RateGroup", face);
    // A little keyboard over the rate button.
    auto& keys = look::Box("Keys", rateGroup, {600, 170}, {0, -50}, look::VIOLET, 30);
    // Seven white keys 74 wide at a pitch of 80, from x -240 to 240, with 6 units between them.
    for (int k = 0; k < 7; ++k)
        look::Box("White" + std::to_string(k), keys.GetGameObject(), {74, 140}, {(float(k) - 3) * 80, -3}, look::CARD, 10);
    // Black key k lies midway between white keys k and k + 1: key 0 at -200, between -240 and
    // -160. Skipping 2 leaves the gap a real keyboard has between E and F.
    for (int k : {0, 1, 3, 4, 5})
        look::Box("Black" + std::to_string(k), keys.GetGameObject(), {44, 84}, {(float(k) - 2.5f) * 80, 25}, look::INK, 8);
    ui::Label* rateText = nullptr;
    auto& rate = look::PillButton("RateButton", rateGroup, {440, 130}, {0, -260}, look::CYAN, look::CYAN_LIGHT,
                                  look::INK, &rateText);
    rateText->SetLocalizationKey("pu_rate_btn_rate");
    rate.onClick.Add([self] {
        if (self) self->RatingClick();
    });
    Localized("Hint", rateGroup, "pu_rate_hint", 34, {760, 60}, {0, -420}, look::MUTED);

    // The feedback options and the send button.
    GameObject& options = Group("Options", face);
    for (int i = 0; i < 3; ++i) popup.listRatingOption.emplace_back(&Option(options, i, OPTION_KEYS[i], false));
    // Added last, so a typed comment also comes last in CollectComments.
    popup.listRatingOption.emplace_back(&Option(options, 3, "pu_rate_option4", true));
    ui::Label* sendText = nullptr;
    auto& send = look::PillButton("SendButton", options, {400, 124}, {0, SEND_Y}, look::VIOLET, look::VIOLET_LIGHT,
                                  Color::White(), &sendText);
    sendText->SetLocalizationKey("pu_rate_btn_send");
    send.onClick.Add([self] {
        if (self) self->SendFeedbackClick();
    });
    auto& fade = send.GetGameObject().AddComponent<ui::TweenAlpha>();
    fade.from = 0;
    fade.to = 1;
    fade.duration = SEND_FADE;
    // Starts the button fully clear, so its first showing fades in from nothing.
    fade.Sample(0);
    send.GetGameObject().SetActive(false);
    popup.btnSendRating = &send.GetGameObject();
    popup.animButtonSendRating = &fade;
    options.SetActive(false);

    // After a send: the thank-you note.
    GameObject& thanks = Group("Thanks", face);
    look::Text("Note", thanks, "\xE2\x99\xAA", 120, {200, 160}, {0, -120}, look::VIOLET, true);
    Localized("Text", thanks, "pu_rate_thanks", 52, {800, 80}, {0, -250}, look::INK, true);
    Localized("SubText", thanks, "pu_rate_thanks_sub", 36, {800, 60}, {0, -330}, look::MUTED);
    thanks.SetActive(false);

    auto& clips = face.AddComponent<engine::Animation>();
    // The default clip is the one that reveals the options; played automatically, it would show
    // them before any star is chosen.
    clips.SetPlayAutomatically(false);
    // Unscaled time keeps the clips running while the game's time scale is 0.
    clips.SetUseUnscaledTime(true);
    // The default clip, which ShowFeedBackOption starts with a plain Play(); the two added below
    // are played by name.
    clips.SetClip(ShowOptionsClip());
    clips.AddClip(ResetClip());
    clips.AddClip(ThanksClip());
    popup.showFeedbackOption = &clips;
    return &popup;
}
