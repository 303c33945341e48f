#pragma once
// A finger as the playfield sees it: id, phase and screen position (pixels, y up, z 0).
#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace Nuvo::Keyrun {

struct TouchCover {
    int fingerId = 0;
    engine::TouchPhase phase = engine::TouchPhase::Canceled;
    engine::Vec2 position;
    void Reset() {}
};

}  // namespace Nuvo::Keyrun
