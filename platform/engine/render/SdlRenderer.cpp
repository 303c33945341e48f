#include "platform/engine/render/SdlRenderer.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/render/OffscreenTarget.h"
#include "platform/engine/render/ShapeMask.h"
#include "platform/engine/render/Tessellator.h"
#include "platform/engine/render/TextCache.h"

namespace engine {
namespace {

Uint8 Byte(float v) {
    return Uint8(std::lround(Clamp01(v) * 255.f));
}
SDL_Color ToSdl(const Color& c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}
SDL_BlendMode ToSdl(BlendMode m) {
    return m == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

struct DeviceTexture {
    SDL_Texture* texture = nullptr;
    std::weak_ptr<const void> watch;
    uint64_t version = 0;
    int width = 0, height = 0;
    bool failed = false;  // creation failed for this version: not retried every frame
};

// Curved shapes up to this radius (pixels) are drawn from cached coverage masks, larger ones as
// triangles with a soft rim.
constexpr float MASK_MAX_RADIUS = 192;
constexpr size_t MASK_MAX_BYTES = 16u << 20;
constexpr size_t MASK_MAX_COUNT = 256;

// Mask sizes are kept to quarter pixels, so an animated radius reuses a handful of masks.
float Quarter(float v) {
    return std::round(v * 4.f) / 4.f;
}

struct Mask {
    uint64_t key;
    SDL_Texture* texture;
    int width, height;
    size_t bytes;
};

struct SavedState {
    int width = 0, height = 0;
    PixelRect viewport;
    std::optional<PixelRect> clip;
    ViewTransform transform;
    BlendMode blend = BlendMode::Alpha;
};

}  // namespace

struct SdlRenderer::State {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* ownedSurface = nullptr;
    TextCache* text = nullptr;

    // Current target and drawing state.
    int width = 0, height = 0;
    PixelRect viewport;
    std::optional<PixelRect> clip;
    bool clippedOut = false;  // the clip leaves nothing of the viewport: every draw is skipped
    ViewTransform transform;
    BlendMode blend = BlendMode::Alpha;

    bool offscreen = false;
    SavedState saved;
    SDL_Texture* target = nullptr;
    int targetWidth = 0, targetHeight = 0;

    std::unordered_map<uint64_t, DeviceTexture> textures;
    uint64_t seenReleased = 0;
    RenderStats current, last;

    std::list<Mask> masks;  // most recently used first
    std::unordered_map<uint64_t, std::list<Mask>::iterator> maskIndex;
    size_t maskBytes = 0;

    std::vector<Vec2> path;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<SDL_Vertex> sdlVertices;

    // --- helpers ---
    void ApplyViewportAndClip() {
        const SDL_Rect vp{viewport.x, viewport.y, viewport.w, viewport.h};
        SDL_RenderSetViewport(renderer, &vp);
        clippedOut = viewport.Empty();
        if (clip) {
            const int x0 = std::max(clip->x, viewport.x), y0 = std::max(clip->y, viewport.y);
            const int x1 = std::min(clip->x + clip->w, viewport.x + viewport.w);
            const int y1 = std::min(clip->y + clip->h, viewport.y + viewport.h);
            if (x1 <= x0 || y1 <= y0) {
                clippedOut = true;
            } else {
                const SDL_Rect c{x0 - viewport.x, y0 - viewport.y, x1 - x0, y1 - y0};
                SDL_RenderSetClipRect(renderer, &c);
            }
        } else {
            SDL_RenderSetClipRect(renderer, nullptr);
        }
    }

    void ResetState() {
        viewport = {0, 0, width, height};
        clip.reset();
        transform = ViewTransform::Identity();
        blend = BlendMode::Alpha;
        ApplyViewportAndClip();
    }

    bool Skip(const Color& c) const { return clippedOut || !(c.a > 0); }

    void SetDrawColor(const Color& c) {
        const SDL_Color s = ToSdl(c);
        SDL_SetRenderDrawColor(renderer, s.r, s.g, s.b, s.a);
        SDL_SetRenderDrawBlendMode(renderer, ToSdl(blend));
    }

