#include "platform/engine/render/ImageCodec.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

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

bool TooLarge(uint32_t w, uint32_t h) {
    return w > uint32_t(ImageCodec::MAX_SIDE) || h > uint32_t(ImageCodec::MAX_SIDE) ||
           uint64_t(w) * h > uint64_t(ImageCodec::MAX_PIXELS);
}

enum class Format { Png, Jpeg, Svg, Other };

Format Sniff(std::span<const uint8_t> b) {
    static const uint8_t PNG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() >= 8 && std::memcmp(b.data(), PNG, 8) == 0) return Format::Png;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return Format::Jpeg;
    SDL_RWops* rw = SDL_RWFromConstMem(b.data(), int(b.size()));
    const bool svg = rw && IMG_isSVG(rw);
    if (rw) SDL_RWclose(rw);
    return svg ? Format::Svg : Format::Other;
}

// SDL_image's PNG reader ignores short reads, so libpng, handed a PNG cut short, can go on reading stale
// bytes forever (a truncated download hung it). Only a PNG whose chunks all lie inside the bytes, up to
// and including IEND, is handed over.
bool PngChunksComplete(std::span<const uint8_t> b) {
    size_t p = 8;
    while (p + 12 <= b.size()) {
        const uint32_t length = ReadBigEndian32(b.data() + p);
        if (length > 0x7FFFFFFFu || length > b.size() - p - 12) return false;
        if (std::memcmp(b.data() + p + 4, "IEND", 4) == 0) return true;
        p += 12 + size_t(length);
    }
    return false;
}

// The size a PNG or JPEG announces in its header.
std::optional<std::pair<uint32_t, uint32_t>> HeaderSize(std::span<const uint8_t> b, Format format) {
    if (format == Format::Png) {
        if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
        return std::pair{ReadBigEndian32(b.data() + 16), ReadBigEndian32(b.data() + 20)};
    }
    if (format != Format::Jpeg) return std::nullopt;
    // Walk the markers the way libjpeg reads them, up to the start-of-frame it will use: bytes between
    // markers are skipped, FF padding and stuffed FF 00 pairs too; segments are skipped by their length.
    size_t p = 2;
    const size_t n = b.size();
    while (true) {
        while (p < n && b[p] != 0xFF) ++p;
        uint8_t marker = 0;
        while (true) {
            while (p < n && b[p] == 0xFF) ++p;
            if (p >= n) return std::nullopt;
            marker = b[p++];
            if (marker != 0) break;
            while (p < n && b[p] != 0xFF) ++p;
        }
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (p + 7 > n) return std::nullopt;
            const uint32_t h = (uint32_t(b[p + 3]) << 8) | b[p + 4];
            const uint32_t w = (uint32_t(b[p + 5]) << 8) | b[p + 6];
            return std::pair{w, h};
        }
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
        const bool segment = marker == 0xC4 || marker == 0xCC || marker == 0xDB || marker == 0xDC ||
                             marker == 0xDD || (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
        if (!segment) return std::nullopt;  // scan, end or unknown marker before a frame: libjpeg gives up
        if (p + 2 > n) return std::nullopt;
        const size_t length = (size_t(b[p]) << 8) | b[p + 1];
        p += 2 + (length > 2 ? length - 2 : 0);
    }
}

// The SVG reader inside SDL_image leaks the parsed document when it finds no size in it, so documents
// must declare one on their root element: positive width and height, or a viewBox of positive size.
// The root tag is read as that reader reads it: the text stops at a NUL, a tag ends at the first '>',
// attributes are name=value pairs with quoted values.
struct SvgRoot {
    float width = 0, height = 0;
    float viewBox[4] = {0, 0, 0, 0};
};

float LeadingNumber(const std::string& text, size_t& pos) {
    while (pos < text.size() && (std::isspace(static_cast<unsigned char>(text[pos])) || text[pos] == ','))
        ++pos;
    const char* begin = text.c_str() + pos;
    char* end = nullptr;
    const float v = std::strtof(begin, &end);
    pos += size_t(end - begin);
    return end != begin && std::isfinite(v) ? v : 0;
}

