#pragma once
// A picture to render one frame into, away from the screen (screen capture, thumbnails). Drawn through
// Renderer::BeginOffscreen / EndOffscreen; afterwards it holds the pixels read back.
#include "platform/engine/render/ImageCodec.h"
#include "platform/engine/render/Texture.h"

namespace engine {

class OffscreenTarget {
public:
    OffscreenTarget(int width, int height) : width_(width), height_(height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    // True once a frame has been drawn and read back.
    bool HasPixels() const { return !pixels_.Empty(); }
    const Image& Pixels() const { return pixels_; }
    PngResult EncodePng() const { return ImageCodec::EncodePng(pixels_); }
    // The captured frame as a drawable picture.
    Texture ToTexture(std::string name = "offscreen") const {
        return Texture::FromImage(pixels_, std::move(name));
    }

    // Back ends store the pixels read back here.
    void SetPixels(Image pixels) { pixels_ = std::move(pixels); }

private:
    int width_, height_;
    Image pixels_;
};

}  // namespace engine
