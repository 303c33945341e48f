#pragma once
// A picture that can be drawn: a shared handle to its pixels. Copies of a handle refer to the same
// picture; the picture lives while any handle does. Each renderer makes its own device copy the first
// time the picture is drawn there (and again after Update), and drops it once the last handle is gone.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/engine/render/Image.h"

namespace engine {

// The outcome of a load: the texture, or the reason it could not be read (also logged as an error).
struct TextureResult;

class Texture {
public:
    // An empty handle: draws nothing.
    Texture() = default;

    // A picture drawn in code.
    static Texture FromImage(Image image, std::string name = {});
    // A file of the game's own: PNG, JPEG or SVG, recognised by content; SVG keeps its document size.
    static TextureResult LoadFile(const std::string& path);
    // Raster bytes from any source (a download): PNG, JPEG; SVG is refused here.
    static TextureResult LoadBytes(std::span<const uint8_t> bytes, std::string name);
    // SVG text of the game's own (an icon), rasterised at this size (0 on one axis keeps the aspect ratio).
    static TextureResult LoadSvg(std::span<const uint8_t> bytes, std::string name, int width, int height);

    bool Valid() const { return data_ != nullptr; }
    explicit operator bool() const { return Valid(); }
    int Width() const;
    int Height() const;
    const std::string& Name() const;
    // Unique for the life of the program; 0 for an empty handle.
    uint64_t Id() const;
    // Grows each time the pixels change.
    uint64_t Version() const;
    const Image& Pixels() const;

    // Replaces the pixels (any size); every handle sees the change, renderers upload it on next use.
    void Update(Image image);

    bool operator==(const Texture& o) const { return data_ == o.data_; }

    // Lets a cache (a renderer's device copies) notice that the picture is gone without keeping it alive.
    std::weak_ptr<const void> Watch() const { return data_; }
    // Bumped whenever the last handle of some texture goes away, so renderers know to drop device copies.
    static uint64_t ReleasedCount();

private:
    struct Data;
    explicit Texture(std::shared_ptr<Data> data) : data_(std::move(data)) {}
    std::shared_ptr<Data> data_;
};

struct TextureResult {
    Texture texture;
    std::string error;

    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

}  // namespace engine
