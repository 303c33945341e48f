#pragma once
// The night sky behind the menu tab screens, made in code as part of the menu layer and shown with its
// live background (the tab screens' states): a canvas of its own drawn under the navigator's, holding
//   Sky       the sky gradient
//   Stars     a star field that an AutoScroll drifts upward without end (two tiles, wrapped)
//   Parallax  the ParallaxBackground: its scenery, moved by the list screens' scroll bars (ParallaxHelper),
//             and the pump, which peeks in at the right edge while a list rests at its top
//   Ghost     a wandering sprite (GhostMoveControll) among five markers
// The tab screens themselves are transparent, so the sky shows around and between their rows.
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace Nuvo::Keyrun::MenuBackdrop {

inline constexpr const char* OBJECT_NAME = "MenuBackdrop";
// Under the navigator's canvas (sorting order 0), over the world cameras.
inline constexpr int SORTING_ORDER = -10;
// The scenery's vertical place with a list at its top and at its end: scrolling down lifts it by 600
// units, a third of a screen, while the rows move by their whole length.
inline constexpr float FIRST_LIMIT = -120;
inline constexpr float SECOND_LIMIT = 480;
// The star tile's height; the field drifts by AutoScroll's speed each frame and wraps at this height.
inline constexpr float STAR_TILE_HEIGHT = 2400;

inline const engine::Color SKY_TOP = engine::Color::FromBytes(24, 26, 60);
inline const engine::Color SKY_BOTTOM = engine::Color::FromBytes(64, 34, 100);

// Builds the backdrop under `parent` (the menu layer's live background) and returns its root.
engine::GameObject& Build(engine::GameObject& parent);

}  // namespace Nuvo::Keyrun::MenuBackdrop
