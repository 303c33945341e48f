/*
 * Stores pixels as one tightly packed block, four bytes each, with bounds handled in the accessors
 * so callers needn't clip.
 */
#include "platform/engine/render/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

Rgba8 Rgba8::From(const Color& c) {
    // Clamping first keeps the result within a byte; 0.5 gives 127.5, which rounds to 128.
    auto b = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

Image::Image(int width, int height, Rgba8 fill) : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    // A 5x0 picture becomes 0x0, so all empty pictures compare equal.
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
    pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
    Fill(fill);
}

Image Image::FromRgba(int width, int height, const uint8_t* rgba) {
    Image image(width, height);
    // Null input leaves the picture transparent black.
    if (rgba && !image.pixels_.empty()) std::memcpy(image.pixels_.data(), rgba, image.pixels_.size());
    return image;
}

Rgba8 Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // Widened before multiplying to avoid int overflow; (2, 1) in a width of 4 starts at byte 24.
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Rgba8 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::Fill(Rgba8 c) {
    FillRect(0, 0, width_, height_, c);
}

void Image::FillRect(int x, int y, int w, int h, Rgba8 c) {
    // Clips to the picture: x = -2 with w = 5 fills columns 0 to 2.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
    for (int py = y0; py < y1; ++py) {
        uint8_t* p = &pixels_[(static_cast<size_t>(py) * width_ + x0) * 4];
        for (int px = x0; px < x1; ++px, p += 4) {
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
}

}  // namespace engine