    SDL_Texture* Device(const Texture& texture) {
        if (!texture.Valid() || texture.Pixels().Empty()) return nullptr;
        DeviceTexture& d = textures[texture.Id()];
        if (d.texture && d.version == texture.Version()) return d.texture;
        if (d.failed && d.version == texture.Version()) return nullptr;
        const Image& image = texture.Pixels();
        if (d.texture && (d.width != image.Width() || d.height != image.Height())) {
            SDL_DestroyTexture(d.texture);
            d.texture = nullptr;
        }
        d.watch = texture.Watch();
        d.version = texture.Version();
        d.width = image.Width();
        d.height = image.Height();
        if (!d.texture) {
            d.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                          image.Width(), image.Height());
            if (!d.texture) {
                d.failed = true;
                Log::Error("[Render] Can't create texture '" + texture.Name() + "' (" +
                           std::to_string(image.Width()) + "x" + std::to_string(image.Height()) +
                           "): " + SDL_GetError());
                return nullptr;
            }
            SDL_SetTextureScaleMode(d.texture, SDL_ScaleModeLinear);
        }
        d.failed = false;
        SDL_UpdateTexture(d.texture, nullptr, image.Data(), image.Pitch());
        ++current.textureUploads;
        return d.texture;
    }

    void SweepTextures() {
        const uint64_t released = Texture::ReleasedCount();
        if (released == seenReleased) return;
        seenReleased = released;
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.watch.expired()) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    const Mask* MaskFor(uint64_t key, const std::function<Image()>& make) {
        if (auto it = maskIndex.find(key); it != maskIndex.end()) {
            masks.splice(masks.begin(), masks, it->second);
            return &*it->second;
        }
        const Image image = make();
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           image.Width(), image.Height());
        if (!t) {
            Log::Error(std::string("[Render] Can't create a shape mask: ") + SDL_GetError());
            return nullptr;
        }
        SDL_UpdateTexture(t, nullptr, image.Data(), image.Pitch());
        masks.push_front({key, t, image.Width(), image.Height(), image.ByteSize()});
        maskIndex[key] = masks.begin();
        maskBytes += image.ByteSize();
        while (masks.size() > 1 && (masks.size() > MASK_MAX_COUNT || maskBytes > MASK_MAX_BYTES)) {
            maskBytes -= masks.back().bytes;
            SDL_DestroyTexture(masks.back().texture);
            maskIndex.erase(masks.back().key);
            masks.pop_back();
        }
        return &masks.front();
    }

    void ClearMasks() {
        for (auto& m : masks) SDL_DestroyTexture(m.texture);
        masks.clear();
        maskIndex.clear();
        maskBytes = 0;
    }

    void FillPixels(int x, int y, int w, int h) {
        if (w <= 0 || h <= 0) return;
        const SDL_Rect r{x, y, w, h};
        SDL_RenderFillRect(renderer, &r);
    }

