/*
 * Turns font names into font files and keeps a bounded set of them open. Resolve finds the face
 * for a name and style and caches the answer, failures included; Open takes that face and returns
 * an SDL_ttf font from a least-recently-used list, loading it through a memory mapping when it
 * can. Changing a mapping drops the cached answers but leaves open fonts alone, since they are
 * keyed by file and not by name. Fonts read from the mappings while open, so they must be closed
 * before the mappings go.
 */
#include "platform/engine/render/FontLibrary.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <tuple>

#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Resources.h"
#include "platform/engine/render/Utf8Reader.h"

#if defined(__SANITIZE_ADDRESS__)
#define KEYRUN_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEYRUN_LEAK_CHECKED 1
#endif
#endif
#ifdef KEYRUN_LEAK_CHECKED
// fontconfig loses a few hundred bytes while parsing its configuration, once per process; the leak
// checker is told so. (Every pattern this file makes is destroyed on every path.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace engine {
namespace {

bool HasFontExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// The error_code overload makes an unreadable path answer false instead of throwing.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool SameFamily(std::string a, std::string b) {
    auto lower = [](std::string& s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    };
    lower(a);
    lower(b);
    return a == b;
}

}  // namespace

// Owns one read-only mapping of a whole file and unmaps it when destroyed.
struct FontLibrary::MappedFile {
    void* data = nullptr;
    size_t size = 0;

    static std::unique_ptr<MappedFile> Map(const std::string& path) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat st {};
        std::unique_ptr<MappedFile> file;
        // A zero-length mapping would fail, and SDL's memory stream takes its size as an int,
        // hence both bounds. A null result makes Open fall back to reading by path.
        if (fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= INT32_MAX) {
            void* data = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (data != MAP_FAILED) {
                file = std::make_unique<MappedFile>();
                file->data = data;
                file->size = size_t(st.st_size);
            }
        }
        // The mapping stays valid after its descriptor is closed.
        close(fd);
        return file;
    }
    ~MappedFile() {
        if (data) munmap(data, size);
    }
};

FontLibrary& FontLibrary::Shared() {
    // Allocated and never deleted, so no fonts are closed during static destruction at exit. The
    // reset callback calls Shared() again, so it must not run until this initializer has returned.
    static FontLibrary* shared = [] {
        auto* lib = new FontLibrary();
        RegisterReset([] {
            Shared().Clear();
            Shared().ResetMappings();
        });
        return lib;
    }();
    return *shared;
}

FontLibrary::FontLibrary() {
    if (!TTF_WasInit() && TTF_Init() != 0)
        Log::Error(std::string("[Render] Can't start SDL_ttf: ") + TTF_GetError());
    FcInit();
    ResetMappings();
}

FontLibrary::~FontLibrary() {
    Clear();
}

void FontLibrary::ResetMappings() {
    mappings_ = {{"Fonts/fontLatin", "DejaVu Sans"},
                 {"Fonts/fontJapanese", "Noto Sans CJK JP"},
                 {"Fonts/fontKorean", "Noto Sans CJK KR"},
                 {"Fonts/fontChinese", "Noto Sans CJK SC"}};
    fallbacks_ = {"Fonts/fontJapanese", "Fonts/fontKorean", "Fonts/fontLatin"};
    // Cached answers may come from the old patterns.
    resolved_.clear();
}

void FontLibrary::Map(const std::string& name, const std::string& pattern) {
    mappings_[name] = pattern;
    resolved_.clear();
}

// Fonts close first because they may still read from files_. Forgetting failedFiles_ lets a file
// that failed earlier be tried again.
void FontLibrary::Clear() {
    for (auto& f : open_) TTF_CloseFont(f.font);
    open_.clear();
    openIndex_.clear();
    files_.clear();
    resolved_.clear();
    failedFiles_.clear();
}

std::optional<FontFace> FontLibrary::Resolve(const std::string& name, bool bold, bool italic) {
    const std::string key = name + (bold ? "\x01b" : "\x01") + (italic ? "i" : "");
    auto it = resolved_.find(key);
    // A failed lookup is stored as well, so its error isn't logged again on the next call.
    if (it == resolved_.end()) it = resolved_.emplace(key, ResolveUncached(name, bold, italic)).first;
    return it->second.face;
}

bool FontLibrary::IsInstalled(const std::string& name) {
    Resolve(name);
    // Resolve returns just the face, so the match flag is read from the cache entry it has filled;
    // this key must equal the one Resolve builds for the regular style.
    auto it = resolved_.find(name + "\x01");
    return it != resolved_.end() && it->second.face && it->second.familyMatched;
}

