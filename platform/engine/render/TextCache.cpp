/*
 * Renders texts with SDL_ttf into white pictures and keeps them in a least-recently-used cache.
 * Get builds a key from the text and the rounded style values, returns the stored picture on a
 * hit, and otherwise runs Render, stores the outcome and lets Trim drop old entries. The list
 * holds entries in order of use while the map finds them through list iterators, so both must
 * change together. Measure goes through Get as well, so measuring a text also prepares it for
 * drawing.
 */
#include "platform/engine/render/TextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/render/FontLibrary.h"
#include "platform/engine/render/LineBreak.h"

namespace engine {
namespace {

// The first three are bit masks, but FLAG_ALIGN_SHIFT is a shift count: alignment sits in bits 3
// and 4, just above them.
enum : uint8_t {
    FLAG_BOLD = 1,
    FLAG_ITALIC = 2,
    FLAG_FALLBACK = 4,
    FLAG_ALIGN_SHIFT = 3,  // two bits: wrapped lines' alignment
};

// A TTF surface as a white-on-transparent RGBA image.
Image ToImage(SDL_Surface* surface) {
    Image image;
    if (!surface) return image;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // This function owns the surface it is given, so it is freed here even when the conversion
    // failed.
    SDL_FreeSurface(surface);
    if (!rgba) return image;
    image = Image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one at a time because the surface's pitch may include padding that the
        // image's does not.
        std::memcpy(image.Data() + size_t(y) * image.Pitch(),
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch, size_t(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

// Plain TTF_RenderUTF8_Blended draws a single line, so texts with line breaks need the wrapped
// call; its wrap length of 0 breaks only at newlines. The caller owns the returned surface.
SDL_Surface* RenderWhite(TTF_Font* font, const std::string& text, int wrap, bool multiline) {
    const SDL_Color white{255, 255, 255, 255};
    if (wrap > 0 || multiline)
        return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, uint32_t(wrap));
    return TTF_RenderUTF8_Blended(font, text.c_str(), white);
}

}  // namespace

TextCache& TextCache::Shared() {
    // Created on first use and never deleted; the reset hook is registered once, along with it,
    // and empties the cache while keeping the object.
    static TextCache* shared = [] {
        auto* cache = new TextCache(FontLibrary::Shared());
        RegisterReset([] {
            Shared().Clear();
            Shared().SetLimits(DEFAULT_MAX_ENTRIES, DEFAULT_MAX_BYTES);
        });
        return cache;
    }();
    return *shared;
}

TextCache::TextCache(FontLibrary& fonts, size_t maxEntries, size_t maxBytes)
    : fonts_(fonts), maxEntries_(maxEntries), maxBytes_(maxBytes) {}

size_t TextCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<std::string>{}(k.text);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>{}(k.font));
    // Packs the numbers into separate bit ranges: size from bit 0, wrap from 16, outline from 40,
    // flags from 56. An overlap from a large value would only cost a collision, since Key's
    // equality compares the full fields.
    mix(size_t(k.pixelSize) | size_t(k.wrap) << 16 | size_t(k.outline) << 40 | size_t(k.flags) << 56);
    return h;
}

int TextCache::PixelSize(const TextStyle& style, float pixelsPerUnit) {
    const float px = style.size * pixelsPerUnit;
    if (!(px > 0)) return 1;
    return std::clamp(int(std::lround(px)), 1, MAX_PIXEL_SIZE);
}

TextCache::Key TextCache::MakeKey(std::string_view text, const TextStyle& style, float ppu) const {
    Key k;
    k.text.assign(text);
    k.font = style.font;
    k.pixelSize = PixelSize(style, ppu);
    k.wrap = style.wrapWidth > 0 ? std::max(1, int(std::lround(style.wrapWidth * ppu))) : 0;
    k.outline = style.outlineWidth > 0 ? std::max(1, int(std::lround(style.outlineWidth * ppu))) : 0;
    k.flags = (style.bold ? FLAG_BOLD : 0) | (style.italic ? FLAG_ITALIC : 0) |
              (style.fallback ? FLAG_FALLBACK : 0);
    // Alignment changes the picture only when there are several lines.
    if (k.wrap > 0 || text.find('\n') != std::string_view::npos)
        k.flags |= uint8_t(int(style.hAlign) << FLAG_ALIGN_SHIFT);
    return k;
}

std::shared_ptr<const RenderedText> TextCache::Get(std::string_view text, const TextStyle& style, float ppu) {
    if (text.empty()) return nullptr;
    Key key = MakeKey(text, style, ppu);
    if (auto it = index_.find(key); it != index_.end()) {
        // Splicing moves the entry to the front without invalidating the iterator stored in
        // index_.
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->text;
    }
    auto rendered = Render(key, style);
    // A failed rendering is stored too, as null with 0 bytes, so the next Get finds it and doesn't
    // try again. The entry keeps its own copy of the key, which Trim needs to erase the map's
    // side.
    Entry e{key, rendered, 0};
    if (rendered) e.bytes = rendered->glyphs.Pixels().ByteSize() + rendered->outline.Pixels().ByteSize();
    bytes_ += e.bytes;
    lru_.push_front(std::move(e));
    index_.emplace(std::move(key), lru_.begin());
    Trim();
    return rendered;
}

// The style must be the one the key was made from: sizes come from the key, but bold, italic,
// alignment and fallback are read from the style.
std::shared_ptr<const RenderedText> TextCache::Render(const Key& key, const TextStyle& style) {
    ++rasterised_;
    auto fail = [&](const std::string& why) -> std::shared_ptr<const RenderedText> {
        Log::Error("[Render] Can't draw text '" + key.text.substr(0, 40) + "' with font '" + key.font +
                   "': " + why);
        return nullptr;
    };
    std::optional<FontFace> face = fonts_.Resolve(key.font, style.bold, style.italic);
    if (style.fallback && face && !fonts_.HasGlyphs(*face, key.text)) {
        for (const std::string& name : fonts_.Fallbacks()) {
            std::optional<FontFace> other = fonts_.Resolve(name, style.bold, style.italic);
            // Only a font with all the glyphs replaces the first choice; if none has them, the
            // original face is kept.
            if (other && fonts_.HasGlyphs(*other, key.text)) {
                face = other;
                break;
            }
        }
    }
    if (!face) return fail("no such font");

    const bool multiline = key.text.find('\n') != std::string::npos;
    const int styleBits =
        (face->syntheticBold ? TTF_STYLE_BOLD : 0) | (face->syntheticItalic ? TTF_STYLE_ITALIC : 0);
    const int align = style.hAlign == HAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                      : style.hAlign == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                      : TTF_WRAPPED_ALIGN_LEFT;
    // Wrapped texts are broken into lines here (LineBreak: spaces, CJK characters, and no closing mark
    // at a line's start), then drawn as lines.
    std::string text = key.text;
    bool lines = multiline;
    if (key.wrap > 0) {
        // Lines are measured without the outline, so the glyphs and their outline break at the
        // same places.
        TTF_Font* font = fonts_.Open(*face, key.pixelSize, 0);
        if (font) {
            TTF_SetFontStyle(font, styleBits);
            std::string joined;
            bool first = true;
            for (const std::string& line : LineBreak::Lines(key.text, float(key.wrap), [font](std::string_view piece) {
                     int w = 0, h = 0;
                     if (piece.empty() || TTF_SizeUTF8(font, std::string(piece).c_str(), &w, &h) != 0) return 0.f;
                     return float(w);
                 })) {
                if (!first) joined += '\n';
                joined += line;
                first = false;
            }
            lines = true;
            text = std::move(joined);
        }
    }
    auto render = [&](int outline) {
        TTF_Font* font = fonts_.Open(*face, key.pixelSize, outline);
        if (!font) return Image();
        // Style and alignment are state of the TTF_Font, so they are set before each rendering.
        TTF_SetFontStyle(font, styleBits);
        TTF_SetFontWrappedAlign(font, align);
        return ToImage(RenderWhite(font, text, lines ? 0 : key.wrap, lines));
    };

    auto out = std::make_shared<RenderedText>();
    Image glyphs = render(0);
    if (glyphs.Empty()) return fail(TTF_GetError());
    out->width = glyphs.Width();
    out->height = glyphs.Height();
    out->pixelSize = key.pixelSize;
    out->family = face->family;
    out->glyphs = Texture::FromImage(std::move(glyphs), "text");
    if (key.outline > 0) {
        Image outline = render(key.outline);
        // A failed outline discards the finished glyphs as well; callers never get a text that
        // lacks its outline.
        if (outline.Empty()) return fail(TTF_GetError());
        out->outlinePixels = key.outline;
        out->outline = Texture::FromImage(std::move(outline), "text outline");
    }
    return out;
}

// Divides the rasterised pixel size by the scale: a picture 50 pixels wide at 2 pixels per unit
// measures 25 units.
Vec2 TextCache::Measure(std::string_view text, const TextStyle& style, float ppu) {
    auto r = Get(text, style, ppu);
    if (!r || !(ppu > 0)) return {};
    return {float(r->width) / ppu, float(r->height) / ppu};
}

void TextCache::Trim() {
    // The newest entry stays even when it alone is over the byte bound.
    while (lru_.size() > 1 && (lru_.size() > maxEntries_ || bytes_ > maxBytes_)) {
        // The bytes and key are read from the last entry, so pop_back must come last.
        bytes_ -= lru_.back().bytes;
        index_.erase(lru_.back().key);
        lru_.pop_back();
    }
}

void TextCache::SetLimits(size_t maxEntries, size_t maxBytes) {
    // At least one entry is allowed, matching Trim, which never drops the newest.
    maxEntries_ = std::max<size_t>(maxEntries, 1);
    maxBytes_ = maxBytes;
    Trim();
}

// Texts already handed out stay alive through their shared pointers. The count of rasterised texts
// is not reset.
void TextCache::Clear() {
    index_.clear();
    lru_.clear();
    bytes_ = 0;
}

}  // namespace engine