    // Draws `vertices` (pixels of the viewport) with `indices`.
    void Geometry(SDL_Texture* texture) {
        if (indices.empty()) return;
        sdlVertices.resize(vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            const Vertex& v = vertices[i];
            sdlVertices[i] = {{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
        }
        if (texture) {
            SDL_SetTextureBlendMode(texture, ToSdl(blend));
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
        } else {
            SDL_SetRenderDrawBlendMode(renderer, ToSdl(blend));
        }
        SDL_RenderGeometry(renderer, texture, sdlVertices.data(), int(sdlVertices.size()), indices.data(),
                           int(indices.size()));
    }

    void FillPath(const Color& color) {
        vertices.clear();
        indices.clear();
        Tessellator::FillConvex(path, color, 1.f, vertices, indices);
        Geometry(nullptr);
    }

    // Copies a texture to a pixel rectangle of the viewport.
    void Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dest, double angle,
              const SDL_FPoint* center, SDL_RendererFlip flip, const Color& tint) {
        const SDL_Color t = ToSdl(tint);
        SDL_SetTextureColorMod(texture, t.r, t.g, t.b);
        SDL_SetTextureAlphaMod(texture, t.a);
        SDL_SetTextureBlendMode(texture, ToSdl(blend));
        SDL_RenderCopyExF(renderer, texture, source, &dest, angle, center, flip);
    }
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : SdlRenderer(renderer, nullptr) {}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface) : s_(std::make_unique<State>()) {
    s_->renderer = renderer;
    s_->ownedSurface = ownedSurface;
    s_->text = &TextCache::Shared();
    s_->seenReleased = Texture::ReleasedCount();
    if (renderer) SDL_GetRendererOutputSize(renderer, &s_->width, &s_->height);
    s_->ResetState();
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateSoftware(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        Log::Error(std::string("[Render] Can't create a software renderer: ") + SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface));
}

SdlRenderer::~SdlRenderer() {
    for (auto& [id, d] : s_->textures) {
        if (d.texture) SDL_DestroyTexture(d.texture);
    }
    if (s_->target) SDL_DestroyTexture(s_->target);
    s_->ClearMasks();
    if (s_->ownedSurface) {
        SDL_DestroyRenderer(s_->renderer);
        SDL_FreeSurface(s_->ownedSurface);
    }
}

SDL_Renderer* SdlRenderer::Native() const {
    return s_->renderer;
}
SDL_Surface* SdlRenderer::Surface() const {
    return s_->ownedSurface;
}
void SdlRenderer::SetTextCache(TextCache& cache) {
    s_->text = &cache;
}
size_t SdlRenderer::DeviceTextureCount() const {
    size_t n = 0;
    for (auto& [id, d] : s_->textures) n += d.texture != nullptr;
    return n;
}

void SdlRenderer::BeginFrame(Color clear) {
    State& s = *s_;
    if (s.offscreen) {
        Log::Error("[Render] BeginFrame inside an offscreen pass; ending the pass");
        SDL_SetRenderTarget(s.renderer, nullptr);
        s.offscreen = false;
    }
    SDL_GetRendererOutputSize(s.renderer, &s.width, &s.height);
    s.current = {};
    s.ResetState();
    const SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawColor(s.renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(s.renderer);
}

void SdlRenderer::EndFrame() {
    State& s = *s_;
    if (SDL_RenderGetWindow(s.renderer)) {
        SDL_RenderPresent(s.renderer);
    } else {
        SDL_RenderFlush(s.renderer);
    }
    s.SweepTextures();
    s.last = s.current;
}

int SdlRenderer::Width() const {
    return s_->width;
}
int SdlRenderer::Height() const {
    return s_->height;
}
RenderStats SdlRenderer::LastFrameStats() const {
    return s_->last;
}

void SdlRenderer::SetViewport(const PixelRect& viewport) {
    s_->viewport = viewport;
    s_->ApplyViewportAndClip();
}
PixelRect SdlRenderer::Viewport() const {
    return s_->viewport;
}
void SdlRenderer::SetClip(const std::optional<PixelRect>& clip) {
    s_->clip = clip;
    s_->ApplyViewportAndClip();
}
void SdlRenderer::SetTransform(const ViewTransform& transform) {
    s_->transform = transform;
}
const ViewTransform& SdlRenderer::Transform() const {
    return s_->transform;
}
void SdlRenderer::SetBlendMode(BlendMode mode) {
    s_->blend = mode;
}
BlendMode SdlRenderer::GetBlendMode() const {
    return s_->blend;
}

void SdlRenderer::FillRect(const Rect& rect, Color color) {
    State& s = *s_;
    if (s.Skip(color)) return;
    ++s.current.drawCalls;
    // Whole pixels whose centres lie inside: edges round to the nearest pixel boundary.
    const Rect p = s.transform.Apply(rect);
    const int x0 = int(std::lround(p.x)), y0 = int(std::lround(p.y));
    const int x1 = int(std::lround(p.x + p.w)), y1 = int(std::lround(p.y + p.h));
    if (x1 <= x0 || y1 <= y0) return;
    s.SetDrawColor(color);
    const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderFillRect(s.renderer, &r);
}

void SdlRenderer::FillRoundedRect(const Rect& rect, float radius, Color color) {
    State& s = *s_;
    if (s.Skip(color)) return;
    const Rect p = s.transform.Apply(rect);
    const int x0 = int(std::lround(p.x)), y0 = int(std::lround(p.y));
    const int x1 = int(std::lround(p.x + p.w)), y1 = int(std::lround(p.y + p.h));
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    const float rx = Quarter(std::min(radius * s.transform.PixelsPerUnitX(), w / 2.f));
    const float ry = Quarter(std::min(radius * s.transform.PixelsPerUnitY(), h / 2.f));
    if (!(rx >= 0.5f && ry >= 0.5f)) return FillRect(rect, color);
    ++s.current.drawCalls;
    if (rx > MASK_MAX_RADIUS || ry > MASK_MAX_RADIUS) {
        s.path.clear();
        Tessellator::RoundedRectPath({float(x0), float(y0), float(w), float(h)}, rx, ry, s.path);
        s.FillPath(color);
        return;
    }
    // Four mirrored corner masks and three bands between them, all on whole pixels, none overlapping.
    const uint64_t key = (2ull << 60) | (uint64_t(rx * 4) << 32) | (uint64_t(ry * 4) << 16);
    const Mask* mask = s.MaskFor(key, [&] { return ShapeMask::RoundedCorner(rx, ry); });
    if (!mask) return;
    const int cw = std::min(mask->width, w / 2), ch = std::min(mask->height, h / 2);
    const SDL_Rect source{0, 0, cw, ch};
    const float fcw = float(cw), fch = float(ch);
    s.Copy(mask->texture, &source, {float(x0), float(y0), fcw, fch}, 0, nullptr, SDL_FLIP_NONE, color);
    s.Copy(mask->texture, &source, {float(x1 - cw), float(y0), fcw, fch}, 0, nullptr, SDL_FLIP_HORIZONTAL,
           color);
    s.Copy(mask->texture, &source, {float(x0), float(y1 - ch), fcw, fch}, 0, nullptr, SDL_FLIP_VERTICAL,
           color);
    s.Copy(mask->texture, &source, {float(x1 - cw), float(y1 - ch), fcw, fch}, 0, nullptr,
           SDL_RendererFlip(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL), color);
    s.SetDrawColor(color);
    s.FillPixels(x0 + cw, y0, w - 2 * cw, ch);
    s.FillPixels(x0, y0 + ch, w, h - 2 * ch);
    s.FillPixels(x0 + cw, y1 - ch, w - 2 * cw, ch);
}

void SdlRenderer::FillEllipse(Vec2 center, Vec2 radii, Color color) {
    State& s = *s_;
    if (s.Skip(color)) return;
    const Vec2 c = s.transform.Apply(center);
    const float rx = Quarter(std::abs(radii.x) * s.transform.PixelsPerUnitX());
    const float ry = Quarter(std::abs(radii.y) * s.transform.PixelsPerUnitY());
    if (!(rx > 0 && ry > 0)) return;
    ++s.current.drawCalls;
    if (rx > MASK_MAX_RADIUS || ry > MASK_MAX_RADIUS) {
        s.path.clear();
        Tessellator::EllipsePath(c, {rx, ry}, s.path);
        s.FillPath(color);
        return;
    }
    // The mask depends on the radii and on where the centre falls inside its pixel (in quarters).
    const float cx = Quarter(c.x), cy = Quarter(c.y);
    const float left = std::floor(cx - rx), top = std::floor(cy - ry);
    const float lcx = cx - left, lcy = cy - top;
    const uint64_t key = (1ull << 60) | (uint64_t(rx * 4) << 32) | (uint64_t(ry * 4) << 16) |
                         (uint64_t((lcx - rx) * 4) << 8) | uint64_t((lcy - ry) * 4);
    const Mask* mask = s.MaskFor(key, [&] { return ShapeMask::Ellipse(rx, ry, lcx, lcy); });
    if (!mask) return;
    s.Copy(mask->texture, nullptr, {left, top, float(mask->width), float(mask->height)}, 0, nullptr,
           SDL_FLIP_NONE, color);
}

void SdlRenderer::FillGradient(const Rect& rect, Color from, Color to, GradientDirection direction) {
    State& s = *s_;
    if (s.clippedOut || (!(from.a > 0) && !(to.a > 0))) return;
    const Rect p = s.transform.Apply(rect);
    if (!(p.w > 0 && p.h > 0)) return;
    ++s.current.drawCalls;
    const float x0 = std::round(p.x), y0 = std::round(p.y);
    const float x1 = std::round(p.x + p.w), y1 = std::round(p.y + p.h);
    const bool vertical = direction == GradientDirection::Vertical;
    s.vertices.assign({{{x0, y0}, from, {}},
                       {{x1, y0}, vertical ? from : to, {}},
                       {{x1, y1}, to, {}},
                       {{x0, y1}, vertical ? to : from, {}}});
    s.indices.assign({0, 1, 2, 0, 2, 3});
    s.Geometry(nullptr);
}

void SdlRenderer::DrawLine(Vec2 from, Vec2 to, float width, Color color) {
    State& s = *s_;
    if (s.Skip(color)) return;
    ++s.current.drawCalls;
    const Vec2 a = s.transform.Apply(from), b = s.transform.Apply(to);
    const float w = width * 0.5f * (s.transform.PixelsPerUnitX() + s.transform.PixelsPerUnitY());
    const Vec2 d = b - a;
    const float len = d.Length();
    if (w <= 1.f || len <= 1e-4f) {
        s.SetDrawColor(color);
        SDL_RenderDrawLineF(s.renderer, a.x, a.y, b.x, b.y);
        return;
    }
    const Vec2 n = Vec2{-d.y, d.x} * (w * 0.5f / len);
    s.path.assign({a + n, b + n, b - n, a - n});
    s.FillPath(color);
}

void SdlRenderer::DrawTexture(const Texture& texture, const TextureDraw& draw) {
    State& s = *s_;
    if (s.Skip(draw.tint)) return;
    SDL_Texture* device = s.Device(texture);
    if (!device) return;
    ++s.current.drawCalls;
    const ViewTransform& t = s.transform;
    Rect p = t.Apply(draw.dest);
    if (!(p.w > 0 && p.h > 0)) return;
    SDL_Rect source{0, 0, texture.Width(), texture.Height()};
    if (draw.source.w > 0 && draw.source.h > 0) {
        source = {int(std::lround(draw.source.x)), int(std::lround(draw.source.y)),
                  int(std::lround(draw.source.w)), int(std::lround(draw.source.h))};
    }
    const int flip = (draw.flipX ? SDL_FLIP_HORIZONTAL : 0) | (draw.flipY ? SDL_FLIP_VERTICAL : 0);
    if (draw.rotation == 0) {
        // Unturned pictures snap to whole pixels so 1:1 art stays sharp.
        const float x0 = std::round(p.x), y0 = std::round(p.y);
        const SDL_FRect dest{x0, y0, std::round(p.x + p.w) - x0, std::round(p.y + p.h) - y0};
        s.Copy(device, &source, dest, 0, nullptr, SDL_RendererFlip(flip), draw.tint);
        return;
    }
    const Vec2 pivot =
        t.Apply(Vec2{draw.dest.x + draw.pivot.x * draw.dest.w, draw.dest.y + draw.pivot.y * draw.dest.h});
    const SDL_FPoint center{pivot.x - p.x, pivot.y - p.y};
    const float sign = (t.scaleX < 0) != (t.scaleY < 0) ? -1.f : 1.f;
    const SDL_FRect dest{p.x, p.y, p.w, p.h};
    s.Copy(device, &source, dest, double(draw.rotation * sign), &center, SDL_RendererFlip(flip), draw.tint);
}

void SdlRenderer::DrawMesh(const Texture& texture, std::span<const Vertex> vertices,
                           std::span<const int> indices) {
    State& s = *s_;
    if (s.clippedOut || indices.empty()) return;
    SDL_Texture* device = nullptr;
    if (texture.Valid()) {
        device = s.Device(texture);
        if (!device) return;
    }
    ++s.current.drawCalls;
    s.vertices.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        s.vertices[i] = {s.transform.Apply(vertices[i].position), vertices[i].color, vertices[i].uv};
    }
    s.indices.clear();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] < 0 || indices[i + 1] < 0 || indices[i + 2] < 0 ||
            size_t(indices[i]) >= vertices.size() || size_t(indices[i + 1]) >= vertices.size() ||
            size_t(indices[i + 2]) >= vertices.size()) {
            continue;  // a bad triangle is dropped, not read out of bounds
        }
        s.indices.insert(s.indices.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    s.Geometry(device);
}

