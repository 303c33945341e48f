#include "platform/engine/render/ImageCodec.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/engine/Log.h"

namespace engine {
namespace {

ImageResult Fail(const std::string& name, const std::string& why) {
    ImageResult r;
    r.error = "Can't read image '" + name + "': " + why;
    Log::Error("[Render] " + r.error);
    return r;
}

void EnsureImageInit() {
    static const bool done = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)done;
}

uint32_t ReadBigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// A PNG announces its size in its first chunk; refuse huge ones before anything is allocated for them.
bool PngHeaderTooLarge(std::span<const uint8_t> b) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 24 || std::memcmp(b.data(), SIGNATURE, 8) != 0) return false;
    if (std::memcmp(b.data() + 12, "IHDR", 4) != 0) return false;
    const uint32_t w = ReadBigEndian32(b.data() + 16), h = ReadBigEndian32(b.data() + 20);
    return w > uint32_t(ImageCodec::MAX_SIDE) || h > uint32_t(ImageCodec::MAX_SIDE);
}

// Converts any decoded surface to tightly packed RGBA bytes and frees it.
ImageResult FromSurface(SDL_Surface* surface, const std::string& name) {
    if (!surface) return Fail(name, IMG_GetError());
    if (surface->w > ImageCodec::MAX_SIDE || surface->h > ImageCodec::MAX_SIDE || surface->w <= 0 ||
        surface->h <= 0) {
        const std::string why = "size " + std::to_string(surface->w) + "x" + std::to_string(surface->h);
        SDL_FreeSurface(surface);
        return Fail(name, why + " out of range");
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return Fail(name, SDL_GetError());
    ImageResult r;
    r.image = Image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(r.image.Data() + size_t(y) * r.image.Pitch(),
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch, size_t(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return r;
}

// An SDL stream that writes into a growing byte vector (SDL's own memory streams have a fixed size).
struct VectorSink {
    std::vector<uint8_t>* out;
    Sint64 pos = 0;

    static SDL_RWops* Open(std::vector<uint8_t>* out) {
        SDL_RWops* rw = SDL_AllocRW();
        if (!rw) return nullptr;
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = new VectorSink{out};
        rw->size = [](SDL_RWops* ctx) -> Sint64 { return Sint64(Of(ctx).out->size()); };
        rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
            VectorSink& s = Of(ctx);
            const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s.pos : Sint64(s.out->size());
            if (base + offset < 0) return SDL_SetError("seek before the start");
            return s.pos = base + offset;
        };
        rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        rw->write = [](SDL_RWops* ctx, const void* p, size_t size, size_t num) -> size_t {
            VectorSink& s = Of(ctx);
            const size_t n = size * num, at = size_t(s.pos);
            if (s.out->size() < at + n) s.out->resize(at + n);
            if (n) std::memcpy(s.out->data() + at, p, n);
            s.pos += Sint64(n);
            return num;
        };
        rw->close = [](SDL_RWops* ctx) -> int {
            delete &Of(ctx);
            SDL_FreeRW(ctx);
            return 0;
        };
        return rw;
    }
    static VectorSink& Of(SDL_RWops* ctx) { return *static_cast<VectorSink*>(ctx->hidden.unknown.data1); }
};

}  // namespace

ImageResult ImageCodec::Decode(std::span<const uint8_t> bytes, const std::string& name) {
    EnsureImageInit();
    if (bytes.empty()) return Fail(name, "no data");
    if (PngHeaderTooLarge(bytes)) return Fail(name, "picture larger than the limit");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return Fail(name, SDL_GetError());
    return FromSurface(IMG_Load_RW(rw, 1), name);
}

ImageResult ImageCodec::DecodeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path, "file not found or unreadable");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes, path);
}

ImageResult ImageCodec::DecodeSvg(std::span<const uint8_t> bytes, const std::string& name, int width,
                                  int height) {
    EnsureImageInit();
    if (bytes.empty()) return Fail(name, "no data");
    if (width < 0 || height < 0 || width > MAX_SIDE || height > MAX_SIDE) return Fail(name, "size out of range");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return Fail(name, SDL_GetError());
    if (!IMG_isSVG(rw)) {
        SDL_RWclose(rw);
        return Fail(name, "not an SVG document");
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    return FromSurface(s, name);
}

PngResult ImageCodec::EncodePng(const Image& image) {
    EnsureImageInit();
    PngResult r;
    auto fail = [&r](const std::string& why) {
        r.bytes.clear();
        r.error = "Can't encode PNG: " + why;
        Log::Error("[Render] " + r.error);
    };
    if (image.Empty()) {
        fail("the image is empty");
        return r;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.Data()), image.Width(),
                                                        image.Height(), 32, image.Pitch(), SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        fail(SDL_GetError());
        return r;
    }
    SDL_RWops* rw = VectorSink::Open(&r.bytes);
    if (!rw) {
        fail(SDL_GetError());
    } else if (IMG_SavePNG_RW(s, rw, 1) != 0) {  // closes rw either way
        fail(IMG_GetError());
    }
    SDL_FreeSurface(s);
    return r;
}

}  // namespace engine
