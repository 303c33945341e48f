/*
 * Implements a shared picture handle: copies point at one Data block with the pixels, name, id and
 * version. The loaders pass decoder output through FromDecoded, which yields either a texture made
 * by FromImage or the error. Two atomic counters hand out ids and count destroyed pictures.
 */
#include "platform/engine/render/Texture.h"

#include <atomic>

#include "platform/engine/render/ImageCodec.h"

namespace engine {
namespace {
// Starts at 1 because Id returns 0 for an empty handle.
std::atomic<uint64_t> nextId{1};
std::atomic<uint64_t> released{0};

TextureResult FromDecoded(ImageResult decoded, std::string name) {
    TextureResult r;
    if (!decoded) {
        r.error = std::move(decoded.error);
        return r;
    }
    r.texture = Texture::FromImage(std::move(decoded.image), std::move(name));
    return r;
}
}  // namespace

struct Texture::Data {
    uint64_t id = nextId.fetch_add(1, std::memory_order_relaxed);
    uint64_t version = 1;
    std::string name;
    Image image;

    // Runs when the last handle goes; weak pointers from Watch don't delay it.
    ~Data() { released.fetch_add(1, std::memory_order_relaxed); }
};

Texture Texture::FromImage(Image image, std::string name) {
    auto d = std::make_shared<Data>();
    d->name = std::move(name);
    d->image = std::move(image);
    return Texture(std::move(d));
}

TextureResult Texture::LoadFile(const std::string& path) {
    return FromDecoded(ImageCodec::DecodeFile(path), path);
}

TextureResult Texture::LoadBytes(std::span<const uint8_t> bytes, std::string name) {
    return FromDecoded(ImageCodec::Decode(bytes, name), name);
}

TextureResult Texture::LoadSvg(std::span<const uint8_t> bytes, std::string name, int width, int height) {
    return FromDecoded(ImageCodec::DecodeSvg(bytes, name, width, height), name);
}

int Texture::Width() const {
    return data_ ? data_->image.Width() : 0;
}
int Texture::Height() const {
    return data_ ? data_->image.Height() : 0;
}

const std::string& Texture::Name() const {
    // A static empty string gives the returned reference something lasting to refer to when the
    // handle is empty.
    static const std::string none;
    return data_ ? data_->name : none;
}

uint64_t Texture::Id() const {
    return data_ ? data_->id : 0;
}
uint64_t Texture::Version() const {
    return data_ ? data_->version : 0;
}

const Image& Texture::Pixels() const {
    static const Image none;
    return data_ ? data_->image : none;
}

// The id stays and only the version grows, so a cache keyed by id can see that its copy is stale.
// An empty handle ignores the call.
void Texture::Update(Image image) {
    if (!data_) return;
    data_->image = std::move(image);
    ++data_->version;
}

uint64_t Texture::ReleasedCount() {
    return released.load(std::memory_order_relaxed);
}

}  // namespace engine
