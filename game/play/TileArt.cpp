/*
 * Rasterises small SVG texts into sprites and keeps each for the rest of the run. The fixed shapes
 * are built on their first call and handed out by reference, while digits are assembled from a
 * stroke path and cached by character. All of them go through FromSvg, the stretchable ones by way
 * of Sliced, which adds the borders and the scale.
 */
#include "game/play/TileArt.h"

#include <array>
#include <map>
#include <span>
#include <string_view>

#include "platform/engine/render/Texture.h"

namespace Nuvo::Keyrun {

namespace {

constexpr int SLICE_SIZE = 96;
// In picture pixels. The rounded corners of the sliced shapes end at pixel 17 (inset 1 plus radius
// 16), so they lie wholly inside the border and are not stretched; the middle 36 of 96 pixels are.
constexpr float SLICE_BORDER = 30;

engine::Sprite FromSvg(std::string_view svg, const std::string& name, int w, int h, float ppu,
                       engine::SpriteBorder border = {}) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(svg.data());
    auto result = engine::Texture::LoadSvg(std::span<const uint8_t>(bytes, svg.size()), name, w, h);
    // A picture that fails to load gives a default sprite, so callers get a value either way.
    if (!result.texture) return {};
    return engine::Sprite::Create(result.texture, {}, {0.5f, 0.5f}, ppu, border);
}

engine::Sprite Sliced(std::string_view svg, const std::string& name) {
    // Makes the 30 pixel border measure 22 world units: 30 / 22 is about 1.36 pixels per unit, so
    // the whole 96 pixel picture is about 70.4 units wide.
    const float ppu = SLICE_BORDER / TileArt::SLICE_BORDER_UNITS;
    return FromSvg(svg, name, SLICE_SIZE, SLICE_SIZE, ppu,
                   {SLICE_BORDER, SLICE_BORDER, SLICE_BORDER, SLICE_BORDER});
}

// Seven strokes of a digit on a 40 x 64 box; the plus sign has its own two.
std::string GlyphPath(char c) {
    // Path points stay within 4 to 36 across and 6 to 58 down. Digit strokes them 7 wide, which
    // adds 3.5 on each side, so a new glyph must keep the same margin or its edge is cut off. The
    // empty default is how Digit recognises a character without a glyph.
    switch (c) {
        case '0': return "M12 6 H28 Q34 6 34 12 V52 Q34 58 28 58 H12 Q6 58 6 52 V12 Q6 6 12 6 Z";
        case '1': return "M12 14 L22 6 V58 M12 58 H32";
        case '2': return "M6 14 Q8 6 20 6 Q34 6 34 18 Q34 28 20 38 L6 58 H34";
        case '3': return "M6 8 H32 L18 28 Q34 28 34 43 Q34 58 19 58 Q8 58 5 51";
        case '4': return "M26 58 V6 L5 42 H35";
        case '5': return "M32 6 H9 L7 28 Q12 25 19 25 Q34 25 34 41 Q34 58 18 58 Q8 58 5 52";
        case '6': return "M30 7 Q22 6 16 11 Q6 19 6 40 Q6 58 20 58 Q34 58 34 43 Q34 29 20 29 Q10 29 6 38";
        case '7': return "M5 6 H35 L16 58";
        case '8':
            return "M20 31 Q7 31 7 19 Q7 6 20 6 Q33 6 33 19 Q33 31 20 31 Q5 31 5 45 Q5 58 20 58 "
                   "Q35 58 35 45 Q35 31 20 31 Z";
        case '9': return "M34 26 Q30 35 20 35 Q6 35 6 21 Q6 6 20 6 Q34 6 34 24 Q34 45 24 53 Q18 58 10 57";
        case '+': return "M20 14 V50 M4 32 H36";
        default: return {};
    }
}

}  // namespace

