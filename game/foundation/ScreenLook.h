#pragma once
// Small kit for building screens in code: the shared palette and the helpers every look file used to
// write for itself.
//
//   Make<W>(name, parent, size, position)   a new child object with a W widget, sized and placed
//   Group(name, parent, size, position)     a bare widget as a parent; its own alpha stays 1
//   Box(...)                                a filled (rounded) image that takes no touches
//   Face(...)                               the same, but it stays a raycast target (buttons)
//   Text(...)                               a label with the label's own overflow
//   FitText(...)                            a label that shrinks its text into the box
//   WrapText(...)                           a centred label that wraps, then shrinks; no text yet
//   Keyed(label, key[, args])               shows the localized text (a format filled with args) when the
//                                           table has the key, following language changes
//   Localized(key, fallback)                the table's text for key, else the fallback
//   VerticalScroll(viewport)                a clipped vertical scroll view with a top-anchored content
//   RecycledRows(list, pitch, premade, row) a recycled list of rows made by `row` on that content
//   SlideClip / RestClip                    a tab's sideways slide, and its still resting pose
//   TabSlideController(name, slides, ...)   a tab's animator: rest pose plus the chosen slides
//
// Screens keep their own backdrop colours and sizes; only colours used by more than one screen
// live here.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecycledList.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun::ScreenLook {

// Dark text on the light cards of the menu screens.
inline const engine::Color INK = engine::Color::FromBytes(16, 16, 38);
inline const engine::Color DEEP_INK = engine::Color::FromBytes(14, 16, 34);
// Secondary text on light cards.
inline const engine::Color MUTED = engine::Color::FromBytes(98, 100, 140);
// Text on the play screen's white panels, and its softer line.
inline const engine::Color SLATE = engine::Color::FromBytes(38, 46, 74);
inline const engine::Color SLATE_SOFT = engine::Color::FromBytes(96, 108, 140);
// Accents on the night backdrops.
inline const engine::Color CYAN = engine::Color::FromBytes(72, 220, 255);
inline const engine::Color VIOLET = engine::Color::FromBytes(176, 120, 255);
inline const engine::Color GOLD = engine::Color::FromBytes(255, 206, 84);
inline const engine::Color MINT = engine::Color::FromBytes(110, 240, 170);
// Light text on the night backdrops.
inline const engine::Color SOFT_TEXT = engine::Color::FromBytes(206, 204, 240);
inline const engine::Color CARD = engine::Color::FromBytes(255, 255, 255);

// Room a tab screen's list keeps after its last row so that row scrolls clear of the menu's tab bar,
// which is drawn over the screen's bottom (the bar and a gap).
inline constexpr float TAB_BAR_CLEARANCE = 230;

template <class W>
W& Make(const std::string& name, engine::GameObject& parent, engine::Vec2 size, engine::Vec2 position) {
    auto& widget = engine::GameObject::Create(name, &parent).AddComponent<W>();
    widget.SetSizeDelta(size);
    widget.SetAnchoredPosition(position);
    return widget;
}

engine::GameObject& Group(const std::string& name, engine::GameObject& parent, engine::Vec2 size,
                          engine::Vec2 position);

ui::Image& Box(const std::string& name, engine::GameObject& parent, engine::Vec2 size, engine::Vec2 position,
               engine::Color color, float radius = 0);

ui::Image& Face(const std::string& name, engine::GameObject& parent, engine::Vec2 size, engine::Vec2 position,
                engine::Color color, float radius);

ui::Label& Text(const std::string& name, engine::GameObject& parent, const std::string& text, float size,
                engine::Vec2 box, engine::Vec2 position, engine::Color color, bool bold = false);

ui::Label& FitText(const std::string& name, engine::GameObject& parent, const std::string& text, float size,
                   engine::Vec2 box, engine::Vec2 position, engine::Color color,
                   engine::HAlign align = engine::HAlign::Center, bool bold = false);

ui::Label& WrapText(const std::string& name, engine::GameObject& parent, float fontSize, engine::Vec2 box,
                    engine::Vec2 position, engine::Color color);

ui::Label& Keyed(ui::Label& label, const std::string& key, std::vector<std::string> args = {});

std::string Localized(const char* key, const char* fallback);

// The parts of a scrolling list made by VerticalScroll.
struct ScrollList {
    ui::ScrollView& scroll;
    engine::GameObject& content;
    ui::Widget& contentWidget;
};

// Puts a clipped vertical scroll view on `viewport` and gives it a "Content" child anchored along the
// top edge, zero height, taking no touches. The caller sizes and places the view.
ScrollList VerticalScroll(engine::GameObject& viewport);

// Makes `premade` rows with `makeRow` on the list's content, then puts a recycled list there with rows
// `pitch` apart that makes any further rows with `makeRow` too.
ui::RecycledList& RecycledRows(const ScrollList& list, float pitch, int premade,
                               engine::GameObject& (*makeRow)(engine::GameObject& content));

// A clip moving the object along x from `from` to `to` over `seconds` (smoothed), played once.
engine::ClipPtr SlideClip(const std::string& name, float from, float to, float seconds);

// A clip holding the object at its resting place.
engine::ClipPtr RestClip(const std::string& name);

// The slides a tab screen plays, by trigger: "showtoleft", "showtoright", "hidetoleft", "hidetoright".
enum TabSlide : unsigned { SHOW_TO_LEFT = 1, SHOW_TO_RIGHT = 2, HIDE_TO_LEFT = 4, HIDE_TO_RIGHT = 8 };
inline constexpr unsigned ALL_TAB_SLIDES = SHOW_TO_LEFT | SHOW_TO_RIGHT | HIDE_TO_LEFT | HIDE_TO_RIGHT;

// A tab screen's animator "<name>Tab": the resting state "Shown" and one state per chosen slide (clips
// "<name>ShowToLeft" ...), each entered from any state by its trigger. A show comes in from `distance`
// on its side over showSeconds; a hide leaves by `distance` over hideSeconds.
engine::ControllerPtr TabSlideController(const std::string& name, unsigned slides, float showSeconds,
                                         float hideSeconds, float distance = 1080);

}  // namespace Nuvo::Keyrun::ScreenLook
