#pragma once
// Pieces shared by the menu tab screens: the tab's root (controller, slide animator) and the
// song row card with its locked face (padlock, unlock level, diamond price on a buy button), and the list
// screens' scroll bar that moves the menu's parallax background.
#include <string>
#include <utility>

#include "platform/ui/ProgressBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Widget.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AnimatorController.h"

namespace Nuvo::Keyrun {

class SongItemView;

namespace ListLook {

// A tab screen's root under `layer`, left inactive for the navigator to enable: a stretched transparent
// widget (the menu layer's night sky shows through, MenuBackdrop), the screen's controller C, and an
// animator on unscaled time running `tabs`, handed to the controller as its anmController. Returns the
// controller; its object is the root.
template <class C>
C& TabScreen(engine::GameObject& layer, std::string name, engine::ControllerPtr tabs) {
    auto& root = engine::GameObject::Create(std::move(name), &layer);
    root.SetActive(false);  // enabled by the navigator once everything is in place
    auto& widget = root.AddComponent<ui::Widget>();
    widget.Stretch();
    widget.SetRaycastTarget(false);
    auto& screen = root.AddComponent<C>();
    auto& animator = root.AddComponent<engine::Animator>();
    animator.SetController(std::move(tabs));
    animator.SetUseUnscaledTime(true);
    screen.anmController = &animator;
    return screen;
}

// A list screen's scroll bar: a thin thumb along the right edge of the list's viewport (clear of the tab
// bar), shown while the list has something to scroll, fed by the list's scroll view, with a ParallaxHelper on the viewport that moves the menu's night
// sky with it while the list is shown. Returns the bar.
ui::ProgressBar& ParallaxScrollBar(ui::ScrollView& list);

inline constexpr float SONG_ROW_WIDTH = 960;
inline constexpr float SONG_ROW_HEIGHT = 168;

// The colours a screen picks for its song rows; the rest of the card is the same everywhere.
struct SongRowColors {
    engine::Color ink;   // index disc, title, play mark and price
    engine::Color gold;  // the buy button
    engine::Color hot;   // the "HOT" banner
};

// One song row under `parent`: a white card that plays its song when tapped; locked, it is veiled and
// shows the unlock level, a padlock and the diamond price on a gold buy button.
SongItemView& BuildSongRow(engine::GameObject& parent, const SongRowColors& colors);

}  // namespace ListLook

}  // namespace Nuvo::Keyrun
