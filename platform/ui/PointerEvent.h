#pragma once
// One pointer (a finger, or the mouse as finger 0) as the event system hands it to a widget.
// Positions are window pixels, origin at the bottom-left, y up (as engine::Input gives them); a widget
// turns them into its own units with Widget::ScreenToLocal.
#include "platform/engine/Math.h"

namespace ui {

struct PointerEvent {
    int fingerId = 0;
    engine::Vec2 position;       // where the finger is now
    engine::Vec2 delta;          // moved since the last event to this widget
    engine::Vec2 pressPosition;  // where it went down
};

}  // namespace ui