const engine::Sprite& TileArt::TileBody() {
    // The light part of the gradient ends at 28 percent of the height, about pixel 27, and the
    // highlight bar lies at pixels 3 to 6. Both are inside the 30 pixel top border, so they keep
    // their height on a tall tile.
    static const engine::Sprite sprite = Sliced(
        R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">
  <defs>
    <linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#4b5f93"/>
      <stop offset="0.28" stop-color="#1a2440"/>
      <stop offset="1" stop-color="#0b0f1e"/>
    </linearGradient>
  </defs>
  <rect x="1" y="1" width="94" height="94" rx="16" ry="16" fill="url(#g)"/>
  <rect x="6" y="3" width="84" height="3" rx="1.5" fill="#8ea3d8" fill-opacity="0.55"/>
</svg>)SVG",
        "tile_body");
    return sprite;
}

const engine::Sprite& TileArt::Rounded() {
    // Uses the same rectangle and corner radius as TileBody, so the two outlines match when drawn
    // at the same size; change them together.
    static const engine::Sprite sprite = Sliced(
        R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">
  <rect x="1" y="1" width="94" height="94" rx="16" ry="16" fill="#ffffff"/>
</svg>)SVG",
        "tile_rounded");
    return sprite;
}

const engine::Sprite& TileArt::Disc() {
    // At one pixel per unit the sprite is 64 units wide but the circle only 60, the 2 pixel margin
    // leaving room for its smoothed edge.
    static const engine::Sprite sprite = FromSvg(
        R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <circle cx="32" cy="32" r="30" fill="#ffffff"/>
</svg>)SVG",
        "disc", 64, 64, 1);
    return sprite;
}

const engine::Sprite& TileArt::Glow() {
    // The gradient reaches zero opacity exactly at the circle's rim, which touches the picture's
    // edges, so no outline shows.
    static const engine::Sprite sprite = FromSvg(
        R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <defs>
    <radialGradient id="g" cx="64" cy="64" r="64" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#ffffff" stop-opacity="0.95"/>
      <stop offset="0.35" stop-color="#d8f3ff" stop-opacity="0.6"/>
      <stop offset="1" stop-color="#a8e4ff" stop-opacity="0"/>
    </radialGradient>
  </defs>
  <circle cx="64" cy="64" r="64" fill="url(#g)"/>
</svg>)SVG",
        "glow", 128, 128, 1);
    return sprite;
}

const engine::Sprite& TileArt::Diamond() {
    // Later polygons paint over earlier ones: the full outline comes first, then the lighter and
    // darker facets, and the translucent highlight last. The base colour stays visible at the
    // lower right.
    static const engine::Sprite sprite = FromSvg(
        R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">
  <polygon points="48,6 88,38 48,90 8,38" fill="#19c3e6"/>
  <polygon points="48,6 88,38 48,38" fill="#7fe3f7"/>
  <polygon points="8,38 48,38 48,90" fill="#0e93b8"/>
  <polygon points="30,20 48,6 66,20 48,38" fill="#c9f5ff" fill-opacity="0.8"/>
</svg>)SVG",
        "diamond", 96, 96, 1);
    return sprite;
}

engine::Sprite TileArt::Digit(char c) {
    // Shared by all callers without a lock, so calls must come from one thread.
    static std::map<char, engine::Sprite> cache;
    if (auto it = cache.find(c); it != cache.end()) return it->second;
    const std::string path = GlyphPath(c);
    // Returns before the cache is touched, so unsupported characters leave no entry.
    if (path.empty()) return {};
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"64\" viewBox=\"0 0 40 64\">"
        "<path d=\"" + path +
        "\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"7\" stroke-linecap=\"round\" "
        "stroke-linejoin=\"round\"/></svg>";
    // The result is cached even when rasterising failed, so a later call for that character does
    // not try again.
    auto sprite = FromSvg(svg, std::string(1, c) + "_digit", 40, 64, 1);
    cache[c] = sprite;
    return sprite;
}

}  // namespace Nuvo::Keyrun
