#pragma once
// Shared look of the menu layer and the message popups: colours and small builders for boxes, texts,
// pill buttons and popup cards, on top of the ScreenLook kit. Everything is made in code under a parent object.
#include <string>

#include "game/foundation/ScreenLook.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/anim/Animation.h"
#include "platform/engine/anim/AnimationClip.h"
#include "game/screens/PopupMotion.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun::MenuLook {

using ScreenLook::CARD;
using ScreenLook::CYAN;
using ScreenLook::GOLD;
using ScreenLook::INK;
using ScreenLook::MINT;
using ScreenLook::MUTED;
using ScreenLook::SOFT_TEXT;
inline const engine::Color CARD_SOFT = engine::Color::FromBytes(238, 236, 252);
inline const engine::Color CYAN_LIGHT = engine::Color::FromBytes(150, 236, 255);
inline const engine::Color VIOLET = engine::Color::FromBytes(150, 110, 240);
inline const engine::Color VIOLET_LIGHT = engine::Color::FromBytes(196, 170, 255);
inline const engine::Color HOT = engine::Color::FromBytes(255, 96, 120);
inline const engine::Color GLASS = engine::Color(0.05f, 0.04f, 0.16f, 0.72f);

using ScreenLook::Box;
using ScreenLook::Make;

// A label that shrinks its text into the box (ScreenLook::FitText with the bold flag first).
inline ui::Label& Text(const std::string& name, engine::GameObject& parent, const std::string& text, float size,
                       engine::Vec2 box, engine::Vec2 position, engine::Color color, bool bold = false,
                       engine::HAlign align = engine::HAlign::Center) {
    return ScreenLook::FitText(name, parent, text, size, box, position, color, align, bold);
}

// A round-ended button with a drop shadow, a lighter upper half and a bold caption (returned in `caption`).
inline ui::Button& PillButton(const std::string& name, engine::GameObject& parent, engine::Vec2 size,
                              engine::Vec2 position, engine::Color face, engine::Color shine,
                              engine::Color textColor, ui::Label** caption = nullptr) {
    // A bare widget as the hit area: an invisible image would hide its children (alpha is inherited).
    auto& root = Make<ui::Widget>(name, parent, size, position);
    auto& shadow = Box("Shadow", root.GetGameObject(), size, {0, -10}, engine::Color(0, 0, 0, 0.22f), size.y / 2);
    (void)shadow;
    auto& body = Box("Face", root.GetGameObject(), size, {0, 0}, face, size.y / 2);
    Box("Shine", body.GetGameObject(), {size.x - 44, size.y / 2 - 10}, {0, size.y / 4 - 2},
        engine::Color(shine.r, shine.g, shine.b, 0.55f), size.y / 4);
    auto& label = Text("Text", body.GetGameObject(), "", size.y * 0.4f, {size.x - 40, size.y}, {0, 0}, textColor, true);
    if (caption) *caption = &label;
    root.SetRaycastTarget(true);
    auto& button = root.GetGameObject().AddComponent<ui::Button>();
    button.SetTargetGraphic(&body);
    button.SetColors(engine::Color::White(), engine::Color(0.82f, 0.86f, 0.95f, 1), engine::Color(0.7f, 0.7f, 0.7f, 0.6f));
    return button;
}

// The parts of a popup card that BadgeCard makes: the card's face and the badge, for the badge's mark.
struct BadgedCard {
    engine::GameObject& face;
    engine::GameObject& badge;
};

// A popup card on the root: a drop shadow, the card (taps on it stay on it) and a round badge over the card's
// top edge holding a smaller ring.
inline BadgedCard BadgeCard(engine::GameObject& root, engine::Vec2 size, float badgeSize, engine::Color badgeColor,
                            float ringSize, engine::Color ringColor) {
    Box("Shadow", root, size, {0, -16}, engine::Color(0, 0, 0, 0.28f), 56);
    auto& card = Box("Card", root, size, {0, 0}, CARD, 56);
    card.SetRaycastTarget(true);
    engine::GameObject& face = card.GetGameObject();
    auto& badge = Box("Badge", face, {badgeSize, badgeSize}, {0, size.y / 2}, badgeColor, badgeSize / 2);
    Box("Ring", badge.GetGameObject(), {ringSize, ringSize}, {0, 0}, ringColor, ringSize / 2);
    return {face, badge.GetGameObject()};
}

// A popup's show and hide motion clips: a short pop in, a quicker shrink and fade out.
inline engine::ClipPtr PopupShowClip() {
    return engine::AnimationClip::Builder("PopupShow")
        .Wrap(engine::WrapMode::Once)
        .Scale("", {{0, {0.86f, 0.86f, 1}}, {0.16f, {1.04f, 1.04f, 1}}, {0.26f, {1, 1, 1}}})
        .Alpha("", {{0, 0}, {0.12f, 1}})
        .Build();
}

inline engine::ClipPtr PopupHideClip() {
    return engine::AnimationClip::Builder("PopupHide")
        .Wrap(engine::WrapMode::Once)
        .Scale("", {{0, {1, 1, 1}}, {0.14f, {0.9f, 0.9f, 1}}})
        .Alpha("", {{0, 1}, {0.14f, 0}})
        .Build();
}

// Gives a popup's root its show and hide motion.
inline void AddPopupMotion(engine::GameObject& root) {
    auto& animation = root.AddComponent<engine::Animation>();
    animation.SetPlayAutomatically(false);
    animation.SetUseUnscaledTime(true);
    auto& motion = root.AddComponent<PopupMotion>();
    motion.animationController = &animation;
    motion.animationShow = PopupShowClip();
    motion.animationHide = PopupHideClip();
}

// A popup's root under the layer: stretched over it, with the show and hide motion.
inline engine::GameObject& PopupRoot(const std::string& name, engine::GameObject& layer) {
    auto& root = engine::GameObject::Create(name, &layer);
    root.AddComponent<ui::Widget>().Stretch();
    AddPopupMotion(root);
    return root;
}

}  // namespace Nuvo::Keyrun::MenuLook