void SdlRenderer::DrawText(std::string_view text, Vec2 position, const TextStyle& style) {
    State& s = *s_;
    if (text.empty() || s.clippedOut) return;
    if (!(style.color.a > 0) && !(style.outlineColor.a > 0 && style.outlineWidth > 0) &&
        !(style.shadowColor.a > 0)) {
        return;
    }
    const float ppu = s.transform.PixelsPerUnitY();
    const uint64_t before = s.text->RasterisedCount();
    auto rendered = s.text->Get(text, style, ppu);
    s.current.textRasterised += int(s.text->RasterisedCount() - before);
    if (!rendered) return;
    ++s.current.drawCalls;
    const Vec2 anchor = s.transform.Apply(position);
    const float w = float(rendered->width), h = float(rendered->height);
    float x = anchor.x - (style.hAlign == HAlign::Center ? w / 2 : style.hAlign == HAlign::Right ? w : 0);
    float y = anchor.y - (style.vAlign == VAlign::Middle ? h / 2 : style.vAlign == VAlign::Bottom ? h : 0);
    x = std::round(x);
    y = std::round(y);
    SDL_Texture* glyphs = s.Device(rendered->glyphs);
    SDL_Texture* outline = rendered->outline.Valid() ? s.Device(rendered->outline) : nullptr;
    if (!glyphs) return;
    const float o = float(rendered->outlinePixels);
    const float ow = float(rendered->outline.Width()), oh = float(rendered->outline.Height());
    auto layer = [&](float dx, float dy, const Color& glyphColor, const Color& outlineColor) {
        if (outline && outlineColor.a > 0) {
            s.Copy(outline, nullptr, {x + dx - o, y + dy - o, ow, oh}, 0, nullptr, SDL_FLIP_NONE,
                   outlineColor);
        }
        if (glyphColor.a > 0)
            s.Copy(glyphs, nullptr, {x + dx, y + dy, w, h}, 0, nullptr, SDL_FLIP_NONE, glyphColor);
    };
    if (style.shadowColor.a > 0) {
        const float dx = std::round(style.shadowOffset.x * s.transform.PixelsPerUnitX());
        const float dy = std::round(style.shadowOffset.y * ppu);
        layer(dx, dy, style.shadowColor, style.shadowColor);
    }
    layer(0, 0, style.color, style.outlineWidth > 0 ? style.outlineColor : Color::Clear());
}

