#pragma once
// Reading and writing picture files: PNG, JPEG and SVG in, recognised by content; PNG out. Outside bytes
// never crash the reader: a damaged or unknown file gives an error result and an error line "[Render] ..." in
// the log.
//
// SVG is for the game's own icons only (files on disk, or DecodeSvg): Decode refuses it, because the
// SVG reader in SDL_image is not fit for untrusted input (it leaks on documents without a size). An SVG
// document must declare its size on its root element: width and height, or a viewBox.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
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
    // Pictures wider or taller than this, or with more pixels, are refused (from their headers, before
    // anything is allocated for them).
    static constexpr int MAX_SIDE = 16384;
    static constexpr int64_t MAX_PIXELS = 4096ll * 4096;

    // PNG or JPEG from any source (downloads included); `name` only labels log lines and errors.
    static ImageResult Decode(std::span<const uint8_t> bytes, const std::string& name);
    // A picture file of the game's own, SVG included (at its document size).
    static ImageResult DecodeFile(const std::string& path);
    // Rasterises SVG text at this size; a size of 0 keeps the document's own size on that axis (or
    // keeps the aspect ratio when the other one is given).
    static ImageResult DecodeSvg(std::span<const uint8_t> bytes, const std::string& name, int width,
                                 int height);

    static PngResult EncodePng(const Image& image);

    // Width and height a PNG or JPEG announces in its header, without decoding it; nullopt when the
    // bytes are neither or the header is cut short.
    static std::optional<std::pair<int, int>> PeekSize(std::span<const uint8_t> bytes);
};

}  // namespace engine
