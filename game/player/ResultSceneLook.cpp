// The result screen's look: song header with its marks, the score, the best score and the new-best
// badge, the diamond and XP rewards, the boost offer and the replay and menu buttons.
#include <string>

#include "game/foundation/ScreenLook.h"
#include "game/play/HudGlyphMark.h"
#include "game/player/ResultSceneController.h"
#include "game/screens/GradientImage.h"
#include "game/screens/SongItemView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

using ScreenLook::Box;
using ScreenLook::CYAN;
using ScreenLook::GOLD;
using ScreenLook::Group;
using ScreenLook::INK;
using ScreenLook::Make;
using ScreenLook::MINT;
using ScreenLook::SOFT_TEXT;
using ScreenLook::Text;
using ScreenLook::VIOLET;

const Color NIGHT_TOP = Color::FromBytes(24, 22, 58);
const Color NIGHT_BOTTOM = Color::FromBytes(66, 30, 98);
// Card and edge are white with a low alpha, so the night gradient shows through and tints them.
const Color CARD = Color(1, 1, 1, 0.08f);
const Color CARD_EDGE = Color(1, 1, 1, 0.14f);

// Where the buttons rest, and where they wait before sliding in.
constexpr float CONTROLS_Y = -700;
// Serves as the group's position in CreateLook and as the start of the clips below. Keep these the
// same, or the buttons jump when the first clip plays.
constexpr float CONTROLS_HIDDEN_Y = -1250;

// A label showing a localized text when the key exists, else the English text.
ui::Label& Caption(const std::string& name, GameObject& parent, const char* key, const std::string& english,
                   float size, Vec2 box, Vec2 position, Color color, bool bold = false) {
    return ScreenLook::Keyed(ScreenLook::Text(name, parent, english, size, box, position, color, bold), key);
}

// Builds a shadow and a face side by side under the parent; shine, text and the button component
// belong to the face. A clip that scales the face by its name moves shine and text with it, but
// not the shadow.
ui::Button& PillButton(const std::string& name, GameObject& parent, Vec2 size, Vec2 position, Color top,
                       Color bottom, const char* key, const std::string& english, Color textColor) {
    // A radius of half the height turns the short sides into semicircles: 80 for a height of 160.
    // The face uses the same radius, so the shadow has the same outline 10 units lower.
    auto& shadow = Box(name + "Shadow", parent, size, {position.x, position.y - 10}, Color(0, 0, 0, 0.3f),
                       size.y / 2);
    (void)shadow;
    auto& face = Make<ui::Image>(name, parent, size, position);
    face.SetColor(top);
    face.SetCornerRadius(size.y / 2);
    // The `bottom` colour tints this highlight; it isn't the lower end of a gradient. On a 520 by
    // 160 face the highlight is 480 by 72, centred 38 above the middle, so it covers 2 to 74 and
    // stays inside the upper half, which ends at 80.
    auto& shine = Box("Shine", face.GetGameObject(), {size.x - 40, size.y / 2 - 8}, {0, size.y / 4 - 2},
                      Color(bottom.r, bottom.g, bottom.b, 0.35f), size.y / 4);
    (void)shine;
    auto& button = face.GetGameObject().AddComponent<ui::Button>();
    auto& label = Caption("Text", face.GetGameObject(), key, english, size.y * 0.42f, size, {0, 0}, textColor, true);
    (void)label;
    return button;
}

