#pragma once
// A renderer that draws nothing and records every call of the current frame (BeginFrame starts a new
// list), for tests: what was drawn, where, in which colour, in which order. It keeps the state a real
// back end keeps, answers reads with a picture in the clear colour, and costs little enough to run a
// whole game headless.
#include <vector>

#include "platform/engine/render/DrawCommand.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(int width = 720, int height = 1280) : width_(width), height_(height) {}

    // The window was resized (takes effect at the next BeginFrame).
    void SetOutputSize(int width, int height);
    // Off: calls are only counted, not kept.
    void SetRecording(bool on) { recording_ = on; }

    const std::vector<DrawCommand>& Commands() const { return commands_; }
    size_t Count(DrawKind kind) const;
    // The first recorded text draw with exactly this text, or null.
    const DrawCommand* FindText(std::string_view text) const;
    int FramesBegun() const { return frames_; }
    bool InFrame() const { return inFrame_; }
    Color ClearColor() const { return clear_; }
    void Clear() { commands_.clear(); }

    void BeginFrame(Color clear) override;
    void EndFrame() override;
    int Width() const override { return offscreen_ ? offscreenWidth_ : width_; }
    int Height() const override { return offscreen_ ? offscreenHeight_ : height_; }
    RenderStats LastFrameStats() const override { return last_; }

    void SetViewport(const PixelRect& viewport) override;
    PixelRect Viewport() const override { return viewport_; }
    void SetClip(const std::optional<PixelRect>& clip) override;
    void SetTransform(const ViewTransform& transform) override { transform_ = transform; }
    const ViewTransform& Transform() const override { return transform_; }
    void SetBlendMode(BlendMode mode) override { blend_ = mode; }
    BlendMode GetBlendMode() const override { return blend_; }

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
    DrawCommand* Record(DrawKind kind);
    void ResetState();

    int width_, height_;
    bool recording_ = true;
    bool inFrame_ = false;
    int frames_ = 0;
    Color clear_ = Color::Black();
    PixelRect viewport_;
    std::optional<PixelRect> clip_;
    ViewTransform transform_;
    BlendMode blend_ = BlendMode::Alpha;
    bool offscreen_ = false;
    int offscreenWidth_ = 0, offscreenHeight_ = 0;
    Color offscreenClear_;
    struct Saved {
        PixelRect viewport;
        std::optional<PixelRect> clip;
        ViewTransform transform;
        BlendMode blend;
    } saved_;
    RenderStats current_, last_;
    std::vector<DrawCommand> commands_;
};

}  // namespace engine
