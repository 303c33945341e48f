/*
 * Draws a sprite, or a plain rectangle in the tint colour when the sprite is invalid, in one of
 * four modes. Draw gathers position, mirroring and scale into a Frame and passes it to the method
 * for the mode. Simple, sliced, tiled and straight fills cut the rectangle into pieces that all go
 * through Cell. The radial fill builds a triangle fan instead and mirrors its own vertices.
 */
#include "platform/engine/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

// What one draw works with. Layout is done in the rectangle's own unmirrored units (x right, y up from
// its lower-left corner); Cell mirrors it at the end.
struct SpriteRenderer::Frame {
    Rect rect;             // world
    bool flipX, flipY;     // effective: the flags and negative scales
    float scaleX, scaleY;  // world units per sprite unit (positive)
    Color color;
    Rect source;  // in the picture's pixels
};

bool SpriteRenderer::SetSprite(std::string_view name) {
    // A failed load still replaces the old sprite, so the renderer then draws the plain rectangle.
    sprite_ = Sprite::Load(name);
    return sprite_.Valid();
}

// A size set on the renderer wins over the sprite's own size; with neither, it is one unit square.
// Pivot() chooses in the same order.
Vec2 SpriteRenderer::Size() const {
    if (size_) return *size_;
    if (sprite_) return sprite_.Size();
    return {1, 1};
}

Vec2 SpriteRenderer::Pivot() const {
    if (pivot_) return *pivot_;
    if (sprite_) return sprite_.Pivot();
    return {0.5f, 0.5f};
}

Rect SpriteRenderer::WorldRect() const {
    const GameObject& o = GetGameObject();
    const Vec3 p = o.Position(), s = o.LossyScale();
    const Vec2 size = Size(), pivot = Pivot();
    // A negative scale puts the rectangle on the other side of the pivot: width 2, pivot 0 and
    // scale -1 at x 5 cover 3 to 5.
    const float w = size.x * s.x, h = size.y * s.y;
    const float x0 = p.x - pivot.x * w, x1 = p.x + (1 - pivot.x) * w;
    const float y0 = p.y - pivot.y * h, y1 = p.y + (1 - pivot.y) * h;
    return {std::min(x0, x1), std::min(y0, y1), std::abs(w), std::abs(h)};
}

void SpriteRenderer::Draw(Renderer& r, const Camera&) {
    const Color color = GetColor();
    // Written as a negated comparison so that NaN is skipped too, as in the size check below.
    if (!(color.a > 0)) return;
    const Vec3 scale = GetGameObject().LossyScale();
    // A flip flag and a negative scale on the same axis cancel out.
    Frame f{WorldRect(),       flipX_ != (scale.x < 0), flipY_ != (scale.y < 0),
            std::abs(scale.x), std::abs(scale.y),       color,
            sprite_.GetRect()};
    if (!(f.rect.w > 0 && f.rect.h > 0)) return;
    switch (mode_) {
        case DrawMode::Simple:
            Cell(r, f, 0, 0, f.rect.w, f.rect.h, f.source);
            break;
        case DrawMode::Sliced:
            DrawSliced(r, f);
            break;
        case DrawMode::Tiled:
            DrawTiled(r, f);
            break;
        case DrawMode::Filled:
            DrawFilled(r, f);
            break;
    }
}

// Draws the picture's `source` over the part x0..x1, y0..y1 of the rectangle (unmirrored units).
void SpriteRenderer::Cell(Renderer& r, const Frame& f, float x0, float y0, float x1, float y1,
                          const Rect& source) const {
    // Callers may pass empty pieces, such as the left column of a sliced sprite without a left
    // border.
    if (!(x1 > x0 && y1 > y0)) return;
    // Mirrors the piece's place in the rectangle: with width 10, the part 0 to 3 becomes 7 to 10.
    // The pair is built from the old values before either is assigned. The picture inside the
    // piece is turned by the flip flags set below.
    if (f.flipX) std::tie(x0, x1) = std::pair(f.rect.w - x1, f.rect.w - x0);
    if (f.flipY) std::tie(y0, y1) = std::pair(f.rect.h - y1, f.rect.h - y0);
    const Rect dest{f.rect.x + x0, f.rect.y + y0, x1 - x0, y1 - y0};
    if (!sprite_) {
        r.FillRect(dest, f.color);
        return;
    }
    if (!(source.w > 0 && source.h > 0)) return;
    TextureDraw d;
    d.dest = dest;
    d.source = source;
    d.tint = f.color;
    d.flipX = f.flipX;
    d.flipY = f.flipY;
    r.DrawTexture(sprite_.GetTexture(), d);
}