std::optional<SvgRoot> ReadSvgRoot(std::span<const uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    text = text.substr(0, text.find('\0'));
    size_t start = text.find("<svg");
    while (start != std::string_view::npos && start + 4 < text.size() &&
           !std::isspace(static_cast<unsigned char>(text[start + 4])) && text[start + 4] != '>' &&
           text[start + 4] != '/') {
        start = text.find("<svg", start + 1);
    }
    if (start == std::string_view::npos) return std::nullopt;
    const size_t close = text.find('>', start);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view tag = text.substr(start + 4, close - start - 4);
    SvgRoot root;
    size_t p = 0;
    auto space = [&] {
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
    };
    while (true) {
        space();
        if (p >= tag.size() || tag[p] == '/') break;
        const size_t nameStart = p;
        while (p < tag.size() && !std::isspace(static_cast<unsigned char>(tag[p])) && tag[p] != '=') ++p;
        const std::string_view name = tag.substr(nameStart, p - nameStart);
        while (p < tag.size() && tag[p] != '\'' && tag[p] != '"') ++p;  // past '=' to the quote
        if (p >= tag.size()) break;
        const char quote = tag[p++];
        const size_t valueEnd = tag.find(quote, p);
        if (valueEnd == std::string_view::npos) break;
        const std::string value(tag.substr(p, valueEnd - p));
        p = valueEnd + 1;
        size_t at = 0;
        if (name == "width") root.width = LeadingNumber(value, at);
        if (name == "height") root.height = LeadingNumber(value, at);
        if (name == "viewBox") {
            for (float& v : root.viewBox) v = LeadingNumber(value, at);
        }
    }
    return root;
}

bool SvgDeclaresSize(std::span<const uint8_t> bytes) {
    const std::optional<SvgRoot> root = ReadSvgRoot(bytes);
    if (!root) return false;
    return (root->width > 0 && root->height > 0) || (root->viewBox[2] > 0 && root->viewBox[3] > 0);
}

// Converts any decoded surface to tightly packed RGBA bytes and frees it.
ImageResult FromSurface(SDL_Surface* surface, const std::string& name) {
    if (!surface) return Fail(name, IMG_GetError());
    if (surface->w <= 0 || surface->h <= 0 || TooLarge(uint32_t(surface->w), uint32_t(surface->h))) {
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
            const Sint64 base = whence == RW_SEEK_SET   ? 0
                                : whence == RW_SEEK_CUR ? s.pos
                                                        : Sint64(s.out->size());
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
    if (bytes.size() > size_t(INT32_MAX)) return Fail(name, "too many bytes");
    const Format format = Sniff(bytes);
    if (format == Format::Svg) return Fail(name, "SVG is read only from the game's own files (DecodeSvg)");
    if (format == Format::Other) return Fail(name, "not a PNG or JPEG picture");
    if (format == Format::Png && !PngChunksComplete(bytes)) return Fail(name, "PNG cut short or damaged");
    // Refused from the header, before a decoder allocates for the picture. A JPEG whose frame header
    // can't be found is refused too: libjpeg would fail on it, and nothing else bounds its size.
    const auto size = HeaderSize(bytes, format);
    if (!size && format == Format::Jpeg) return Fail(name, "JPEG without a frame header");
    if (size && TooLarge(size->first, size->second)) return Fail(name, "picture larger than the limit");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return Fail(name, SDL_GetError());
    // The format's own reader: SDL_image's generic entry would still try every other reader on bytes
    // that fail this one's signature check.
    SDL_Surface* surface = format == Format::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    return FromSurface(surface, name);
}

std::optional<std::pair<int, int>> ImageCodec::PeekSize(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) return std::nullopt;
    const Format format = Sniff(bytes);
    auto size = HeaderSize(bytes, format);
    if (!size || size->first > uint32_t(INT32_MAX) || size->second > uint32_t(INT32_MAX)) return std::nullopt;
    return std::pair{int(size->first), int(size->second)};
}

ImageResult ImageCodec::DecodeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path, "file not found or unreadable");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!bytes.empty() && bytes.size() <= size_t(INT32_MAX) && Sniff(bytes) == Format::Svg) {
        return DecodeSvg(bytes, path, 0, 0);
    }
    return Decode(bytes, path);
}

ImageResult ImageCodec::DecodeSvg(std::span<const uint8_t> bytes, const std::string& name, int width,
                                  int height) {
    EnsureImageInit();
    if (bytes.empty()) return Fail(name, "no data");
    if (bytes.size() > size_t(INT32_MAX)) return Fail(name, "too many bytes");
    if (width < 0 || height < 0 || width > MAX_SIDE || height > MAX_SIDE)
        return Fail(name, "size out of range");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return Fail(name, SDL_GetError());
    if (!IMG_isSVG(rw)) {
        SDL_RWclose(rw);
        return Fail(name, "not an SVG document");
    }
    if (!SvgDeclaresSize(bytes)) {
        SDL_RWclose(rw);
        return Fail(name, "SVG document without a width and height or a viewBox");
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
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.Data()), image.Width(), image.Height(),
                                           32, image.Pitch(), SDL_PIXELFORMAT_RGBA32);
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
