#pragma once
// Rasterised texts, kept for reuse. A text is rendered once per font, pixel size, style, wrap width and
// outline into white glyphs on transparent pixels (the renderer tints them), and kept in a cache bounded
// by count and bytes, the least recently used dropped first. Main thread only.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/Math.h"
#include "platform/engine/render/TextStyle.h"
#include "platform/engine/render/Texture.h"

namespace engine {

class FontLibrary;

struct RenderedText {
    Texture glyphs;   // white text on transparent, width x height
    Texture outline;  // white outline, (width + 2 outlinePixels) square around it; empty without outline
    int width = 0, height = 0;
    int outlinePixels = 0;
    int pixelSize = 0;   // em size the text was rendered at
    std::string family;  // font family actually used (a fallback when the style's font lacked glyphs)
};

class TextCache {
public:
    static constexpr size_t DEFAULT_MAX_ENTRIES = 512;
    // Four 540 x 960 screens of text; each picture also has a device copy in the renderer. A label that
    // pops (its size animated) renders a text at a dozen sizes that are not drawn again.
    static constexpr size_t DEFAULT_MAX_BYTES = 8u << 20;
    static constexpr int MAX_PIXEL_SIZE = 1024;

    // The cache the renderers use.
    static TextCache& Shared();

    explicit TextCache(FontLibrary& fonts, size_t maxEntries = DEFAULT_MAX_ENTRIES,
                       size_t maxBytes = DEFAULT_MAX_BYTES);

    // The text rendered for a view of this many pixels per world unit. Null for an empty text or when no
    // font can be opened (logged once per text).
    std::shared_ptr<const RenderedText> Get(std::string_view text, const TextStyle& style,
                                            float pixelsPerUnit = 1);

    // Size of the text's box in world units (the outline spills outside it); {0, 0} for an empty text.
    // Renders the text into the cache when it is not there yet.
    Vec2 Measure(std::string_view text, const TextStyle& style, float pixelsPerUnit = 1);
    // Pixel size a style renders at in a view of this scale.
    static int PixelSize(const TextStyle& style, float pixelsPerUnit);

    size_t Count() const { return lru_.size(); }
    size_t Bytes() const { return bytes_; }
    // Texts rendered anew since start (cache misses).
    uint64_t RasterisedCount() const { return rasterised_; }
    void SetLimits(size_t maxEntries, size_t maxBytes);
    void Clear();

private:
    struct Key {
        std::string text;
        std::string font;
        int pixelSize = 0;
        int wrap = 0;
        int outline = 0;
        uint8_t flags = 0;  // bold, italic, fallback, alignment of wrapped lines
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Key key;
        std::shared_ptr<const RenderedText> text;  // null: rendering failed, not retried
        size_t bytes = 0;
    };

    Key MakeKey(std::string_view text, const TextStyle& style, float pixelsPerUnit) const;
    std::shared_ptr<const RenderedText> Render(const Key& key, const TextStyle& style);
    void Trim();

    FontLibrary& fonts_;
    size_t maxEntries_, maxBytes_;
    size_t bytes_ = 0;
    uint64_t rasterised_ = 0;
    std::list<Entry> lru_;  // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

}  // namespace engine
