/*
 * Builds white images whose alpha is the share of each pixel a curved shape covers. Each pixel
 * centre is turned into a signed distance from the edge, negative inside, and that distance into
 * alpha.
 */
#include "platform/engine/render/ShapeMask.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The ramp is one pixel wide and centred on the edge: d = 0 gives 0.5, d = -0.25 gives 0.75.
float ShapeMask::Coverage(float d) {
    return std::clamp(0.5f - d, 0.f, 1.f);
}

float ShapeMask::EllipseDistance(float x, float y, float rx, float ry) {
    if (rx <= 0 || ry <= 0) return 1e9f;
    const float u = x / rx, v = y / ry;
    const float f = std::sqrt(u * u + v * v);
    // At the centre the gradient division below would be 0/0.
    if (f < 1e-6f) return -std::min(rx, ry);
    // First-order distance: (f - 1) / |grad f|, exact for circles.
    const float gx = x / (rx * rx), gy = y / (ry * ry);
    const float g = std::sqrt(gx * gx + gy * gy) / f;
    return (f - 1) / g;
}

Image ShapeMask::Ellipse(float rx, float ry, float cx, float cy) {
    // Pixels start at 0, so whatever extends left of or above the origin is cut off.
    const int w = std::max(1, int(std::ceil(cx + rx))), h = std::max(1, int(std::ceil(cy + ry)));
    Image mask(w, h);
    for (int y = 0; y < h; ++y) {
        const float py = float(y) + 0.5f - cy;
        for (int x = 0; x < w; ++x) {
            const float a = Coverage(EllipseDistance(float(x) + 0.5f - cx, py, rx, ry));
            if (a > 0) mask.Set(x, y, {255, 255, 255, uint8_t(std::lround(a * 255.f))});
        }
    }
    return mask;
}

Image ShapeMask::RoundedCorner(float rx, float ry) {
    const int w = std::max(1, int(std::ceil(rx))), h = std::max(1, int(std::ceil(ry)));
    Image mask(w, h);
    for (int y = 0; y < h; ++y) {
        const float py = float(y) + 0.5f;
        for (int x = 0; x < w; ++x) {
            // Top-left corner, arc centred at (rx, ry). Centres are at least 0.5 in, so the
            // straight branch yields full coverage, even for zero radii.
            const float px = float(x) + 0.5f;
            // Past the arc's centre on either axis the edge is straight (the rectangle's side).
            const float d =
                (px >= rx || py >= ry) ? -std::min(px, py) : EllipseDistance(px - rx, py - ry, rx, ry);
            const float a = Coverage(d);
            if (a > 0) mask.Set(x, y, {255, 255, 255, uint8_t(std::lround(a * 255.f))});
        }
    }
    return mask;
}

}  // namespace engine