// The controller plays these clips by the names in its constants. Inside them the path "" means
// the Controls group itself and "Replay" its child of that name, so renaming that button would
// detach its pulse.
engine::ClipPtr ButtonClips(engine::Animation& animation) {
    animation.SetPlayAutomatically(false);
    // The controller times its sequence in real seconds, so the clips must also run independently
    // of the game's time scale.
    animation.SetUseUnscaledTime(true);
    // Puts the group back into hiding with alpha 0. It also restores the replay button's scale,
    // which an earlier visit may have left in the middle of a pulse.
    animation.AddClip(engine::AnimationClip::Builder(ResultSceneController::CLIP_RESET)
                          .Wrap(engine::WrapMode::Once)
                          .Position2D("", {{0, {0, CONTROLS_HIDDEN_Y, 0}}})
                          .Alpha("", {{0, 0}})
                          .Scale("Replay", {{0, {1, 1, 1}}})
                          .Build());
    // The group rises 30 units past its resting place, to -670 at 0.35 s, and settles at -700 by
    // 0.5 s. It is fully opaque from 0.3 s, shortly before the highest point.
    animation.AddClip(engine::AnimationClip::Builder(ResultSceneController::CLIP_TRANSLATE)
                          .Wrap(engine::WrapMode::Once)
                          .Position2D("",
                                      {{0, {0, CONTROLS_HIDDEN_Y, 0}},
                                       {0.35f, {0, CONTROLS_Y + 30, 0}},
                                       {0.5f, {0, CONTROLS_Y, 0}}},
                                      engine::Interpolation::Smooth)
                          .Alpha("", {{0, 0}, {0.3f, 1}})
                          .Build());
    // Position and alpha are held at their resting values, so the loop looks right whatever pose
    // came before. The scale starts and ends at 1, which makes the repeat seamless.
    auto pulse = engine::AnimationClip::Builder(ResultSceneController::CLIP_CONTROLS)
                     .Wrap(engine::WrapMode::Loop)
                     .Position2D("", {{0, {0, CONTROLS_Y, 0}}})
                     .Alpha("", {{0, 1}})
                     .Scale("Replay", {{0, {1, 1, 1}}, {0.6f, {1.06f, 1.06f, 1}}, {1.2f, {1, 1, 1}}},
                            engine::Interpolation::Smooth)
                     .Build();
    animation.AddClip(pulse);
    return pulse;
}

// Drives the badge through three states: Idle holds it at scale 0, where nothing can be seen, Pop
// lets it burst in, and Glow keeps it breathing.
std::shared_ptr<const engine::AnimatorController> NewBestController() {
    auto idle = engine::AnimationClip::Builder("NewBestIdle").Scale("", {{0, {0, 0, 1}}}).Build();
    // Overshoots to 1.25 before settling at 1, the same scale at which the glow begins, so the
    // change of state doesn't show.
    auto pop = engine::AnimationClip::Builder("NewBestPop")
                   .Scale("", {{0, {0, 0, 1}}, {0.25f, {1.25f, 1.25f, 1}}, {0.45f, {1, 1, 1}}},
                          engine::Interpolation::Smooth)
                   .Build();
    auto glow = engine::AnimationClip::Builder("NewBestGlow")
                    .Wrap(engine::WrapMode::Loop)
                    .Scale("", {{0, {1, 1, 1}}, {0.7f, {1.08f, 1.08f, 1}}, {1.4f, {1, 1, 1}}},
                           engine::Interpolation::Smooth)
                    .Build();
    // The trigger leads to Pop from any state, so a new record restarts the effect even while it
    // glows. An exit time of 1 lets Pop play to its end once and then go on to Glow without
    // another trigger.
    return engine::AnimatorController::Builder("NewBestEffect")
        .Trigger(ResultSceneController::TRIGGER_NEW_BEST)
        .State("Idle", idle)
        .State("Pop", pop, {.loop = false})
        .State("Glow", glow, {.loop = true})
        .AnyTransition("Pop")
        .If(ResultSceneController::TRIGGER_NEW_BEST)
        .Transition("Pop", "Glow")
        .ExitTime(1)
        .Build();
}

}  // namespace

