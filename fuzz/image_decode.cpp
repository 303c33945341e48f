// Reads arbitrary bytes as a downloaded picture (PNG, JPEG and the other raster formats SDL_image
// recognises; SVG is refused for outside bytes); whatever decodes must be a sane RGBA picture that
// survives a PNG round trip.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/engine/Log.h"
#include "platform/engine/render/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const std::span<const uint8_t> bytes(data, size);
    // Oversized pictures must be refused from their header; legal but large ones decode correctly and
    // slowly, and teach the fuzzer nothing.
    if (auto declared = engine::ImageCodec::PeekSize(bytes)) {
        const int64_t pixels = int64_t(declared->first) * declared->second;
        if (pixels > engine::ImageCodec::MAX_PIXELS) {
            if (engine::ImageCodec::Decode(bytes, "fuzz").Ok()) __builtin_trap();
            return 0;
        }
        if (pixels > (1 << 16)) return 0;
    }
    const engine::ImageResult r = engine::ImageCodec::Decode(bytes, "fuzz");
    if (!r.Ok()) {
        if (r.error.empty()) __builtin_trap();  // a failure always says why
    } else {
        const engine::Image& image = r.image;
        if (image.Empty() || image.Width() > engine::ImageCodec::MAX_SIDE ||
            image.Height() > engine::ImageCodec::MAX_SIDE) {
            __builtin_trap();
        }
        if (image.ByteSize() != size_t(image.Width()) * size_t(image.Height()) * 4) __builtin_trap();
        if (image.ByteSize() <= (4u << 20)) {
            const engine::PngResult png = engine::ImageCodec::EncodePng(image);
            if (!png.Ok()) __builtin_trap();
            const engine::ImageResult back = engine::ImageCodec::Decode(png.bytes, "fuzz round trip");
            if (!back.Ok() || !(back.image == image)) __builtin_trap();
        }
    }
    return 0;
}
