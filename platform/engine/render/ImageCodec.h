#pragma once
// Reading and writing picture files: PNG, JPEG and SVG in (by content, not by name), PNG out.
// Outside bytes never crash the reader: a damaged or unknown file gives an error result and an error
// line "[Render] ..." in the log.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/render/Image.h"

namespace engine {

struct ImageResult {
    Image image;
    std::string error;

    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

struct PngResult {
    std::vector<uint8_t> bytes;
    std::string error;

    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

class ImageCodec {
public:
    // Pictures wider or taller than this are refused before they are decoded.
    static constexpr int MAX_SIDE = 16384;

    // `name` only labels log lines and errors.
    static ImageResult Decode(std::span<const uint8_t> bytes, const std::string& name);
    static ImageResult DecodeFile(const std::string& path);
    // Rasterises SVG text at this size; a size of 0 keeps the document's own size on that axis (or
    // keeps the aspect ratio when the other one is given).
    static ImageResult DecodeSvg(std::span<const uint8_t> bytes, const std::string& name, int width,
                                 int height);

    static PngResult EncodePng(const Image& image);
};

}  // namespace engine
