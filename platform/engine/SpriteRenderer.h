#pragma once
// Draws a sprite in the world (Drawable.h gives the order and culling rules), or a plain rectangle in its
// colour when it has none: a sprite drawn in code.
//
// Its rectangle: Size() world units (the sprite's own size unless set; 1 x 1 without a sprite) times the
// object's world scale, placed so that the pivot (the sprite's, unless set) sits on the object's
// position. Flips (and negative scales) mirror the whole drawing.
//
// Draw modes:
//   Simple  the picture stretched over the rectangle
//   Sliced  nine-slice: the sprite's borders keep their size, the middle stretches (shrunk together when
//           the rectangle is smaller than two borders); Simple when the sprite has no borders
//   Tiled   the picture repeated at its own size from the lower-left corner, the last ones cut
//   Filled  a part of the picture by FillAmount (0..1): Horizontal from the left (origin 0) or right (1);
//           Vertical from the bottom (0) or top (1); Radial360 around the centre like a clock hand,
//           starting at the top (0), right (1), bottom (2) or left (3), clockwise unless told otherwise
#include <optional>
#include <string_view>

#include "platform/engine/Drawable.h"
#include "platform/engine/Sprite.h"

namespace engine {

class SpriteRenderer : public Drawable {
public:
    enum class DrawMode { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    SpriteRenderer() = default;
    explicit SpriteRenderer(Sprite sprite) : sprite_(std::move(sprite)) {}

    const Sprite& GetSprite() const { return sprite_; }
    void SetSprite(Sprite sprite) { sprite_ = std::move(sprite); }
    // Loads from the resources ("Sprites/tile"); false (logged) when it can't, leaving no sprite.
    bool SetSprite(std::string_view name);

    // Size in world units before the object's scale; nullopt: the sprite's own size.
    Vec2 Size() const;
    void SetSize(std::optional<Vec2> size) { size_ = size; }
    Vec2 Pivot() const;
    void SetPivot(std::optional<Vec2> pivot) { pivot_ = pivot; }
    bool FlipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    bool FlipY() const { return flipY_; }
    void SetFlipY(bool flip) { flipY_ = flip; }

    DrawMode GetDrawMode() const { return mode_; }
    void SetDrawMode(DrawMode mode) { mode_ = mode; }
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }

    // The world rectangle drawn (the whole of it, whatever the fill).
    Rect WorldRect() const;
    std::optional<Rect> WorldBounds() const override { return WorldRect(); }
    void Draw(Renderer& renderer, const Camera& camera) override;

private:
    struct Frame;
    void Cell(Renderer& r, const Frame& f, float x0, float y0, float x1, float y1, const Rect& source) const;
    void DrawSliced(Renderer& r, const Frame& f) const;
    void DrawTiled(Renderer& r, const Frame& f) const;
    void DrawFilled(Renderer& r, const Frame& f) const;
    void DrawRadial(Renderer& r, const Frame& f) const;

    Sprite sprite_;
    std::optional<Vec2> size_;
    std::optional<Vec2> pivot_;
    bool flipX_ = false, flipY_ = false;
    DrawMode mode_ = DrawMode::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
};

}  // namespace engine
