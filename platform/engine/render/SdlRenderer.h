#pragma once
// The renderer on SDL's 2D renderer: a window's (hardware or not) or a software renderer drawing into a
// surface, for headless runs and pixel tests. Shapes with curved edges are drawn as triangles with a
// soft rim (anti-aliased); pictures are copied to the device the first time they are drawn here and
// dropped when their last handle goes; text comes from the shared text cache. Frames into the screen are
// retained: only what changed since the last frame is drawn again (see SetRedrawOnlyChanges).
#include <memory>

#include "platform/engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class TextCache;

class SdlRenderer final : public Renderer {
public:
    // Draws with a renderer the caller made (a window's) and keeps owning; it must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer);
    // A software renderer drawing into a new surface of this size, both owned here. Null (logged) on
    // failure.
    static std::unique_ptr<SdlRenderer> CreateSoftware(int width, int height);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    SDL_Renderer* Native() const;
    // The surface of a renderer made by CreateSoftware, else null.
    SDL_Surface* Surface() const;
    // Texts are rasterised through this cache (TextCache::Shared() unless set).
    void SetTextCache(TextCache& cache);
    // Pictures currently copied to the device.
    size_t DeviceTextureCount() const;
    // On (the default): a frame is recorded and carried out when it ends; one that draws what the last
    // did costs no drawing, and on a software target only what changed is drawn again. Off: every call
    // draws at once. Either way the pixels are the same.
    void SetRedrawOnlyChanges(bool on);
    // The target lost its pixels (a window uncovered or resized): the next frame is drawn whole.
    void Invalidate();

    void BeginFrame(Color clear) override;
    void EndFrame() override;
    int Width() const override;
    int Height() const override;
    RenderStats LastFrameStats() const override;

    void SetViewport(const PixelRect& viewport) override;
    PixelRect Viewport() const override;
    void SetClip(const std::optional<PixelRect>& clip) override;
    void SetTransform(const ViewTransform& transform) override;
    const ViewTransform& Transform() const override;
    void SetBlendMode(BlendMode mode) override;
    BlendMode GetBlendMode() const override;

    void FillRect(const Rect& rect, Color color) override;
    void FillRoundedRect(const Rect& rect, float radius, Color color) override;
    void FillEllipse(Vec2 center, Vec2 radii, Color color) override;
    void FillGradient(const Rect& rect, Color from, Color to, GradientDirection direction) override;
    void DrawLine(Vec2 from, Vec2 to, float width, Color color) override;
    void DrawTexture(const Texture& texture, const TextureDraw& draw) override;
    void DrawMesh(const Texture& texture, std::span<const Vertex> vertices,
                  std::span<const int> indices) override;
    void DrawText(std::string_view text, Vec2 position, const TextStyle& style) override;

    bool ReadPixels(Image& out) override;
    bool BeginOffscreen(OffscreenTarget& target, Color clear) override;
    bool EndOffscreen(OffscreenTarget& target) override;

private:
    struct State;
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface);
    std::unique_ptr<State> s_;
};

}  // namespace engine
