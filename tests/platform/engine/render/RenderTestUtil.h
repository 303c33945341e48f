/*
 * Gives renderer tests a real SDL renderer that needs no window, and ways to judge its picture.
 * SoftwareRenderFixture starts SDL, makes the renderer and hands out its pixels through Frame().
 * EXPECT_PIXEL then checks single pixels, while CountChanged and ChangedBounds measure how far
 * drawing reaches; all three compare through Near, so small rounding differences pass.
 */
#pragma once
// Shared pieces of the renderer tests: SDL started headless, a software renderer into a surface, and
// pixel checks with a small tolerance.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/render/Image.h"
#include "platform/engine/render/SdlRenderer.h"
#include "tests/support/WorldFixture.h"

namespace rendertest {

inline void StartSdl() {
    // A function-local static runs the start once per process, however many tests call this. The 0
    // given to setenv keeps a driver the environment already names.
    static const bool started = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        return SDL_Init(SDL_INIT_VIDEO) == 0;
    }();
    ASSERT_TRUE(started) << SDL_GetError();
}

// Alpha counts like the other channels. With the default tolerance, 128 matches 125 to 131.
inline bool Near(engine::Rgba8 a, engine::Rgba8 b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

inline std::string Show(engine::Rgba8 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// When the check fails, the arguments are evaluated again for the message. An expected colour
// written with commas in braces needs parentheses around it, or the preprocessor splits it into
// several arguments.
#define EXPECT_PIXEL(image, x, y, expected)                                                  \
    EXPECT_TRUE(::rendertest::Near((image).At(x, y), (expected)))                            \
        << "pixel (" << (x) << "," << (y) << ") is " << ::rendertest::Show((image).At(x, y)) \
        << ", expected " << ::rendertest::Show(expected)

constexpr engine::Rgba8 BLACK{0, 0, 0, 255};
constexpr engine::Rgba8 WHITE{255, 255, 255, 255};
constexpr engine::Rgba8 RED{255, 0, 0, 255};
constexpr engine::Rgba8 GREEN{0, 255, 0, 255};
constexpr engine::Rgba8 BLUE{0, 0, 255, 255};

// Pixels that differ from the background, inside and outside a box.
struct Coverage {
    int inside = 0, outside = 0;
};
inline Coverage CountChanged(const engine::Image& image, engine::Rgba8 background, int x0, int y0, int x1,
                             int y1) {
    Coverage c;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (Near(image.At(x, y), background, 8)) continue;
            (x >= x0 && x < x1 && y >= y0 && y < y1 ? c.inside : c.outside)++;
        }
    }
    return c;
}

// The smallest box holding every pixel unlike the background; w = 0 when there is none.
inline engine::PixelRect ChangedBounds(const engine::Image& image, engine::Rgba8 background) {
    // The box starts inside out, so the first changed pixel sets all four sides, and x1 stays -1
    // when there is none.
    int x0 = image.Width(), y0 = image.Height(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (Near(image.At(x, y), background, 8)) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {};
    // The maxima are inclusive, hence the + 1: a lone pixel at (5, 5) gives {5, 5, 1, 1}.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// A clean world with a 200 x 200 software renderer.
class SoftwareRenderFixture : public testsupport::WorldFixture {
protected:
    static constexpr int SIZE = 200;

    void SetUp() override {
        WorldFixture::SetUp();
        StartSdl();
        renderer = engine::SdlRenderer::CreateSoftware(SIZE, SIZE);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        renderer.reset();
        WorldFixture::TearDown();
    }

    engine::Image Frame() {
        engine::Image image;
        EXPECT_TRUE(renderer->ReadPixels(image));
        return image;
    }

    std::unique_ptr<engine::SdlRenderer> renderer;
};

}  // namespace rendertest
