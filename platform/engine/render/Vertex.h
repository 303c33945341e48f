#pragma once
// One corner of a mesh: position (world units, or pixels inside a back end), colour and texture
// coordinate (0..1 across the texture, v down from its top row).
#include "platform/engine/Math.h"

namespace engine {

struct Vertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

}  // namespace engine