// Builds the objects from back to front and stores the ones the controller changes in its
// reference fields. The objects belong to the root under the layer; the returned reference is
// valid as long as that root exists.
ResultSceneController& ResultSceneController::CreateLook(GameObject& layer) {
    auto& root = GameObject::Create(SCENE_NAME, &layer);
    root.SetActive(false);  // enabled by whoever opens it, once everything is in place
    auto& backdrop = root.AddComponent<GradientImage>();
    backdrop.Stretch();
    backdrop.SetGradient(NIGHT_TOP, NIGHT_BOTTOM);
    backdrop.SetRaycastTarget(true);  // touches stop here
    // The root is inactive at this point, so OnEnable has not run yet. It reads the references
    // assigned below, and activating the root earlier would show a result with unset labels.
    auto& result = root.AddComponent<ResultSceneController>();
    // The button handlers hold this reference and test it before each call, so a click arriving
    // after the screen is gone does nothing.
    engine::Ref<ResultSceneController> self(&result);

    // Soft light behind the score.
    const Color glowClear(CYAN.r, CYAN.g, CYAN.b, 0), glowLit(CYAN.r, CYAN.g, CYAN.b, 0.09f);
    // Two strips of 260 units meet at their bright edges: the upper one spans 510 to 250 and the
    // lower one 250 to -10. The brightest line is therefore at 250, the middle of the score label.
    // Moving the score means moving both.
    auto& glowTop = Make<GradientImage>("GlowTop", root, {1080, 260}, {0, 380});
    glowTop.SetGradient(glowClear, glowLit);
    glowTop.SetRaycastTarget(false);
    auto& glowBottom = Make<GradientImage>("GlowBottom", root, {1080, 260}, {0, 120});
    glowBottom.SetGradient(glowLit, glowClear);
    glowBottom.SetRaycastTarget(false);

    // Header: the song row with its marks.
    GameObject& header = Group("SongInfo", root, {960, 260}, {0, 640});
    Box("Card", header, {960, 260}, {0, 0}, CARD, 44);
    // The edge lies flush with the card's bottom: the card reaches down to -130, and the 6-unit
    // strip centred at -127 covers -130 to -124.
    Box("Edge", header, {960, 6}, {0, -127}, CARD_EDGE, 3);
    auto& row = header.AddComponent<SongItemView>();
    auto& title = Text("Title", header, "", 64, {900, 90}, {0, 58}, Color::White(), true);
    // Song names vary in length; a long one is shrunk to fit the box instead of running over the
    // card.
    title.SetOverflow(ui::Label::Overflow::Shrink);
    row.lbSongTitle = &title;
    // The marks stand at x -150, 0 and 150. A star and a crown share each place, and the crowns
    // start hidden because the header shows one kind or the other.
    for (int i = 0; i < 3; ++i) {
        const Vec2 at{(static_cast<float>(i) - 1) * 150, -50};
        row.starImages.emplace_back(&MakeMark("Star" + std::to_string(i + 1), header, HudGlyph::Shape::Star, {110, 110}, at));
        auto& crownMark = MakeMark("Crown" + std::to_string(i + 1), header, HudGlyph::Shape::Crown, {120, 100}, at);
        crownMark.GetGameObject().SetActive(false);
        row.crownImages.emplace_back(&crownMark);
    }
    result.songInfo = &row;

    // The score.
    Caption("ScoreCaption", root, "result_score", "SCORE", 44, {600, 60}, {0, 410}, SOFT_TEXT, true);
    auto& scoreLabel = Text("Score", root, TEXT_0, 230, {1000, 260}, {0, 250}, Color::White(), true);
    scoreLabel.SetShadow({0, -10}, Color(0, 0, 0, 0.35f));
    result.lbScore = &scoreLabel;
    auto& best = Text("HighScore", root, "", 52, {900, 70}, {0, 80}, SOFT_TEXT);
    result.lbHighScore = &best;

    // The new-best badge (in the best score's place).
    auto& badge = Make<ui::Image>("NewBest", root, {440, 96}, {0, 80});
    badge.SetColor(GOLD);
    badge.SetCornerRadius(48);
    badge.SetRaycastTarget(false);
    Caption("Text", badge.GetGameObject(), "result_newbest", "NEW BEST!", 50, {440, 96}, {0, 0}, INK, true);
    auto& badgeAnimator = badge.GetGameObject().AddComponent<engine::Animator>();
    badgeAnimator.SetController(NewBestController());
    badgeAnimator.SetUseUnscaledTime(true);
    result.animatorBestScoreEffect = &badgeAnimator;
    // Stays off until the controller's delayed new-best routine activates it and sets the trigger.
    badge.GetGameObject().SetActive(false);

    // Rewards: diamonds (with the boost's extra) and XP.
    GameObject& rewards = Group("Rewards", root, {960, 220}, {0, -140});
    Box("Card", rewards, {960, 220}, {0, 0}, CARD, 44);
    Box("Divider", rewards, {4, 150}, {0, 0}, CARD_EDGE, 2);
    Caption("DiamondCaption", rewards, "result_diamonds", "Diamonds", 36, {440, 50}, {-240, 66}, SOFT_TEXT);
    MakeGlyph("Gem", rewards, HudGlyph::Shape::Gem, HudGlyph::Gem(), {80, 70}, {-380, -20});
    // Left aligned, so the number keeps its start while it counts up and gains digits to the
    // right. Its box ends at x -150, exactly where the boost amount's box begins.
    auto& coins = Text("RewardCoin", rewards, " 0", 76, {200, 90}, {-250, -20}, Color::White(), true);
    coins.SetAlignment(engine::HAlign::Left, engine::VAlign::Middle);
    result.lbRewardCoin = &coins;
    // A group of its own, so the boost amount can be shown or hidden without touching the base
    // reward.
    GameObject& boostPanel = Group("BoostRewardCoin", rewards, {160, 90}, {-70, -20});
    auto& boostCoins = Text("Amount", boostPanel, " + 0", 56, {160, 90}, {0, 0}, MINT, true);
    boostCoins.SetAlignment(engine::HAlign::Left, engine::VAlign::Middle);
    result.lbBoostRewardCoin = &boostCoins;
    result.boostRewardCoinPanel = &boostPanel;
    boostPanel.SetActive(false);
    Caption("XPCaption", rewards, "result_xp", "Experience", 36, {440, 50}, {240, 66}, SOFT_TEXT);
    auto& xpBadge = Box("XPBadge", rewards, {110, 70}, {140, -20}, VIOLET, 35);
    Caption("Text", xpBadge.GetGameObject(), "result_xp_badge", "XP", 40, {110, 70}, {0, 0}, Color::White(), true);
    auto& xp = Text("RewardXP", rewards, " 0", 76, {220, 90}, {320, -20}, Color::White(), true);
    xp.SetAlignment(engine::HAlign::Left, engine::VAlign::Middle);
    result.lbRewardXP = &xp;

    // The boost offer: a video for more of this run's reward.
    auto& banner = Make<ui::Image>("LevelRewardBoostBanner", root, {960, 170}, {0, -420});
    banner.SetColor(Color::FromBytes(40, 62, 86));
    banner.SetCornerRadius(40);
    // Smaller than the banner by 8 units on each side, which leaves the banner's lighter colour
    // visible as a rim. The radius is reduced from 40 to 34 to follow the outer corner.
    Box("Edge", banner.GetGameObject(), {944, 154}, {0, 0}, Color::FromBytes(34, 52, 76), 34);
    auto& play = Box("PlayIcon", banner.GetGameObject(), {110, 110}, {-385, 0}, MINT, 55);
    Text("Arrow", play.GetGameObject(), "\xE2\x96\xB6", 52, {110, 110}, {4, 0}, INK, true);
    // The text is a placeholder: each result replaces it with the multiplier that is configured at
    // that time.
    result.lbBoostOffer =
        &Text("Title", banner.GetGameObject(), "Watch a video: x1.5 rewards", 44, {720, 70}, {50, 28}, Color::White(), true);
    Caption("Hint", banner.GetGameObject(), "result_boost_hint", "More diamonds and XP from this song", 34,
            {720, 50}, {50, -38}, SOFT_TEXT);
    // The whole banner is the click area, not just the play icon. Hiding the banner thus also
    // removes the button.
    auto& boostButton = banner.GetGameObject().AddComponent<ui::Button>();
    boostButton.onClick.Add([self] {
        if (self) self->ShowLevelRewardBoostVideoAd();
    });
    result.levelRewardBoostBannerUI = &banner.GetGameObject();

    // Replay and menu, sliding in from below.
    GameObject& controls = Group("Controls", root, {1000, 200}, {0, CONTROLS_HIDDEN_Y});
    // Menu covers x -460 to -80 and Replay -60 to 460, so the pair is centred with a gap of 20.
    // Changing one width means shifting both to keep that.
    auto& menu = PillButton("Menu", controls, {380, 160}, {-270, 0}, Color::FromBytes(84, 70, 140), VIOLET,
                            "result_menu", "Songs", Color::White());
    menu.onClick.Add([self] {
        if (self) self->Menu();
    });
    // The name is also the path used by the reset and pulse clips, so it has to stay the same in
    // both places.
    auto& replay = PillButton("Replay", controls, {520, 160}, {200, 0}, CYAN, Color::White(), "result_replay",
                              "Replay", INK);
    replay.onClick.Add([self] {
        if (self) self->Replay();
    });
    // Must be added to the group that directly holds the buttons, because the clips' paths are
    // resolved from this object.
    auto& animation = controls.AddComponent<engine::Animation>();
    ButtonClips(animation);
    result.anmEffectMoveButton = &animation;

    return result;
}

}  // namespace Nuvo::Keyrun