bool SdlRenderer::ReadPixels(Image& out) {
    State& s = *s_;
    SDL_RenderFlush(s.renderer);
    SDL_RenderSetViewport(s.renderer, nullptr);
    Image image(s.width, s.height);
    const int rc =
        SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.Data(), image.Pitch());
    s.ApplyViewportAndClip();
    if (rc != 0) {
        Log::Error(std::string("[Render] Can't read pixels back: ") + SDL_GetError());
        return false;
    }
    out = std::move(image);
    return true;
}

bool SdlRenderer::BeginOffscreen(OffscreenTarget& target, Color clear) {
    State& s = *s_;
    if (s.offscreen) {
        Log::Error("[Render] BeginOffscreen while an offscreen pass is open");
        return false;
    }
    if (target.Width() <= 0 || target.Height() <= 0) {
        Log::Error("[Render] Offscreen target of size " + std::to_string(target.Width()) + "x" +
                   std::to_string(target.Height()));
        return false;
    }
    if (!s.target || s.targetWidth != target.Width() || s.targetHeight != target.Height()) {
        if (s.target) SDL_DestroyTexture(s.target);
        s.target = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     target.Width(), target.Height());
        s.targetWidth = s.target ? target.Width() : 0;
        s.targetHeight = s.target ? target.Height() : 0;
        if (!s.target) {
            Log::Error(std::string("[Render] Can't create an offscreen target: ") + SDL_GetError());
            return false;
        }
    }
    s.saved = {s.width, s.height, s.viewport, s.clip, s.transform, s.blend};
    if (SDL_SetRenderTarget(s.renderer, s.target) != 0) {
        Log::Error(std::string("[Render] Can't draw offscreen: ") + SDL_GetError());
        return false;
    }
    s.offscreen = true;
    s.width = target.Width();
    s.height = target.Height();
    s.ResetState();
    const SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawColor(s.renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(s.renderer);
    return true;
}

bool SdlRenderer::EndOffscreen(OffscreenTarget& target) {
    State& s = *s_;
    if (!s.offscreen) {
        Log::Error("[Render] EndOffscreen without BeginOffscreen");
        return false;
    }
    Image pixels;
    const bool ok = ReadPixels(pixels);
    SDL_SetRenderTarget(s.renderer, nullptr);
    s.offscreen = false;
    s.width = s.saved.width;
    s.height = s.saved.height;
    s.viewport = s.saved.viewport;
    s.clip = s.saved.clip;
    s.transform = s.saved.transform;
    s.blend = s.saved.blend;
    s.ApplyViewportAndClip();
    if (ok) target.SetPixels(std::move(pixels));
    return ok;
}

}  // namespace engine
