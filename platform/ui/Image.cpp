/*
 * Turns one picture, or a plain colour, into draw calls that fill the widget's rect. Draw settles
 * the colour, drops what would be invisible and picks a path by type; each path maps parts of the
 * source rect to parts of the destination. Destinations have y up while picture rows run down, so
 * every path that splits the picture has to flip vertically.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/engine/render/Renderer.h"

namespace ui {

using engine::Rect;
using engine::Vec2;

Image::Image() {
    SetRaycastTarget(true);
}

bool Image::SetSprite(const std::string& name) {
    spriteName_ = name;
    // An empty source means the whole picture, so a part chosen for the previous picture isn't
    // applied to the new one.
    source_ = {};
    if (name.empty()) {
        texture_ = {};
        return true;
    }
    texture_ = engine::Sprite::Load(name).GetTexture();
    return texture_.Valid();
}

void Image::SetSprite(const engine::Sprite& sprite) {
    texture_ = sprite.GetTexture();
    source_ = sprite.GetRect();
    const engine::SpriteBorder& b = sprite.Border();
    border_ = {b.left, b.bottom, b.right, b.top};
    // Stored as a ratio to the reference: a sprite of 200 pixels per unit gives 2, which halves
    // its borders and native size.
    pixelsPerUnit_ = sprite.PixelsPerUnit() / REFERENCE_PIXELS_PER_UNIT;
    spriteName_ = sprite.Valid() ? sprite.Name() : std::string();
}

engine::Sprite Image::GetSprite() const {
    if (!texture_) return {};
    engine::Sprite s =
        engine::Sprite::Create(texture_, Source(), {0.5f, 0.5f}, pixelsPerUnit_ * REFERENCE_PIXELS_PER_UNIT,
                               {border_.left, border_.bottom, border_.right, border_.top});
    return s;
}

void Image::SetTexture(engine::Texture texture, Rect source) {
    texture_ = std::move(texture);
    source_ = source;
    spriteName_.clear();
}

Rect Image::Source() const {
    if (source_.w > 0 && source_.h > 0) return source_;
    if (!texture_) return {};
    return {0, 0, float(texture_.Width()), float(texture_.Height())};
}

void Image::SetPixelsPerUnit(float ppu) {
    // Zero and negative values are ignored because this number is used as a divisor.
    if (ppu > 0) pixelsPerUnit_ = ppu;
}

void Image::SetNativeSize() {
    const Rect s = Source();
    // A source 64 pixels wide at a ratio of 2 becomes 32 units wide. Without a picture or source
    // the size stays as it was.
    if (s.w > 0 && s.h > 0) SetSize({s.w / pixelsPerUnit_, s.h / pixelsPerUnit_});
}

void Image::Draw(DrawContext& ctx) {
    const engine::Color c = DrawColor(ctx);
    if (c.a <= 0 || ctx.rect.w <= 0 || ctx.rect.h <= 0) return;
    switch (type_) {
        case Type::Simple:
            DrawSimple(ctx, c);
            break;
        case Type::Sliced:
            DrawSliced(ctx, c);
            break;
        case Type::Filled:
            DrawFilled(ctx, c);
            break;
    }
}

void Image::DrawSimple(DrawContext& ctx, engine::Color c) {
    if (!texture_) {
        if (cornerRadius_ > 0)
            ctx.renderer.FillRoundedRect(ctx.rect, cornerRadius_ * std::abs(ctx.scale.y), c);
        else
            ctx.renderer.FillRect(ctx.rect, c);
        return;
    }
    engine::TextureDraw d;
    d.dest = ctx.rect;
    d.source = Source();
    d.tint = c;
    ctx.renderer.DrawTexture(texture_, d);
}

// Cuts the destination and source into three columns and three rows at the borders and draws up to
// nine pieces.
void Image::DrawSliced(DrawContext& ctx, engine::Color c) {
    if (!texture_) {
        DrawSimple(ctx, c);
        return;
    }
    const Rect& r = ctx.rect;
    const Rect s = Source();
    // Borders in canvas units, shrunk together when the rect is smaller than both of them.
    float l = border_.left / pixelsPerUnit_ * std::abs(ctx.scale.x);
    float rt = border_.right / pixelsPerUnit_ * std::abs(ctx.scale.x);
    float b = border_.bottom / pixelsPerUnit_ * std::abs(ctx.scale.y);
    float t = border_.top / pixelsPerUnit_ * std::abs(ctx.scale.y);
    // Keeps the two sides in proportion: borders of 20 and 20 in a width of 30 are scaled by 0.75
    // to 15 each, which leaves no middle column. The second test avoids dividing by zero.
    if (l + rt > r.w && l + rt > 0) {
        const float k = r.w / (l + rt);
        l *= k, rt *= k;
    }
    if (b + t > r.h && b + t > 0) {
        const float k = r.h / (b + t);
        b *= k, t *= k;
    }
    const float dx[4] = {r.x, r.x + l, r.x + r.w - rt, r.x + r.w};
    const float dy[4] = {r.y, r.y + b, r.y + r.h - t, r.y + r.h};  // up
    const float sx[4] = {s.x, s.x + border_.left, s.x + s.w - border_.right, s.x + s.w};
    // Picture rows run down: the dest's bottom row is the source's last rows.
    const float sy[4] = {s.y + s.h, s.y + s.h - border_.bottom, s.y + border_.top, s.y};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect dest{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            // The sy values fall as the row rises, so the upper edge of the piece in the picture
            // is at row + 1.
            const Rect src{sx[col], sy[row + 1], sx[col + 1] - sx[col], sy[row] - sy[row + 1]};
            // A zero border or a squeezed middle yields empty pieces, which are skipped.
            if (dest.w <= 0 || dest.h <= 0 || src.w <= 0 || src.h <= 0) continue;
            engine::TextureDraw d;
            d.dest = dest;
            d.source = src;
            d.tint = c;
            ctx.renderer.DrawTexture(texture_, d);
        }
    }
}

void Image::DrawFilled(DrawContext& ctx, engine::Color c) {
    if (fillAmount_ <= 0) return;
    if (fillMethod_ == FillMethod::Radial360) {
        DrawRadial(ctx, c);
        return;
    }
    const Rect& r = ctx.rect;
    const Rect s = Source();
    const float a = fillAmount_;
    // Destination and source are cut by the same fraction, so the picture is uncovered, not
    // squashed. At 0.25 a rect 200 wide shows 50 units, and origin 1 moves that strip 150 to the
    // right.
    Rect dest = r, src = s;
    if (fillMethod_ == FillMethod::Horizontal) {
        dest.w = r.w * a;
        src.w = s.w * a;
        if (fillOrigin_ == 1) {
            dest.x = r.x + r.w - dest.w;
            src.x = s.x + s.w - src.w;
        }
    } else {
        dest.h = r.h * a;
        src.h = s.h * a;
        if (fillOrigin_ == 1) {
            dest.y = r.y + r.h - dest.h;  // from the top: the picture's first rows
        } else {
            src.y = s.y + s.h - src.h;  // from the bottom: its last rows
        }
    }
    if (!texture_) {
        ctx.renderer.FillRect(dest, c);
        return;
    }
    engine::TextureDraw d;
    d.dest = dest;
    d.source = src;
    d.tint = c;
    ctx.renderer.DrawTexture(texture_, d);
}

// Builds a triangle fan around the centre. Angles are measured counter-clockwise from the right,
// and steps holds how far each rim point lies from the start in the turning direction.
void Image::DrawRadial(DrawContext& ctx, engine::Color c) {
    const Rect& r = ctx.rect;
    const Vec2 centre = r.Center();
    const float hw = r.w / 2, hh = r.h / 2;
    constexpr float PI = std::numbers::pi_v<float>;
    static constexpr float ORIGIN_DEGREES[4] = {90, 0, 270, 180};
    // Clamped because the fill origin is stored unchecked and would otherwise index outside the
    // table.
    const float start = ORIGIN_DEGREES[std::clamp(fillOrigin_, 0, 3)] * PI / 180;
    const float sweep = fillAmount_ * 2 * PI;
    const float dir = clockwise_ ? -1.f : 1.f;
    // The fan's rim follows the rect's edges: the start, every corner passed, and the end.
    std::vector<float> steps{0};
    const float corners[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw),
                              std::atan2(-hh, hw)};
    for (float corner : corners) {
        float d = dir * (corner - start);
        d = std::fmod(d, 2 * PI);
        // fmod keeps the sign of its input, so negative distances are brought into one full turn.
        if (d < 0) d += 2 * PI;
        // Corners at the start or beyond the sweep add no point. From the top clockwise at 0.25 on
        // a square, the corner at 45 degrees is passed, giving steps of 0, 45 and 90 degrees and
        // two triangles.
        if (d > 0 && d < sweep) steps.push_back(d);
    }
    std::sort(steps.begin(), steps.end());
    // The end goes in after sorting, since every corner kept is smaller than it.
    steps.push_back(sweep);
    const Rect s = Source();
    // Texture coordinates are fractions of the full picture; 1 avoids dividing by zero when there
    // is none.
    const float tw = texture_ ? float(texture_.Width()) : 1, th = texture_ ? float(texture_.Height()) : 1;
    auto vertex = [&](Vec2 p) {
        const float u = (p.x - r.x) / r.w, v = 1 - (p.y - r.y) / r.h;
        return engine::Vertex{p, c, {(s.x + u * s.w) / tw, (s.y + v * s.h) / th}};
    };
    std::vector<engine::Vertex> vertices;
    vertices.reserve(steps.size() + 1);
    vertices.push_back(vertex(centre));
    for (float d : steps) {
        const float angle = start + dir * d;
        const float cx = std::cos(angle), cy = std::sin(angle);
        // The distance from the centre to the rect's edge is the shorter of the ways to the
        // vertical and horizontal sides. A ray parallel to a side gets a huge distance instead of
        // a division by zero.
        const float t = std::min(std::abs(cx) > 1e-6f ? hw / std::abs(cx) : 1e30f,
                                 std::abs(cy) > 1e-6f ? hh / std::abs(cy) : 1e30f);
        vertices.push_back(vertex({centre.x + cx * t, centre.y + cy * t}));
    }
    std::vector<int> indices;
    // Vertex 0 is the centre, and each neighbouring pair of rim points closes one triangle with
    // it.
    for (size_t i = 1; i + 1 < vertices.size(); ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<int>(i));
        indices.push_back(static_cast<int>(i + 1));
    }
    ctx.renderer.DrawMesh(texture_, vertices, indices);
}

}  // namespace ui
