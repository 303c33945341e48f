#pragma once
// A picture in memory: width x height pixels of 8-bit RGBA (not premultiplied), rows top to bottom.
// Pictures drawn in code, decoded files and frames read back from a renderer all use it.
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
    static Rgba8 From(const Color& c);
};

class Image {
public:
    Image() = default;
    // A picture of this size filled with `fill`; negative sizes count as 0.
    Image(int width, int height, Rgba8 fill = {});
    // Copies tightly packed RGBA bytes (width * height * 4 of them).
    static Image FromRgba(int width, int height, const uint8_t* rgba);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    size_t ByteSize() const { return pixels_.size(); }

    // Pixel access; reads outside the picture answer transparent black, writes outside are dropped.
    Rgba8 At(int x, int y) const;
    void Set(int x, int y, Rgba8 c);
    void Fill(Rgba8 c);
    void FillRect(int x, int y, int w, int h, Rgba8 c);

    uint8_t* Data() { return pixels_.data(); }
    const uint8_t* Data() const { return pixels_.data(); }
    int Pitch() const { return width_ * 4; }

    bool operator==(const Image&) const = default;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