// Tries a font file path, then a resource (for unmapped names), then fontconfig. The face stays
// empty on failure.
FontLibrary::Resolved FontLibrary::ResolveUncached(const std::string& name, bool bold, bool italic) {
    Resolved r;
    const auto mapped = mappings_.find(name);
    const std::string pattern = mapped != mappings_.end() ? mapped->second : name;
    auto fromFile = [&](const std::string& file) {
        // The file's own weight and slant aren't examined, so a requested style is marked
        // synthetic even if the file is already bold or italic. The family is just the file name
        // without its extension.
        r.face = FontFace{file, 0, std::filesystem::path(file).stem().string(), bold, italic};
        r.familyMatched = true;
        return r;
    };
    if (HasFontExtension(pattern)) {
        if (IsFile(pattern)) return fromFile(pattern);
        // A missing file is an error here; fontconfig isn't asked for a substitute.
        Log::Error("[Render] Font file '" + pattern + "' for '" + name + "' not found");
        return r;
    }
    // A font shipped in the resources under this name.
    if (mapped == mappings_.end() && Resources::Exists(name)) {
        if (auto path = Resources::FindPath(name); path && HasFontExtension(*path)) return fromFile(*path);
    }

    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) {
        Log::Error("[Render] Font '" + name + "': bad font pattern '" + pattern + "'");
        return r;
    }
    // Read before the substitutions below, which can add other families to the pattern and hide
    // the one asked for.
    std::string wanted;
    if (FcChar8* fam = nullptr; FcPatternGetString(pat, FC_FAMILY, 0, &fam) == FcResultMatch) {
        wanted = reinterpret_cast<const char*>(fam);
    }
    if (bold) FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_BOLD);
    if (italic) FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ITALIC);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
        if (match) FcPatternDestroy(match);
        Log::Error("[Render] No font file found for '" + name + "' (" + pattern + ")");
        return r;
    }
    FontFace face;
    // These strings belong to match, so they are copied before it is destroyed.
    face.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &face.index);
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    // Bold asked for and a regular face (80) found is below demibold (180), so it is emboldened; a
    // bold face (200) is left alone. An oblique face counts as slanted enough for italic.
    face.syntheticBold = bold && weight < FC_WEIGHT_DEMIBOLD;
    face.syntheticItalic = italic && slant == FC_SLANT_ROMAN;
    // A pattern that names no family accepts whatever is found. Otherwise each family name of the
    // font is compared, since a font may carry several, for example in different languages.
    r.familyMatched = wanted.empty();
    FcChar8* fam = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
        const std::string family = reinterpret_cast<const char*>(fam);
        if (i == 0) face.family = family;
        if (!wanted.empty() && SameFamily(family, wanted)) {
            face.family = family;
            r.familyMatched = true;
        }
    }
    FcPatternDestroy(match);
    if (!r.familyMatched) {
        Log::Warning("[Render] Font '" + wanted + "' for '" + name + "' is not installed; using '" +
                     face.family + "'");
    }
    r.face = std::move(face);
    return r;
}

bool FontLibrary::HasGlyphs(const FontFace& face, std::string_view text) {
    // Coverage doesn't depend on the size, so one fixed size serves. This open takes a place in
    // the list and can close the least recently used font.
    TTF_Font* font = Open(face, 16);
    if (!font) return false;
    for (Utf8Reader reader(text); !reader.Done();) {
        const char32_t c = reader.Next();
        if (c < 0x20 || c == ' ' || c == 0x3000 || c == Utf8Reader::REPLACEMENT) continue;
        if (!TTF_GlyphIsProvided32(font, uint32_t(c))) return false;
    }
    return true;
}

TTF_Font* FontLibrary::Open(const FontFace& face, int pixelSize, int outline) {
    const OpenKey key{face.file, face.index, std::max(pixelSize, 1), std::max(outline, 0)};
    if (auto it = openIndex_.find(key); it != openIndex_.end()) {
        // splice moves the entry to the front without invalidating the iterators held in
        // openIndex_.
        open_.splice(open_.begin(), open_, it->second);
        return it->second->font;
    }
    // Checked after the lookup, so sizes already open are still served. One failure blocks the
    // file for every size and face index until Clear.
    if (std::find(failedFiles_.begin(), failedFiles_.end(), face.file) != failedFiles_.end()) return nullptr;
    auto mapped = files_.find(face.file);
    // A null mapping is stored too, so mapping isn't tried again for each size.
    if (mapped == files_.end()) mapped = files_.emplace(face.file, MappedFile::Map(face.file)).first;
    // From the mapping when there is one; else SDL reads the file itself.
    TTF_Font* font = nullptr;
    if (mapped->second) {
        if (SDL_RWops* rw = SDL_RWFromConstMem(mapped->second->data, int(mapped->second->size)))
            font = TTF_OpenFontIndexRW(rw, 1, key.size, face.index);
    } else {
        font = TTF_OpenFontIndex(face.file.c_str(), key.size, face.index);
    }
    if (!font) {
        failedFiles_.push_back(face.file);
        Log::Error("[Render] Can't open font file '" + face.file + "': " + TTF_GetError());
        return nullptr;
    }
    // The outline is part of the key, so setting it once per entry is enough.
    TTF_SetFontOutline(font, key.outline);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    open_.push_front({key, font});
    openIndex_[key] = open_.begin();
    // The new font is at the front and can't be the one closed. The index entry goes first, while
    // the list node holding its key still exists.
    while (open_.size() > MAX_OPEN_FONTS) {
        openIndex_.erase(open_.back().key);
        TTF_CloseFont(open_.back().font);
        open_.pop_back();
    }
    return font;
}

}  // namespace engine
