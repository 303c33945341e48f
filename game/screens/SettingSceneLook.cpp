// The settings screen's look: backdrop, header, the entries as white cards in a table (sound switch,
// language, rating, information) and the tab's slide animations.
#include <string>

#include "game/play/HudGlyph.h"
#include "game/screens/ListLook.h"
#include "game/screens/MenuLook.h"
#include "game/screens/RateButton.h"
#include "game/screens/SettingSceneController.h"
#include "game/screens/SoundButton.h"
#include "game/screens/UIToggleSprite.h"
#include "game/screens/VersionLabel.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableLayout.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace look = MenuLook;

const Color TRACK_OFF = Color::FromBytes(206, 204, 226);

constexpr float HEADER = 330;  // the table's top edge below the screen's top
// Size of one card. The offsets below count from the card's centre, so its right edge lies at x =
// 480 and its bottom edge at y = -85.
constexpr Vec2 ENTRY{960, 170};
constexpr float SLIDE = 1080;

// A white card with a round icon and a caption; answers the card's object.
GameObject& Entry(const std::string& name, GameObject& table, const std::string& captionKey, Color iconColor,
                  const std::string& icon, GameObject** iconObject = nullptr) {
    auto& card = look::Make<ui::Image>(name, table, ENTRY, {0, 0});
    card.SetColor(look::CARD);
    card.SetCornerRadius(40);
    GameObject& object = card.GetGameObject();
    // A 6-high strip centred at y = -82, flush with the card's bottom edge. Being 80 narrower than
    // the card, it stops 40 short on each side, which equals the corner radius and keeps it off
    // the rounded corners.
    look::Box("Edge", object, {ENTRY.x - 80, 6}, {0, -ENTRY.y / 2 + 3}, Color::FromBytes(218, 220, 242), 3);
    // A radius of half the 108 side makes the badge a circle. Its centre at x = -390 leaves 36
    // between it and the card's left edge.
    auto& badge = look::Box("Icon", object, {108, 108}, {-ENTRY.x / 2 + 90, 0}, iconColor, 54);
    // Lets the caller draw its own picture in the badge; the rating entry passes an empty icon
    // text and adds a star this way.
    if (iconObject) *iconObject = &badge.GetGameObject();
    if (!icon.empty()) look::Text("Mark", badge.GetGameObject(), icon, 54, {108, 108}, {0, 2}, look::INK, true);
    look::Text("Caption", object, "", 46, {460, 80}, {-90, 0}, look::INK, true, engine::HAlign::Left)
        .SetLocalizationKey(captionKey);
    return object;
}

// Makes the whole card the press target, so the chevron and value texts need no handler. The sound
// card goes without it, as its switch takes the presses itself.
ui::Button& Pressable(GameObject& card) {
    auto& button = card.AddComponent<ui::Button>();
    button.SetColors(Color::White(), Color(0.86f, 0.9f, 1, 1), Color(0.8f, 0.8f, 0.8f, 0.6f));
    return button;
}

void Chevron(GameObject& card) {
    look::Text("Chevron", card, "\xE2\x80\xBA", 84, {60, 120}, {ENTRY.x / 2 - 60, 6}, look::MUTED, true);
}

// The sound switch: a cyan track with the knob right while on, a grey one with the knob left while off.
UIToggleSprite& SoundSwitch(GameObject& card) {
    auto& track = look::Make<ui::Widget>("SoundSwitch", card, {170, 92}, {ENTRY.x / 2 - 130, 0});
    // The track is a plain widget that holds the two pictures, so it has to accept the presses for
    // them.
    track.SetRaycastTarget(true);
    GameObject& object = track.GetGameObject();
    // Both pictures have the same size and place, each with its own knob, so changing state means
    // showing one instead of the other. A knob 39 off centre leaves 8 to the track's end (85 - 39
    // - 38), the same as above and below it.
    auto& off = look::Box("Off", object, {170, 92}, {0, 0}, TRACK_OFF, 46);
    look::Box("Knob", off.GetGameObject(), {76, 76}, {-39, 0}, look::CARD, 38);
    auto& on = look::Box("On", object, {170, 92}, {0, 0}, look::CYAN, 46);
    look::Box("Knob", on.GetGameObject(), {76, 76}, {39, 0}, look::CARD, 38);
    auto& toggle = object.AddComponent<UIToggleSprite>();
    toggle.SetTransition(ui::Button::Transition::None);
    toggle.SetGraphic(&on);
    toggle.SetOffGraphic(&off);
    toggle.sprite = &on;
    toggle.normalSpriteName = "switch_on";
    toggle.toggledSpriteName = "switch_off";
    // Set before BuildScene adds its handler, so this starting state neither logs a click nor
    // changes the mute setting.
    toggle.SetIsOn(true, false);
    object.AddComponent<SoundButton>();
    return toggle;
}