void SpriteRenderer::DrawSliced(Renderer& r, const Frame& f) const {
    const SpriteBorder& b = sprite_.Border();
    const Rect& s = f.source;
    if (!sprite_ || (b.left <= 0 && b.right <= 0 && b.top <= 0 && b.bottom <= 0)) {
        Cell(r, f, 0, 0, f.rect.w, f.rect.h, s);
        return;
    }
    const float ppu = sprite_.PixelsPerUnit();
    // Border pixels become world units: 20 pixels at 100 per unit and scale 2 are 0.4 wide.
    float l = b.left / ppu * f.scaleX, rt = b.right / ppu * f.scaleX;
    float bt = b.bottom / ppu * f.scaleY, t = b.top / ppu * f.scaleY;
    const float w = f.rect.w, h = f.rect.h;
    // Borders too wide for the rectangle shrink in proportion so they don't overlap: 0.4 and 0.8
    // in a width of 0.6 become 0.2 and 0.4.
    if (l + rt > w && l + rt > 0) {
        const float k = w / (l + rt);
        l *= k, rt *= k;
    }
    if (bt + t > h && bt + t > 0) {
        const float k = h / (bt + t);
        bt *= k, t *= k;
    }
    const float dx[4] = {0, l, w - rt, w};
    const float dy[4] = {0, bt, h - t, h};
    const float sx[4] = {s.x, s.x + b.left, s.x + s.w - b.right, s.x + s.w};
    // Picture rows run down: the bottom cells take the picture's last rows.
    const float sy[4] = {s.y + s.h, s.y + s.h - b.bottom, s.y + b.top, s.y};
    // sy falls as the row rises, so sy[row + 1] is the source's upper edge and the height stays
    // positive. With a 32 pixel high source at y 0, bottom 8 and top 4, sy is 32, 24, 4, 0 and the
    // lowest row takes 24 to 32.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            Cell(r, f, dx[col], dy[row], dx[col + 1], dy[row + 1],
                 {sx[col], sy[row + 1], sx[col + 1] - sx[col], sy[row] - sy[row + 1]});
}

void SpriteRenderer::DrawTiled(Renderer& r, const Frame& f) const {
    const Rect& s = f.source;
    const Vec2 native = sprite_ ? sprite_.Size() : Vec2{1, 1};
    const float tw = native.x * f.scaleX, th = native.y * f.scaleY;
    // Too many tiles to be meant (a tiny picture over a huge rectangle): stretch instead.
    constexpr float MAX_TILES = 4096;
    if (!sprite_ || !(tw > 0 && th > 0) || (f.rect.w / tw) * (f.rect.h / th) > MAX_TILES) {
        Cell(r, f, 0, 0, f.rect.w, f.rect.h, s);
        return;
    }
    // The small margin keeps rounding from adding a sliver of a tile at the far edge.
    for (float y = 0; y < f.rect.h - 1e-4f; y += th) {
        const float y1 = std::min(y + th, f.rect.h);
        const float keepY = (y1 - y) / th;  // the top of a cut tile is dropped: the picture's first rows
        for (float x = 0; x < f.rect.w - 1e-4f; x += tw) {
            const float x1 = std::min(x + tw, f.rect.w);
            const float keepX = (x1 - x) / tw;
            // The source is cut by the same share as the tile, so the picture isn't squeezed. With
            // tiles 1 high in a height of 2.5, the last row keeps 0.5 and starts halfway down the
            // source.
            Cell(r, f, x, y, x1, y1, {s.x, s.y + s.h * (1 - keepY), s.w * keepX, s.h * keepY});
        }
    }
}

void SpriteRenderer::DrawFilled(Renderer& r, const Frame& f) const {
    const float a = fillAmount_;
    if (!(a > 0)) return;
    if (fillMethod_ == FillMethod::Radial360) {
        DrawRadial(r, f);
        return;
    }
    const Rect& s = f.source;
    const float w = f.rect.w, h = f.rect.h;
    if (fillMethod_ == FillMethod::Horizontal) {
        // Origin 1 fills from the right. An amount of 0.25 in a width of 8 covers 6 to 8 and shows
        // the source's last quarter, so the picture is revealed in place, not stretched.
        if (fillOrigin_ == 1)
            Cell(r, f, w * (1 - a), 0, w, h, {s.x + s.w * (1 - a), s.y, s.w * a, s.h});
        else
            Cell(r, f, 0, 0, w * a, h, {s.x, s.y, s.w * a, s.h});
    } else {
        if (fillOrigin_ == 1)  // from the top: the picture's first rows
            Cell(r, f, 0, h * (1 - a), w, h, {s.x, s.y, s.w, s.h * a});
        else  // from the bottom: its last rows
            Cell(r, f, 0, 0, w, h * a, {s.x, s.y + s.h * (1 - a), s.w, s.h * a});
    }
}

