#pragma once
// Builders for the result marks drawn with HudGlyph: a single glyph, and a mark (an unlit shape with
// the lit one over it, shown while the mark's toggle is on; the toggle takes no presses).
#include <string>

#include "game/foundation/ScreenLook.h"
#include "game/play/HudGlyph.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

namespace Nuvo::Keyrun {

inline HudGlyph& MakeGlyph(const std::string& name, engine::GameObject& parent, HudGlyph::Shape shape,
                           const HudGlyph::Style& style, engine::Vec2 size, engine::Vec2 position) {
    auto& glyph = ScreenLook::Make<HudGlyph>(name, parent, size, position);
    glyph.SetShape(shape);
    glyph.SetStyle(style);
    return glyph;
}

inline ui::Toggle& MakeMark(const std::string& name, engine::GameObject& parent, HudGlyph::Shape shape,
                            engine::Vec2 size, engine::Vec2 position) {
    auto& back = MakeGlyph(name, parent, shape, HudGlyph::Unlit(), size, position);
    auto& lit = MakeGlyph("Lit", back.GetGameObject(), shape, HudGlyph::Gold(), size, {0, 0});
    auto& toggle = back.GetGameObject().AddComponent<ui::Toggle>();
    toggle.SetTransition(ui::Button::Transition::None);
    toggle.SetGraphic(&lit);
    toggle.SetIsOn(false, false);
    toggle.SetInteractable(false);
    return toggle;
}

}  // namespace Nuvo::Keyrun