std::shared_ptr<const engine::AnimatorController> TabController() {
    // HIDE_SECONDS equals SceneManager::SCENE_CHANGE_DELAY, both 0.12 s, so the slide out fills
    // the wait before the switch. Change the two together; a longer slide would be cut off.
    return ScreenLook::TabSlideController("Setting", ScreenLook::SHOW_TO_LEFT | ScreenLook::HIDE_TO_RIGHT, SettingSceneController::SHOW_SECONDS, SettingSceneController::HIDE_SECONDS, SLIDE);
}

}  // namespace

// Creates the widgets under the given layer and fills compTable and lbLanguage, which the
// controller's methods use later. Handlers capture a Ref instead of the bare screen, so a press
// after its destruction does nothing.
ui::SceneController* SettingSceneController::BuildScene(GameObject& layer) {
    auto& screen = ListLook::TabScreen<SettingSceneController>(layer, SCENE_NAME, TabController());
    GameObject& root = screen.GetGameObject();

    auto& top = look::Make<ui::Widget>("Header", root, {0, HEADER}, {0, 0});
    // Anchored to both top corners, the header spans the full width with its own width left at 0.
    // The pivot on the top edge makes its 330 height hang down from there.
    top.SetAnchors({0, 1}, {1, 1});
    top.SetPivot({0.5f, 1});
    top.SetRaycastTarget(false);
    auto& title = look::Text("Title", top.GetGameObject(), "", 76, {600, 110}, {-180, -70}, Color::White(), true,
                             engine::HAlign::Left);
    title.SetLocalizationKey("setting_title");
    title.SetShadow({0, -5}, Color(0, 0, 0, 0.3f));

    // The entries, top down from under the header.
    auto& list = look::Make<ui::Widget>("Entries", root, {0, 0}, {0, -HEADER - 20});
    // A zero-size point at the top centre, 350 down: the header's 330 and a gap of 20.
    list.SetAnchors({0.5f, 1}, {0.5f, 1});
    list.SetRaycastTarget(false);
    GameObject& table = list.GetGameObject();
    auto& layout = table.AddComponent<ui::TableLayout>();
    layout.SetColumns(1);
    // Cards 170 high with 28 between them sit 198 apart, so the four take 4 * 170 + 3 * 28 = 764.
    layout.SetSpacing({0, 28});
    screen.compTable = &layout;
    engine::Ref<SettingSceneController> self(&screen);

    GameObject& sound = Entry("Sound", table, "setting_sound", look::CYAN, "\xE2\x99\xAA");
    auto& soundSwitch = SoundSwitch(sound);
    soundSwitch.onValueChanged.Add([self](bool on) {
        if (self) self->OnSoundTogglePressed(on);
    });

    GameObject& language = Entry("Language", table, "setting_language", look::VIOLET_LIGHT, "Aa");
    // Left empty here; ShowLanguage fills it when the screen is activated. The box ends at x =
    // 380, 10 short of the chevron's.
    screen.lbLanguage = &look::Text("Value", language, "", 40, {260, 70}, {ENTRY.x / 2 - 230, 0}, look::MUTED, false,
                                    engine::HAlign::Right);
    Chevron(language);
    Pressable(language).onClick.Add([self] {
        if (self) self->OnChooseLanuageClicked();
    });

    GameObject* rateIcon = nullptr;
    GameObject& rate = Entry("Rate", table, "setting_rate", look::GOLD, "", &rateIcon);
    auto& star = look::Make<HudGlyph>("Star", *rateIcon, {70, 70}, {0, 2});
    star.SetStyle(HudGlyph::Plain(Color::White()));
    Chevron(rate);
    auto& rateButton = rate.AddComponent<Nuvo::RateButton>();
    // The press goes to the rate component and not to the screen, so the reference guards that
    // component.
    engine::Ref<Nuvo::RateButton> rater(&rateButton);
    Pressable(rate).onClick.Add([rater] {
        if (rater) rater->OpenExternalRatingUI();
    });

    GameObject& info = Entry("Information", table, "setting_info", look::MINT, "i");
    // This card has no chevron, so the text can end at x = 440, further right than the language
    // value.
    auto& version = look::Text("Version", info, "", 40, {260, 70}, {ENTRY.x / 2 - 170, 0}, look::MUTED, false,
                               engine::HAlign::Right);
    info.AddComponent<Nuvo::VersionLabel>().lbVersion = &version;
    Pressable(info).onClick.Add([self] {
        if (self) self->OnInforButtonClicked();
    });
    // Runs after the last card is added, so that all four are placed; a card added later needs
    // another call.
    layout.Reposition();
    return &screen;
}

}  // namespace Nuvo::Keyrun
