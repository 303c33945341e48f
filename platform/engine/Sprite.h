#pragma once
// A sprite: a part of a picture with a pivot, nine-slice borders and a scale (pixels per world unit).
// A cheap value: copies share the picture.
//
// Load("Sprites/tile") reads assets/Sprites/tile.png (or .svg, .jpg) through Resources; pictures are read
// once per name and kept in a small cache (ResetWorld or ClearCache empties it). A missing or unreadable
// picture gives an invalid sprite and one error line per name.
#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/engine/render/Texture.h"

namespace engine {

// Borders of a nine-slice sprite, in pixels of the picture; the corners keep their size when stretched.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool operator==(const SpriteBorder&) const = default;
};

class Sprite {
public:
    static constexpr float DEFAULT_PIXELS_PER_UNIT = 100;

    // An invalid sprite: draws as a plain rectangle in the renderer's colour.
    Sprite() = default;
    // `rect` in the picture's pixels (x, y top-left); empty means the whole picture. The pivot is a
    // fraction of the rect from its lower-left corner.
    static Sprite Create(Texture texture, Rect rect = {}, Vec2 pivot = {0.5f, 0.5f},
                         float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT, SpriteBorder border = {});
    static Sprite Load(std::string_view name, float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT,
                       Vec2 pivot = {0.5f, 0.5f});

    bool Valid() const { return texture_.Valid(); }
    explicit operator bool() const { return Valid(); }
    const Texture& GetTexture() const { return texture_; }
    // The part of the picture in its pixels.
    const Rect& GetRect() const { return rect_; }
    Vec2 Pivot() const { return pivot_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    const SpriteBorder& Border() const { return border_; }
    // The resource name it was loaded from, else the picture's name.
    const std::string& Name() const { return name_; }
    // Size in world units: the rect over pixels per unit.
    Vec2 Size() const { return {rect_.w / pixelsPerUnit_, rect_.h / pixelsPerUnit_}; }

    Sprite WithBorder(SpriteBorder border) const;
    Sprite WithPivot(Vec2 pivot) const;

    static size_t CacheSize();
    static void ClearCache();

    bool operator==(const Sprite&) const = default;

private:
    Texture texture_;
    Rect rect_;
    Vec2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = DEFAULT_PIXELS_PER_UNIT;
    SpriteBorder border_;
    std::string name_;
};

}  // namespace engine
