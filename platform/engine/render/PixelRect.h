#pragma once
// A rectangle in whole pixels of a render target: x, y is the top-left corner, y grows downward.
namespace engine {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    constexpr bool Empty() const { return w <= 0 || h <= 0; }
    constexpr bool operator==(const PixelRect&) const = default;
};

}  // namespace engine
