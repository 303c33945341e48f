/*
 * Turns drawing calls into entries of commands_ and paints nothing. Each drawing method asks
 * Record for a new command and fills in the fields its kind uses. BeginFrame empties the list and
 * resets the state, and EndFrame publishes the frame's statistics. An offscreen pass adds to the
 * same list and count, but while it is open Width and Height report the target's size, which
 * ResetState and ReadPixels rely on.
 */
#include "platform/engine/render/NullRenderer.h"

#include "platform/engine/Log.h"
#include "platform/engine/render/OffscreenTarget.h"

namespace engine {

// There is no default label, so a compiler that checks enum switches can point out a kind without
// a case; such a value gives "?".
const char* DrawKindName(DrawKind kind) {
    switch (kind) {
        case DrawKind::Viewport:
            return "Viewport";
        case DrawKind::Clip:
            return "Clip";
        case DrawKind::Rect:
            return "Rect";
        case DrawKind::RoundedRect:
            return "RoundedRect";
        case DrawKind::Ellipse:
            return "Ellipse";
        case DrawKind::Gradient:
            return "Gradient";
        case DrawKind::Line:
            return "Line";
        case DrawKind::Texture:
            return "Texture";
        case DrawKind::Mesh:
            return "Mesh";
        case DrawKind::Text:
            return "Text";
        case DrawKind::BeginOffscreen:
            return "BeginOffscreen";
        case DrawKind::EndOffscreen:
            return "EndOffscreen";
    }
    return "?";
}

// Negative sizes become 0. The viewport is left alone here and follows the new size when
// BeginFrame resets it.
void NullRenderer::SetOutputSize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
}

size_t NullRenderer::Count(DrawKind kind) const {
    size_t n = 0;
    for (const auto& c : commands_) n += c.kind == kind;
    return n;
}

// The pointer leads into commands_, so it must not be kept across another recorded call, Clear or
// BeginFrame.
const DrawCommand* NullRenderer::FindText(std::string_view text) const {
    for (const auto& c : commands_) {
        if (c.kind == DrawKind::Text && c.text == text) return &c;
    }
    return nullptr;
}

DrawCommand* NullRenderer::Record(DrawKind kind) {
    // Counting comes before the recording test, so statistics work with recording off. The range
    // relies on the order of DrawKind: a drawing kind declared outside Rect to Text would not be
    // counted.
    if (kind >= DrawKind::Rect && kind <= DrawKind::Text) ++current_.drawCalls;
    if (!recording_) return nullptr;
    DrawCommand& c = commands_.emplace_back();
    c.kind = kind;
    // Blend mode and transform are stamped on each command as they stand now; viewport and clip
    // changes appear as commands of their own. Callers fill in the result at once, since the next
    // Record may move the list's storage.
    c.blend = blend_;
    c.transform = transform_;
    return &c;
}

void NullRenderer::ResetState() {
    // Uses the size of the current target, so offscreen_ and the offscreen size must be settled
    // before this runs.
    viewport_ = {0, 0, Width(), Height()};
    clip_.reset();
    transform_ = ViewTransform::Identity();
    blend_ = BlendMode::Alpha;
}

void NullRenderer::BeginFrame(Color clear) {
    if (offscreen_) {
        Log::Error("[Render] BeginFrame inside an offscreen pass; ending the pass");
        offscreen_ = false;
    }
    commands_.clear();
    inFrame_ = true;
    ++frames_;
    clear_ = clear;
    current_ = {};
    ResetState();
}

void NullRenderer::EndFrame() {
    inFrame_ = false;
    // LastFrameStats therefore keeps giving the last finished frame while a new one is counting.
    last_ = current_;
}

void NullRenderer::SetViewport(const PixelRect& viewport) {
    viewport_ = viewport;
    if (auto* c = Record(DrawKind::Viewport)) c->pixels = viewport;
}

void NullRenderer::SetClip(const std::optional<PixelRect>& clip) {
    clip_ = clip;
    if (auto* c = Record(DrawKind::Clip)) {
        c->hasClip = clip.has_value();
        if (clip) c->pixels = *clip;
    }
}