void SpriteRenderer::DrawRadial(Renderer& r, const Frame& f) const {
    constexpr float PI = std::numbers::pi_v<float>;
    static constexpr float ORIGIN_DEGREES[4] = {90, 0, 270, 180};
    const float hw = f.rect.w / 2, hh = f.rect.h / 2;
    // Angles run counterclockwise from the right, so origins 0 to 3 start at the top, right,
    // bottom and left; other values are clamped.
    const float start = ORIGIN_DEGREES[std::clamp(fillOrigin_, 0, 3)] * PI / 180;
    const float sweep = fillAmount_ * 2 * PI;
    const float dir = fillClockwise_ ? -1.f : 1.f;
    // The fan's rim runs along the rectangle's edges: its start, every corner passed, its end.
    float steps[6];
    // Entries are angles travelled from the start, not absolute ones. Six are enough: the start,
    // at most four corners and the end.
    int count = 0;
    steps[count++] = 0;
    // Taken from the real half sizes, since the corners lie on the diagonals' 45 degrees only in a
    // square.
    const float corners[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw),
                              std::atan2(-hh, hw)};
    for (float corner : corners) {
        // fmod keeps the sign, so negative results gain a full turn. Clockwise from 90 degrees in
        // a square, the corner at 45 is 45 away, and the one at 135 gives -45, hence 315.
        float d = std::fmod(dir * (corner - start), 2 * PI);
        if (d < 0) d += 2 * PI;
        // A corner exactly at the start or end is left out, as that point is already in the list.
        if (d > 0 && d < sweep) steps[count++] = d;
    }
    // The corners are listed counterclockwise from the upper right, which needn't be the order the
    // sweep meets them in. The rim must be in sweep order or the triangles would overlap.
    for (int i = 2; i < count; ++i)  // a handful of corners: insertion sort
        for (int j = i; j > 1 && steps[j - 1] > steps[j]; --j) std::swap(steps[j - 1], steps[j]);
    steps[count++] = sweep;

    const Rect& s = f.source;
    // The conditional gives a temporary, which the const reference keeps alive until the method
    // ends.
    const Texture& texture = sprite_ ? sprite_.GetTexture() : Texture();
    const float tw = sprite_ ? float(texture.Width()) : 1, th = sprite_ ? float(texture.Height()) : 1;
    // (x, y) in the rectangle's unmirrored units.
    auto vertex = [&](float x, float y) {
        // v is turned over because picture rows run down while y runs up. Both coordinates come
        // from the unmirrored point, so the picture mirrors along with the shape.
        const float u = x / f.rect.w, v = 1 - y / f.rect.h;
        const float px = f.flipX ? f.rect.w - x : x, py = f.flipY ? f.rect.h - y : y;
        return Vertex{{f.rect.x + px, f.rect.y + py}, f.color, {(s.x + u * s.w) / tw, (s.y + v * s.h) / th}};
    };
    Vertex vertices[7];
    int n = 0;
    vertices[n++] = vertex(hw, hh);
    for (int i = 0; i < count; ++i) {
        const float angle = start + dir * steps[i];
        const float cx = std::cos(angle), cy = std::sin(angle);
        // The distance from the centre to the nearer edge along the ray; the huge value stands in
        // when the ray is almost parallel to an edge. With half sizes 2 and 1, angle 0 gives 2,
        // the middle of the right edge.
        const float t = std::min(std::abs(cx) > 1e-6f ? hw / std::abs(cx) : 1e30f,
                                 std::abs(cy) > 1e-6f ? hh / std::abs(cy) : 1e30f);
        vertices[n++] = vertex(hw + cx * t, hh + cy * t);
    }
    int indices[18];
    int k = 0;
    // A fan around the centre, vertex 0: six rim points give at most five triangles, or 15
    // indices, which fit the array.
    for (int i = 1; i + 1 < n; ++i) {
        indices[k++] = 0;
        indices[k++] = i;
        indices[k++] = i + 1;
    }
    r.DrawMesh(texture, std::span<const Vertex>(vertices, size_t(n)),
               std::span<const int>(indices, size_t(k)));
}

}  // namespace engine
