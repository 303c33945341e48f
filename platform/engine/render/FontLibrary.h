#pragma once
// Fonts by name. A logical name ("Fonts/fontLatin", "Fonts/fontJapanese", "Fonts/fontKorean") maps to a
// fontconfig pattern (or a font file path) and resolves to an installed font file; a path to a
// .ttf/.otf/.ttc file, or a font file among the resources under the name, is used as is; any other name
// is taken as a fontconfig pattern. Open fonts are kept per face, pixel size and outline, the least recently
// used closed first; a font file is mapped into memory once and read from there. Main thread only.
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct FontFace {
    std::string file;
    int index = 0;                 // face inside a collection (.ttc)
    std::string family;            // as the font names itself
    bool syntheticBold = false;    // bold asked for, the face is not: emboldened when drawn
    bool syntheticItalic = false;  // likewise slanted
    bool operator==(const FontFace&) const = default;
};

class FontLibrary {
public:
    static constexpr size_t MAX_OPEN_FONTS = 24;

    // The library used by the renderers and the text cache.
    static FontLibrary& Shared();

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Maps a logical name to a fontconfig pattern or a font file path, replacing an earlier mapping.
    void Map(const std::string& name, const std::string& pattern);
    // Fonts tried in order when a text has characters its own font lacks.
    void SetFallbacks(std::vector<std::string> names) { fallbacks_ = std::move(names); }
    const std::vector<std::string>& Fallbacks() const { return fallbacks_; }

    // The face a name stands for; nullopt (and one error line per name) when no font file is found.
    std::optional<FontFace> Resolve(const std::string& name, bool bold = false, bool italic = false);
    // True when the name resolves to a face whose family is the one asked for (not a fontconfig
    // substitute).
    bool IsInstalled(const std::string& name);
    // True when the face draws every character of the UTF-8 text (spaces and controls aside).
    bool HasGlyphs(const FontFace& face, std::string_view text);
    // An open font at this pixel size with this outline width, owned by the library; valid until the
    // next Open. Null (logged once per face) when the file can't be opened.
    TTF_Font* Open(const FontFace& face, int pixelSize, int outline = 0);

    size_t OpenFontCount() const { return open_.size(); }
    // Closes every open font and forgets resolutions; mappings stay.
    void Clear();
    // Back to the built-in mappings and fallbacks.
    void ResetMappings();

private:
    struct Resolved {
        std::optional<FontFace> face;
        bool familyMatched = false;
    };
    Resolved ResolveUncached(const std::string& name, bool bold, bool italic);

    struct OpenKey {
        std::string file;
        int index, size, outline;
        bool operator<(const OpenKey& o) const {
            return std::tie(file, index, size, outline) < std::tie(o.file, o.index, o.size, o.outline);
        }
    };
    struct OpenFont {
        OpenKey key;
        TTF_Font* font;
    };

    std::unordered_map<std::string, std::string> mappings_;
    std::vector<std::string> fallbacks_;
    std::unordered_map<std::string, Resolved> resolved_;  // key: name + style bits
    std::list<OpenFont> open_;                            // most recently used first
    std::map<OpenKey, std::list<OpenFont>::iterator> openIndex_;
    std::vector<std::string> failedFiles_;
    // Font files mapped into memory, read by the open fonts without a system call per glyph. Unmapped
    // only after every font is closed.
    struct MappedFile;
    std::unordered_map<std::string, std::unique_ptr<MappedFile>> files_;
};

}  // namespace engine
