#pragma once
// The one drawing interface of the engine: a frame of 2D shapes, pictures and text. Back ends: SDL's
// renderer (SdlRenderer; a window, or a software surface when headless) and a recorder for tests
// (NullRenderer). Code above the platform draws only through this.
//
// Coordinates: pixel rectangles (viewport, clip, reads) are in pixels of the current target, y down.
// Everything drawn is in world units, mapped to viewport pixels by the view transform. BeginFrame and
// BeginOffscreen reset the state: the whole target as viewport, no clip, identity transform (world units
// are pixels, y down), alpha blending.
#include <optional>
#include <span>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/engine/render/BlendMode.h"
#include "platform/engine/render/Image.h"
#include "platform/engine/render/PixelRect.h"
#include "platform/engine/render/TextStyle.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/render/TextureDraw.h"
#include "platform/engine/render/Vertex.h"
#include "platform/engine/render/ViewTransform.h"

namespace engine {

class OffscreenTarget;

enum class GradientDirection {
    Vertical,    // `from` at the top of the rectangle on screen, `to` at the bottom
    Horizontal,  // `from` at the left, `to` at the right
};

// What the last finished frame cost; the frame-rate overlay shows it.
struct RenderStats {
    int drawCalls = 0;       // draws issued (a text with outline and shadow counts once)
    int textureUploads = 0;  // pictures copied to the device
    int textRasterised = 0;  // texts rendered anew (not found in the text cache)
    float redrawn = 1;       // share of the target's pixels drawn anew (back ends that redraw only changes)
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // --- Frame ---
    virtual void BeginFrame(Color clear) = 0;
    // Shows the frame (on a window) and finishes every pending draw.
    virtual void EndFrame() = 0;
    // Size of the current target: the window, the surface, or the active offscreen target.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual RenderStats LastFrameStats() const = 0;

    // --- State ---
    virtual void SetViewport(const PixelRect& viewport) = 0;
    virtual PixelRect Viewport() const = 0;
    // Only pixels inside the clip rectangle change; nullopt turns clipping off.
    virtual void SetClip(const std::optional<PixelRect>& clip) = 0;
    virtual void SetTransform(const ViewTransform& transform) = 0;
    virtual const ViewTransform& Transform() const = 0;
    virtual void SetBlendMode(BlendMode mode) = 0;
    virtual BlendMode GetBlendMode() const = 0;

    // --- Shapes (world units) ---
    virtual void FillRect(const Rect& rect, Color color) = 0;
    // Corners are quarter circles of this radius (clamped to half the shorter side), anti-aliased.
    virtual void FillRoundedRect(const Rect& rect, float radius, Color color) = 0;
    virtual void FillEllipse(Vec2 center, Vec2 radii, Color color) = 0;
    void FillCircle(Vec2 center, float radius, Color color) { FillEllipse(center, {radius, radius}, color); }
    virtual void FillGradient(const Rect& rect, Color from, Color to, GradientDirection direction) = 0;
    // A line of this width (world units); width 0 draws a one-pixel line.
    virtual void DrawLine(Vec2 from, Vec2 to, float width, Color color) = 0;

    // --- Pictures ---
    virtual void DrawTexture(const Texture& texture, const TextureDraw& draw) = 0;
    // Triangles (three indices each) over vertices in world units, coloured and, with a texture, textured.
    virtual void DrawMesh(const Texture& texture, std::span<const Vertex> vertices,
                          std::span<const int> indices) = 0;

    // --- Text (UTF-8) ---
    // The text's box is placed against `position` by the style's alignment.
    virtual void DrawText(std::string_view text, Vec2 position, const TextStyle& style) = 0;

    // --- Reading back ---
    // Copies the pixels drawn so far into `out` (the whole current target). False when unsupported.
    virtual bool ReadPixels(Image& out) = 0;
    // Draws into the target instead of the current one until EndOffscreen, which reads the result back
    // into target.Pixels(); the state of the interrupted drawing is restored then. No nesting.
    virtual bool BeginOffscreen(OffscreenTarget& target, Color clear) = 0;
    virtual bool EndOffscreen(OffscreenTarget& target) = 0;
};

}  // namespace engine
