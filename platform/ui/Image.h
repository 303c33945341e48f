#pragma once
// A picture on a canvas, or a plain colour when it has none: simple (stretched over the rect), sliced
// (nine-patch: the border stays its size, the middle stretches) or filled (a part of it, by a fill amount:
// from one side horizontally or vertically, or radially around the centre like a clock hand).
//
// The picture is an engine::Sprite (or a bare engine::Texture with the part of it used): source rect in
// the picture's pixels (top-left origin), nine-slice border in those pixels, and pixels per unit. A
// sprite's pixels per unit count against a reference of 100 (engine::Sprite's default), so a sprite of
// 100 pixels per unit draws one picture pixel per canvas unit. SetSprite(name) loads the picture through
// engine::Sprite's cache ("ui/button") and keeps the image's border and pixels per unit, so a button that
// swaps pictures keeps its nine-slice.
// Fill origins: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 top, 1 right, 2 bottom,
// 3 left. A radial fill turns clockwise unless told otherwise.
// Images are raycast targets unless told otherwise.
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/render/Texture.h"
#include "platform/ui/Widget.h"

namespace ui {

class Image : public Widget {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    struct Border {
        float left = 0, bottom = 0, right = 0, top = 0;
        bool operator==(const Border&) const = default;
    };

    Image();

    // Loads a picture from the resources (empty: none). False when it can't be loaded (logged once).
    bool SetSprite(const std::string& name);
    // Takes the sprite's picture, rect, border and pixels per unit.
    void SetSprite(const engine::Sprite& sprite);
    // The picture as a sprite (its name, rect, border; pixels per unit on the sprite's scale).
    engine::Sprite GetSprite() const;
    const std::string& SpriteName() const { return spriteName_; }
    void SetTexture(engine::Texture texture, engine::Rect source = {});
    const engine::Texture& GetTexture() const { return texture_; }
    // The part of the picture used (all of it when the source is empty).
    engine::Rect Source() const;

    Type GetType() const { return type_; }
    void SetType(Type type) { type_ = type; }
    void SetBorder(Border border) { border_ = border; }
    Border GetBorder() const { return border_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    void SetPixelsPerUnit(float ppu);

    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = engine::Clamp01(amount); }
    bool FillClockwise() const { return clockwise_; }
    void SetFillClockwise(bool clockwise) { clockwise_ = clockwise; }

    // Round corners for an image without a picture (simple or sliced).
    float CornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float radius) { cornerRadius_ = radius; }

    // Sets the size to the source's size in units.
    void SetNativeSize();

    void Draw(DrawContext& ctx) override;

    // Sprite pixels per unit that draw one picture pixel per canvas unit.
    static constexpr float REFERENCE_PIXELS_PER_UNIT = engine::Sprite::DEFAULT_PIXELS_PER_UNIT;

private:
    void DrawSimple(DrawContext& ctx, engine::Color c);
    void DrawSliced(DrawContext& ctx, engine::Color c);
    void DrawFilled(DrawContext& ctx, engine::Color c);
    void DrawRadial(DrawContext& ctx, engine::Color c);

    engine::Texture texture_;
    engine::Rect source_;
    std::string spriteName_;
    Type type_ = Type::Simple;
    Border border_;
    float pixelsPerUnit_ = 1;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    float fillAmount_ = 1;
    bool clockwise_ = true;
    float cornerRadius_ = 0;
};

}  // namespace ui