void NullRenderer::FillRect(const Rect& rect, Color color) {
    if (auto* c = Record(DrawKind::Rect)) {
        c->rect = rect;
        c->color = color;
    }
}

void NullRenderer::FillRoundedRect(const Rect& rect, float radius, Color color) {
    if (auto* c = Record(DrawKind::RoundedRect)) {
        c->rect = rect;
        // The meaning of value depends on the kind: a radius here, the width for a line, the
        // rotation for a texture.
        c->value = radius;
        c->color = color;
    }
}

void NullRenderer::FillEllipse(Vec2 center, Vec2 radii, Color color) {
    if (auto* c = Record(DrawKind::Ellipse)) {
        c->a = center;
        c->b = radii;
        c->color = color;
    }
}

void NullRenderer::FillGradient(const Rect& rect, Color from, Color to, GradientDirection direction) {
    if (auto* c = Record(DrawKind::Gradient)) {
        c->rect = rect;
        c->color = from;
        c->color2 = to;
        c->vertical = direction == GradientDirection::Vertical;
    }
}

void NullRenderer::DrawLine(Vec2 from, Vec2 to, float width, Color color) {
    if (auto* c = Record(DrawKind::Line)) {
        c->a = from;
        c->b = to;
        c->value = width;
        c->color = color;
    }
}

void NullRenderer::DrawTexture(const Texture& texture, const TextureDraw& draw) {
    if (auto* c = Record(DrawKind::Texture)) {
        c->texture = texture;
        c->rect = draw.dest;
        c->source = draw.source;
        c->value = draw.rotation;
        c->pivot = draw.pivot;
        c->color = draw.tint;
        c->flipX = draw.flipX;
        c->flipY = draw.flipY;
    }
}

// Just the vertex and index counts are kept, not the geometry itself.
void NullRenderer::DrawMesh(const Texture& texture, std::span<const Vertex> vertices,
                            std::span<const int> indices) {
    if (auto* c = Record(DrawKind::Mesh)) {
        c->texture = texture;
        c->count = int(vertices.size());
        c->indexCount = int(indices.size());
    }
}

void NullRenderer::DrawText(std::string_view text, Vec2 position, const TextStyle& style) {
    if (auto* c = Record(DrawKind::Text)) {
        c->text.assign(text);
        c->a = position;
        c->color = style.color;
        c->style = style;
    }
}

bool NullRenderer::ReadPixels(Image& out) {
    out = Image(Width(), Height(), Rgba8::From(offscreen_ ? offscreenClear_ : clear_));
    return true;
}

bool NullRenderer::BeginOffscreen(OffscreenTarget& target, Color clear) {
    if (offscreen_ || target.Width() <= 0 || target.Height() <= 0) {
        Log::Error("[Render] BeginOffscreen refused (already open or empty target)");
        return false;
    }
    // There is room for one saved state, which is why a nested pass is refused above, before
    // anything has changed.
    saved_ = {viewport_, clip_, transform_, blend_};
    offscreen_ = true;
    offscreenWidth_ = target.Width();
    offscreenHeight_ = target.Height();
    offscreenClear_ = clear;
    ResetState();
    if (auto* c = Record(DrawKind::BeginOffscreen)) {
        c->pixels = {0, 0, target.Width(), target.Height()};
        c->color = clear;
    }
    return true;
}

bool NullRenderer::EndOffscreen(OffscreenTarget& target) {
    if (!offscreen_) {
        Log::Error("[Render] EndOffscreen without BeginOffscreen");
        return false;
    }
    Image pixels;
    // Must run while offscreen_ is still set: the picture then gets the target's size and the
    // pass's clear colour instead of the window's.
    ReadPixels(pixels);
    target.SetPixels(std::move(pixels));
    offscreen_ = false;
    viewport_ = saved_.viewport;
    clip_ = saved_.clip;
    transform_ = saved_.transform;
    blend_ = saved_.blend;
    // Recorded after the restore, so this command carries the outer blend mode and transform,
    // while BeginOffscreen carries the reset ones.
    Record(DrawKind::EndOffscreen);
    return true;
}

}  // namespace engine
