#pragma once
// One call recorded by the null renderer, with the parameters it was given and the state it ran in.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/render/BlendMode.h"
#include "platform/engine/render/PixelRect.h"
#include "platform/engine/render/TextStyle.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/render/ViewTransform.h"

namespace engine {

enum class DrawKind {
    Viewport,        // pixels = the viewport
    Clip,            // pixels = the clip when hasClip
    Rect,            // rect, color
    RoundedRect,     // rect, value = radius, color
    Ellipse,         // a = centre, b = radii, color
    Gradient,        // rect, color = from, color2 = to, vertical
    Line,            // a = from, b = to, value = width, color
    Texture,         // texture, rect = dest, source, value = rotation, pivot, color = tint, flipX, flipY
    Mesh,            // texture (may be empty), count = vertices, indexCount
    Text,            // text, a = position, style (color = style.color)
    BeginOffscreen,  // pixels = target size, color = clear
    EndOffscreen,
};

const char* DrawKindName(DrawKind kind);

struct DrawCommand {
    DrawKind kind = DrawKind::Rect;
    // State the call ran in.
    BlendMode blend = BlendMode::Alpha;
    ViewTransform transform;

    Rect rect;
    Rect source;
    Vec2 a, b;
    Vec2 pivot;
    float value = 0;
    Color color;
    Color color2;
    bool vertical = false;
    bool flipX = false, flipY = false;
    bool hasClip = false;
    PixelRect pixels;
    int count = 0, indexCount = 0;
    Texture texture;
    std::string text;
    std::optional<TextStyle> style;
};

}  // namespace engine
