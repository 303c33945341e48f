/*
 * Draws 2D shapes, pictures and text through SDL, redrawing as little of the screen as it can.
 * Each draw call maps its world units to viewport pixels and becomes one or more operations
 * holding their bounds and, while a frame is recorded, a hash. Between BeginFrame and EndFrame
 * these collect in a list, which EndFrame compares with the previous frame's list to decide what
 * to clear, draw and show. Offscreen passes, and frames with recording turned off, run each
 * operation at once instead. Device textures and shape masks are cached across frames and carry a
 * stamp per upload, so an operation on changed content no longer equals its earlier self.
 */
#include "platform/engine/render/SdlRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/render/OffscreenTarget.h"
#include "platform/engine/render/ShapeMask.h"
#include "platform/engine/render/Tessellator.h"
#include "platform/engine/render/TextCache.h"

namespace engine {
namespace {

Uint8 Byte(float v) {
    // Clamping comes before the cast so that a component above 1 saturates instead of wrapping
    // round in eight bits. Rounding is to the nearest step: 0.5 gives 127.5 and so 128.
    return Uint8(std::lround(Clamp01(v) * 255.f));
}
SDL_Color ToSdl(const Color& c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}
SDL_BlendMode ToSdl(BlendMode m) {
    return m == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// The SDL copy of one engine texture, held in State::textures under the texture's id. The weak
// pointer does not keep the engine texture alive; once it expires, SweepTextures may destroy this
// copy. A new version of the same size reuses the SDL texture but gets a new stamp, so the stamp
// and not the pointer tells two contents apart.
struct DeviceTexture {
    SDL_Texture* texture = nullptr;
    std::weak_ptr<const void> watch;
    uint64_t version = 0;
    uint64_t stamp = 0;      // this content's upload, unique for the renderer's life
    uint64_t usedFrame = 0;  // the last frame that drew it
    int width = 0, height = 0;
    bool failed = false;  // creation failed for this version: not retried every frame
};

// Curved shapes up to this radius (pixels) are drawn from cached coverage masks, larger ones as
// triangles with a soft rim.
constexpr float MASK_MAX_RADIUS = 192;
// Both limits hold at once: MaskFor drops the least recently used masks while either the bytes or
// the count is over.
constexpr size_t MASK_MAX_BYTES = 16u << 20;
constexpr size_t MASK_MAX_COUNT = 256;

// Mask sizes are kept to quarter pixels, so an animated radius reuses a handful of masks.
float Quarter(float v) {
    // 10.1 becomes 10.0 and 10.13 becomes 10.25. A result times four is a whole number, which is
    // what lets the mask keys store radii as integers without loss.
    return std::round(v * 4.f) / 4.f;
}

// One cached coverage picture and its place in the least-recently-used order. The key is repeated
// here so that evicting the last list entry can also erase it from maskIndex.
struct Mask {
    uint64_t key;
    SDL_Texture* texture;
    int width, height;
    size_t bytes;
    uint64_t stamp;
    uint64_t usedFrame;
};

// What BeginOffscreen sets aside and EndOffscreen puts back. There is a single slot, which is why
// an offscreen pass can't be opened inside another.
struct SavedState {
    int width = 0, height = 0;
    PixelRect viewport;
    std::optional<PixelRect> clip;
    ViewTransform transform;
    BlendMode blend = BlendMode::Alpha;
};

// --- Retained frames ---
// Drawing into the screen is recorded as a list of SDL operations, each with everything its pixels
// depend on, and carried out when the frame ends. A frame whose list equals the last one's costs no
// drawing; on a target that keeps its pixels between frames (a software surface) only the rectangles
// where the two lists differ are cleared and drawn again, with the operations that touch them, clipped
// to them. A pixel outside them is covered by the same operations in the same order as before, so it
// keeps its value; inside, every operation gives each pixel what it gave it unclipped, except scaled
// copies and lines (clipping moves their sampling and end points), so a rectangle that touches one is
// grown to hold all of it.

enum class OpKind : uint8_t { Fill, Line, Copy, Geometry };

// One SDL call with the state it needs. The texture pointer serves only to carry the operation out
// in its own frame; an operation of the previous frame may point to a texture destroyed since, so
// comparisons use the stamp instead. Stamps from uploads start at 1, and 0 means no texture.
struct Op {
    OpKind kind = OpKind::Fill;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    bool hasClip = false, hasSource = false, hasCenter = false;
    bool exact = true;  // its pixels do not depend on the clip rectangle
    SDL_Color color{};
    SDL_Rect viewport{};  // target pixels
    SDL_Rect clip{};      // viewport pixels, when hasClip
    SDL_Rect rect{};      // Fill: viewport pixels
    SDL_Texture* texture = nullptr;
    uint64_t stamp = 0;  // the texture's content
    SDL_Rect source{};
    SDL_FRect dest{};  // Copy: viewport pixels; Line: from (x, y) and to (w, h)
    double angle = 0;
    SDL_FPoint center{};
    // The indices count from the operation's own first vertex, not from the start of the frame's
    // array. A shape therefore still compares equal when operations before it add or drop
    // vertices.
    uint32_t first = 0, count = 0, indexFirst = 0, indexCount = 0;  // Geometry: in the frame's arrays
    SDL_Rect bounds{};                                               // target pixels it may change
    uint64_t hash = 0;
};

// The operations of one frame in drawing order, with the vertices and indices their Geometry
// entries point into. Clear colour and size belong to it too: if either differs from the last
// frame, no part of the old picture can be kept.
struct FrameOps {
    std::vector<Op> ops;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Color clear{};
    int width = 0, height = 0;

    void Reset(SDL_Color c, int w, int h) {
        // Clearing keeps the vectors' storage, and BeginFrame swaps two of these, so frames of a
        // steady size soon stop allocating.
        ops.clear();
        vertices.clear();
        indices.clear();
        clear = c;
        width = w;
        height = h;
    }
};

class Hash {
public:
    template <class T>
    Hash& Add(const T& v) {
        // Hashes the raw bytes, so T must have no padding, whose content is undefined. That is why
        // the SDL structures have overloads that add them field by field; a new structure type
        // needs one as well.
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof(T); ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
        return *this;
    }
    Hash& Add(const SDL_Rect& r) { return Add(r.x).Add(r.y).Add(r.w).Add(r.h); }
    Hash& Add(const SDL_FRect& r) { return Add(r.x).Add(r.y).Add(r.w).Add(r.h); }
    Hash& Add(const SDL_Color& c) { return Add(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24); }
    Hash& Add(const SDL_Vertex& v) {
        return Add(v.position.x).Add(v.position.y).Add(v.color).Add(v.tex_coord.x).Add(v.tex_coord.y);
    }
    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool SameFRect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool SameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && SameColor(a.color, b.color) &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}

// The operation draws the same pixels in both frames.
bool SameOp(const Op& a, const FrameOps& fa, const Op& b, const FrameOps& fb) {
    // The hash is a cheap first test that rejects most differing pairs. Equal hashes prove
    // nothing, and Emit leaves the clip, source and centre out of its hash, so every field that
    // shapes the pixels is still compared here. A field newly added to Op has to be compared too,
    // or a change in it would leave old pixels on the screen.
    if (a.hash != b.hash || a.kind != b.kind || a.blend != b.blend || a.hasClip != b.hasClip ||
        !SameColor(a.color, b.color) || !SameRect(a.viewport, b.viewport) || !SameRect(a.bounds, b.bounds) ||
        (a.hasClip && !SameRect(a.clip, b.clip))) {
        return false;
    }
    switch (a.kind) {
        case OpKind::Fill:
            return SameRect(a.rect, b.rect);
        case OpKind::Line:
            return SameFRect(a.dest, b.dest);
        case OpKind::Copy:
            return a.stamp == b.stamp && a.flip == b.flip && a.hasSource == b.hasSource &&
                   a.hasCenter == b.hasCenter && (!a.hasSource || SameRect(a.source, b.source)) &&
                   SameFRect(a.dest, b.dest) && a.angle == b.angle &&
                   (!a.hasCenter || (a.center.x == b.center.x && a.center.y == b.center.y));
        case OpKind::Geometry:
            // Offsets into the arrays are not compared, since they shift with whatever was drawn
            // earlier; the counts and the contents are.
            if (a.stamp != b.stamp || a.count != b.count || a.indexCount != b.indexCount) return false;
            for (uint32_t i = 0; i < a.count; ++i) {
                if (!SameVertex(fa.vertices[a.first + i], fb.vertices[b.first + i])) return false;
            }
            return std::equal(fa.indices.begin() + a.indexFirst, fa.indices.begin() + a.indexFirst + a.indexCount,
                              fb.indices.begin() + b.indexFirst);
    }
    return false;
}

bool Intersects(const SDL_Rect& a, const SDL_Rect& b) {
    // Edges are half open: rectangles that merely share an edge do not intersect, as they have no
    // pixel in common.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}
SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that don't meet give a width or height of 0, never a negative one, so callers can
    // test for empty with w <= 0 or h <= 0.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
int64_t Area(const SDL_Rect& r) {
    return int64_t(r.w) * int64_t(r.h);
}
// Whole pixels holding [x0, x1) x [y0, y1), with a pixel to spare on every side.
SDL_Rect Around(float x0, float y0, float x1, float y1) {
    // 2.3 to 5.1 becomes 1 to 7. The spare pixel matters because a pixel outside an operation's
    // bounds is not cleared when the operation goes away: bounds that are too large cost some
    // drawing, bounds that are too small would leave traces.
    const int ix0 = int(std::floor(std::min(x0, x1))) - 1, iy0 = int(std::floor(std::min(y0, y1))) - 1;
    const int ix1 = int(std::ceil(std::max(x0, x1))) + 1, iy1 = int(std::ceil(std::max(y0, y1))) + 1;
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

// Merges rectangles that overlap or nearly touch, until none do.
void MergeRects(std::vector<SDL_Rect>& rects) {
    // Rectangles closer than this are joined, trading a few extra pixels for fewer passes over the
    // operations. With {0,0,10,10} and {15,0,10,10} the first grows to reach x = 18, past 15, and
    // the two become {0,0,25,10}.
    constexpr int NEAR = 8;
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size();) {
                const SDL_Rect grown{rects[i].x - NEAR, rects[i].y - NEAR, rects[i].w + 2 * NEAR,
                                     rects[i].h + 2 * NEAR};
                if (Intersects(grown, rects[j])) {
                    rects[i] = Union(rects[i], rects[j]);
                    // The last rectangle fills the gap and j stays where it is, so the moved one
                    // is tested as well. A union may now reach rectangles that were passed over
                    // before, hence the outer loop runs until a pass merges nothing.
                    rects[j] = rects.back();
                    rects.pop_back();
                    merged = true;
                } else {
                    ++j;
                }
            }
        }
    }
}

// Marks the operations of `a` and `b` that a shortest edit script removes or adds (Myers' diff), given
// equality of a[i] and b[j]. False when more than maxEdits edits would be needed.
template <class Equal>
bool Diff(int n, int m, const Equal& equal, int maxEdits, std::vector<int>& trace, std::vector<char>& removed,
          std::vector<char>& added) {
    removed.assign(size_t(n), 0);
    added.assign(size_t(m), 0);
    const int maxD = std::min(maxEdits, n + m);
    // Diagonal k = x - y is stored at off + k. Rounds go up to maxD and look one diagonal further
    // on each side, so indices run from 0 to 2 * maxD + 2 and no bounds check is needed inside the
    // loops.
    const int width = 2 * maxD + 3, off = maxD + 1;
    trace.clear();
    std::vector<int> v(size_t(width), 0);
    for (int d = 0; d <= maxD; ++d) {
        // Saves v as it stood before round d, which is the state after round d - 1. The walk back
        // from the end needs exactly that to find where each edit came from. One row of `width`
        // entries is added per round, so memory grows with the number of edits times the budget.
        trace.insert(trace.end(), v.begin(), v.end());
        for (int k = -d; k <= d; k += 2) {
            // v holds the furthest x reached on each diagonal. Coming from diagonal k + 1 keeps x
            // and takes one element of b (an addition); coming from k - 1 moves x on by one
            // element of a (a removal). The outermost diagonals have only one neighbour to come
            // from.
            int x = (k == -d || (k != d && v[size_t(off + k - 1)] < v[size_t(off + k + 1)]))
                        ? v[size_t(off + k + 1)]
                        : v[size_t(off + k - 1)] + 1;
            int y = x - k;
            while (x < n && y < m && equal(x, y)) {
                ++x;
                ++y;
            }
            v[size_t(off + k)] = x;
            if (x >= n && y >= m) {
                int bx = n, by = m;
                // Walks back one edit per round with the same choice as the forward pass. The
                // equal runs between edits need no marking, so it jumps straight from one edit to
                // the one before it.
                for (int e = d; e > 0; --e) {
                    const int* ve = trace.data() + size_t(e) * size_t(width);
                    const int bk = bx - by;
                    const int prevK =
                        (bk == -e || (bk != e && ve[off + bk - 1] < ve[off + bk + 1])) ? bk + 1 : bk - 1;
                    const int prevX = ve[off + prevK], prevY = prevX - prevK;
                    if (prevK == bk + 1)
                        added[size_t(prevY)] = 1;
                    else
                        removed[size_t(prevX)] = 1;
                    bx = prevX;
                    by = prevY;
                }
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Everything the renderer holds. The public methods check and convert their arguments, the helpers
// here build operations, and Resolve and Execute are where recorded operations reach SDL.
struct SdlRenderer::State {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* ownedSurface = nullptr;
    TextCache* text = nullptr;

    // Current target and drawing state.
    int width = 0, height = 0;
    PixelRect viewport;
    std::optional<PixelRect> clip;
    bool clippedOut = false;  // the clip leaves nothing of the viewport: every draw is skipped
    // The clip cut to the viewport and counted from the viewport's corner, as SDL expects it. It
    // is meaningful only while a clip is set and clippedOut is false.
    SDL_Rect clipInViewport{};
    ViewTransform transform;
    BlendMode blend = BlendMode::Alpha;

    bool offscreen = false;
    SavedState saved;
    // The texture behind offscreen passes, kept from one pass to the next and made anew only when
    // a pass asks for another size.
    SDL_Texture* target = nullptr;
    int targetWidth = 0, targetHeight = 0;

    std::unordered_map<uint64_t, DeviceTexture> textures;
    uint64_t seenReleased = 0;
    uint64_t stamps = 0;
    RenderStats current, last;

    std::list<Mask> masks;  // most recently used first
    // Points into `masks`. List nodes keep their address when spliced or when others are erased,
    // so these iterators, and the pointers MaskFor returns, last until their own mask is evicted.
    std::unordered_map<uint64_t, std::list<Mask>::iterator> maskIndex;
    size_t maskBytes = 0;

    // Scratch buffers shared by the draw methods. Geometry reads vertices and indices and copies
    // them into the target list, so the next draw may overwrite them.
    std::vector<Vec2> path;
    std::vector<Vertex> vertices;
    std::vector<int> indices;

    // Retained frames (see above).
    bool retainEnabled = true;
    bool persistent = false;   // the target keeps its pixels from one frame to the next
    bool inFrame = false;      // between BeginFrame and EndFrame, drawing into the screen
    bool flushed = false;      // this frame's list was carried out early; later operations run at once
    bool redrawAll = true;     // the next frame is drawn whole
    uint64_t frame = 0;
    // cur is the list being recorded, prev the one the target showed last. BeginFrame swaps them.
    FrameOps cur, prev;
    FrameOps immediate;  // scratch for an operation carried out at once
    std::vector<SDL_Rect> dirty;
    std::vector<int> diffTrace;
    std::vector<char> removed, added;
    std::vector<uint64_t> hashesA, hashesB;

    // A lower bound of the edits between two runs of operations, in linear time after a sort: an
    // operation can only match one with the same hash, so every hash counted more often on one side is
    // an edit. Spares the diff its whole budget when one picture replaced the other.
    int EditsAtLeast(const std::vector<Op>& a, int aFrom, int an, const std::vector<Op>& b, int bFrom, int bm) {
        auto sorted = [](std::vector<uint64_t>& out, const std::vector<Op>& ops, int from, int count) {
            out.clear();
            for (int i = 0; i < count; ++i) out.push_back(ops[size_t(from + i)].hash);
            std::sort(out.begin(), out.end());
        };
        sorted(hashesA, a, aFrom, an);
        sorted(hashesB, b, bFrom, bm);
        int edits = 0;
        size_t i = 0, j = 0;
        // Both lists are sorted, so the smaller hash has no partner on the other side and counts
        // as an edit. Hashes {1,2,2} against {2,3} give 3: the 1, one of the 2s and the 3.
        while (i < hashesA.size() && j < hashesB.size()) {
            if (hashesA[i] == hashesB[j]) {
                ++i;
                ++j;
            } else {
                ++edits;
                ++(hashesA[i] < hashesB[j] ? i : j);
            }
        }
        return edits + int(hashesA.size() - i) + int(hashesB.size() - j);
    }
    std::vector<char> hidden;
    std::vector<size_t> covers;
    // Set when the entire target has to be shown; otherwise EndFrame shows just the rectangles in
    // `dirty`, or nothing.
    bool presentAll = false;

    // SDL's viewport and clip as last set by an operation (unknown after a change of target).
    bool sdlStateKnown = false;
    SDL_Rect sdlViewport{};
    bool sdlHasClip = false;
    SDL_Rect sdlClip{};

    // --- helpers ---
    void ApplyViewportAndClip() {
        // A viewport at (10,10) of 100x50 with a clip of {0,0,30,30} gives clipInViewport
        // {0,0,20,20}. When nothing is left, clipInViewport keeps its old value, which does no
        // harm because each draw method returns early on clippedOut.
        clippedOut = viewport.Empty();
        if (clip) {
            const int x0 = std::max(clip->x, viewport.x), y0 = std::max(clip->y, viewport.y);
            const int x1 = std::min(clip->x + clip->w, viewport.x + viewport.w);
            const int y1 = std::min(clip->y + clip->h, viewport.y + viewport.h);
            if (x1 <= x0 || y1 <= y0) {
                clippedOut = true;
            } else {
                clipInViewport = {x0 - viewport.x, y0 - viewport.y, x1 - x0, y1 - y0};
            }
        }
    }

    void ResetState() {
        viewport = {0, 0, width, height};
        clip.reset();
        transform = ViewTransform::Identity();
        blend = BlendMode::Alpha;
        ApplyViewportAndClip();
    }

    // Written as "not greater than 0" so that a NaN alpha is skipped too.
    bool Skip(const Color& c) const { return clippedOut || !(c.a > 0); }

    bool Recording() const { return inFrame && !offscreen && retainEnabled && !flushed; }  // pending

    // Before a texture that this frame's list draws changes or goes: the list is carried out first.
    void BeforeTextureChange(uint64_t usedFrame) {
        // The usedFrame test avoids an early flush for textures that the pending list does not
        // draw. A flush gives up nothing but time: the operations recorded so far run with the old
        // content, later ones with the new.
        if (Recording() && usedFrame == frame) Flush();
    }

    // Returns the SDL copy of a texture, uploading it when it is new or its version has changed,
    // and hands back the stamp that the operation must carry. Null means there is nothing to draw
    // with: an invalid or empty texture, or one SDL could not create.
    SDL_Texture* Device(const Texture& texture, uint64_t& stamp) {
        if (!texture.Valid() || texture.Pixels().Empty()) return nullptr;
        DeviceTexture& d = textures[texture.Id()];
        if (d.texture && d.version == texture.Version()) {
            d.usedFrame = frame;
            stamp = d.stamp;
            return d.texture;
        }
        // A failed creation is remembered per version, so the error is logged once and not on
        // every draw. A new version of the texture is tried again.
        if (d.failed && d.version == texture.Version()) return nullptr;
        const Image& image = texture.Pixels();
        // This has to come before both the destroying and the updating below, as operations still
        // waiting in the list refer to this SDL texture and expect its present pixels.
        if (d.texture) BeforeTextureChange(d.usedFrame);
        if (d.texture && (d.width != image.Width() || d.height != image.Height())) {
            SDL_DestroyTexture(d.texture);
            d.texture = nullptr;
        }
        d.watch = texture.Watch();
        d.version = texture.Version();
        d.width = image.Width();
        d.height = image.Height();
        if (!d.texture) {
            d.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                          image.Width(), image.Height());
            if (!d.texture) {
                d.failed = true;
                Log::Error("[Render] Can't create texture '" + texture.Name() + "' (" +
                           std::to_string(image.Width()) + "x" + std::to_string(image.Height()) +
                           "): " + SDL_GetError());
                return nullptr;
            }
            SDL_SetTextureScaleMode(d.texture, SDL_ScaleModeLinear);
        }
        d.failed = false;
        SDL_UpdateTexture(d.texture, nullptr, image.Data(), image.Pitch());
        ++current.textureUploads;
        d.stamp = ++stamps;
        d.usedFrame = frame;
        stamp = d.stamp;
        return d.texture;
    }

    // Called at the end of EndFrame, once the recorded list has been carried out. A texture
    // released in the middle of a frame therefore keeps its SDL copy for the operations already
    // recorded with it. The released count makes this a single comparison in frames where no
    // texture went away.
    void SweepTextures() {
        const uint64_t released = Texture::ReleasedCount();
        if (released == seenReleased) return;
        seenReleased = released;
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.watch.expired()) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Finds the mask for a key or makes and uploads it, moving it to the front of the list either
    // way. `make` runs only on a miss. The key must describe everything that shapes the picture,
    // or two different shapes would share one mask. Masks hold coverage alone; the colour is
    // applied as a tint when copied, so one mask serves all colours.
    const Mask* MaskFor(uint64_t key, const std::function<Image()>& make) {
        if (auto it = maskIndex.find(key); it != maskIndex.end()) {
            masks.splice(masks.begin(), masks, it->second);
            it->second->usedFrame = frame;
            return &*it->second;
        }
        const Image image = make();
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           image.Width(), image.Height());
        if (!t) {
            Log::Error(std::string("[Render] Can't create a shape mask: ") + SDL_GetError());
            return nullptr;
        }
        SDL_UpdateTexture(t, nullptr, image.Data(), image.Pitch());
        masks.push_front({key, t, image.Width(), image.Height(), image.ByteSize(), ++stamps, frame});
        maskIndex[key] = masks.begin();
        maskBytes += image.ByteSize();
        // Evicts from the back, the least recently used end. The size() > 1 test protects the mask
        // just made, which is about to be returned, even if it alone is over the byte limit.
        while (masks.size() > 1 && (masks.size() > MASK_MAX_COUNT || maskBytes > MASK_MAX_BYTES)) {
            BeforeTextureChange(masks.back().usedFrame);
            maskBytes -= masks.back().bytes;
            SDL_DestroyTexture(masks.back().texture);
            maskIndex.erase(masks.back().key);
            masks.pop_back();
        }
        return &masks.front();
    }

    void ClearMasks() {
        for (auto& m : masks) SDL_DestroyTexture(m.texture);
        masks.clear();
        maskIndex.clear();
        maskBytes = 0;
    }

    // --- Operations ---
    Op NewOp(OpKind kind, const Color& color) const {
        Op op;
        op.kind = kind;
        op.blend = ToSdl(blend);
        op.color = ToSdl(color);
        op.viewport = {viewport.x, viewport.y, viewport.w, viewport.h};
        op.hasClip = clip.has_value();
        // Safe to copy unchecked, because the draw methods have already returned when the clip
        // leaves nothing visible.
        if (op.hasClip) op.clip = clipInViewport;
        return op;
    }

    // The target pixels an operation may change, from its extent in viewport pixels.
    void Bound(Op& op, SDL_Rect extent) const {
        extent.x += op.viewport.x;
        extent.y += op.viewport.y;
        // Cuts the extent to what can change at all: the viewport, or the clip inside it, and then
        // the target. An operation entirely outside ends up with empty bounds and is dropped
        // before it enters the list, so things moving off screen cause no redrawing.
        SDL_Rect limit = op.viewport;
        if (op.hasClip) limit = {op.viewport.x + op.clip.x, op.viewport.y + op.clip.y, op.clip.w, op.clip.h};
        op.bounds = Intersection(Intersection(extent, limit), {0, 0, width, height});
    }

    // Unlike Recording, this stays true after a flush: operations then run at once but are still
    // listed, so that the next frame has a complete list to compare with.
    bool Retaining() const { return inFrame && !offscreen && retainEnabled; }

    // Records an operation (carried out at once outside a recorded frame, or after a flush).
    void Emit(Op& op) {
        if (op.bounds.w <= 0 || op.bounds.h <= 0) return;
        if (!Retaining()) {
            Execute(op, immediate, nullptr);
            return;
        }
        // Geometry does not come through here; it hashes its vertices and indices itself.
        Hash h;
        h.Add(op.kind).Add(op.blend).Add(op.color).Add(op.viewport).Add(op.bounds).Add(op.stamp).Add(op.rect);
        h.Add(op.dest).Add(op.angle).Add(op.flip);
        op.hash = h.Value();
        cur.ops.push_back(op);
        if (flushed) Execute(cur.ops.back(), cur, nullptr);
    }

    void EmitFill(int x, int y, int w, int h, const Color& color) {
        if (w <= 0 || h <= 0) return;
        Op op = NewOp(OpKind::Fill, color);
        // Blending an opaque colour gives the colour itself: written straight, many times faster.
        if (op.blend == SDL_BLENDMODE_BLEND && op.color.a == 255) op.blend = SDL_BLENDMODE_NONE;
        op.rect = {x, y, w, h};
        Bound(op, op.rect);
        Emit(op);
    }

    void EmitLine(Vec2 a, Vec2 b, const Color& color) {
        Op op = NewOp(OpKind::Line, color);
        op.dest = {a.x, a.y, b.x, b.y};
        op.exact = false;
        Bound(op, Around(a.x, a.y, b.x, b.y));
        Emit(op);
    }

    // Copies a texture to a pixel rectangle of the viewport.
    void Copy(SDL_Texture* texture, uint64_t stamp, int textureWidth, int textureHeight, const SDL_Rect* source,
              const SDL_FRect& dest, double angle, const SDL_FPoint* center, SDL_RendererFlip flip,
              const Color& tint) {
        Op op = NewOp(OpKind::Copy, tint);
        op.texture = texture;
        op.stamp = stamp;
        op.hasSource = source != nullptr;
        if (source) op.source = *source;
        op.dest = dest;
        op.angle = angle;
        op.hasCenter = center != nullptr;
        if (center) op.center = *center;
        op.flip = flip;
        const bool turned = flip != SDL_FLIP_NONE || std::fmod(angle, 360.0) != 0;
        if (!turned) {
            const int sw = source ? source->w : textureWidth, sh = source ? source->h : textureHeight;
            // At equal size each source pixel lands on one target pixel, so a narrower clip can't
            // alter the result. A scaled copy is marked inexact and FindChanges will redraw it as
            // a whole.
            op.exact = int(dest.w) == sw && int(dest.h) == sh;
            Bound(op, Around(dest.x, dest.y, dest.x + dest.w, dest.y + dest.h));
        } else {
            // The rotated rectangle's corners about the centre, with room for the rotation's rounding.
            const float cx = dest.x + (center ? center->x : dest.w / 2), cy = dest.y + (center ? center->y : dest.h / 2);
            const float rad = float(angle * 3.14159265358979323846 / 180.0), cs = std::cos(rad), sn = std::sin(rad);
            float x0 = cx, y0 = cy, x1 = cx, y1 = cy;
            const Vec2 corners[] = {{dest.x, dest.y}, {dest.x + dest.w, dest.y}, {dest.x, dest.y + dest.h},
                                    {dest.x + dest.w, dest.y + dest.h}};
            for (const Vec2& q : corners) {
                // Turns each corner about the centre. A 10x4 rectangle at the origin, turned 90
                // degrees about (5,2), sends (0,0) to (7,-3), and its four corners span x 3 to 7
                // and y -3 to 7.
                const float rx = cx + (q.x - cx) * cs - (q.y - cy) * sn, ry = cy + (q.x - cx) * sn + (q.y - cy) * cs;
                x0 = std::min(x0, rx), y0 = std::min(y0, ry), x1 = std::max(x1, rx), y1 = std::max(y1, ry);
            }
            Bound(op, Around(x0 - 2, y0 - 2, x1 + 2, y1 + 2));
        }
        Emit(op);
    }

    // Draws `vertices` (pixels of the viewport) with `indices`.
    void Geometry(SDL_Texture* texture, uint64_t stamp) {
        if (indices.empty()) return;
        Op op = NewOp(OpKind::Geometry, Color::White());
        op.texture = texture;
        op.stamp = stamp;
        // Outside a recorded frame the scratch list is used, so an offscreen pass opened in the
        // middle of a frame leaves that frame's pending list untouched.
        FrameOps& into = Retaining() ? cur : immediate;
        if (&into == &immediate) {
            immediate.vertices.clear();
            immediate.indices.clear();
        }
        op.first = uint32_t(into.vertices.size());
        op.count = uint32_t(vertices.size());
        op.indexFirst = uint32_t(into.indices.size());
        op.indexCount = uint32_t(indices.size());
        // Reading the first vertex relies on the indices not being empty: DrawMesh drops triangles
        // whose indices have no vertex, so any index left implies a vertex.
        float x0 = vertices[0].position.x, y0 = vertices[0].position.y, x1 = x0, y1 = y0;
        for (const Vertex& v : vertices) {
            into.vertices.push_back({{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}});
            x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
        }
        into.indices.insert(into.indices.end(), indices.begin(), indices.end());
        Bound(op, Around(x0, y0, x1, y1));
        if (&into == &immediate) {
            op.first = 0;
            op.indexFirst = 0;
            if (op.bounds.w > 0 && op.bounds.h > 0) Execute(op, immediate, nullptr);
            return;
        }
        if (op.bounds.w <= 0 || op.bounds.h <= 0) {
            // The vertices were appended before the bounds were known. first and indexFirst are
            // the array sizes from before, so shrinking to them takes the invisible shape out
            // again.
            cur.vertices.resize(op.first);
            cur.indices.resize(op.indexFirst);
            return;
        }
        Hash h;
        // Hashes the contents and not their offsets, so the same shape has the same hash wherever
        // it sits in the frame's arrays.
        for (uint32_t i = 0; i < op.count; ++i) h.Add(cur.vertices[op.first + i]);
        for (uint32_t i = 0; i < op.indexCount; ++i) h.Add(cur.indices[op.indexFirst + i]);
        op.hash = h.Add(op.blend).Add(op.stamp).Add(op.viewport).Add(op.bounds).Value();
        cur.ops.push_back(op);
        if (flushed) Execute(cur.ops.back(), cur, nullptr);
    }

    void FillPath(const Color& color) {
        vertices.clear();
        indices.clear();
        // The path must be convex. The callers keep to that: rounded rectangles, ellipses and the
        // four corners of a thick line.
        Tessellator::FillConvex(path, color, 1.f, vertices, indices);
        Geometry(nullptr, 0);
    }

    // --- Carrying operations out ---
    void SetSdlState(const SDL_Rect& vp, bool hasClip, const SDL_Rect& c) {
        if (!sdlStateKnown || !SameRect(vp, sdlViewport)) {
            SDL_RenderSetViewport(renderer, &vp);
            sdlViewport = vp;
            sdlStateKnown = false;  // setting the viewport leaves the clip as it was; set it again below
        }
        if (!sdlStateKnown || hasClip != sdlHasClip || (hasClip && !SameRect(c, sdlClip))) {
            SDL_RenderSetClipRect(renderer, hasClip ? &c : nullptr);
            sdlHasClip = hasClip;
            sdlClip = c;
        }
        sdlStateKnown = true;
    }

    // Carries one operation out, inside `within` (target pixels) when given.
    void Execute(const Op& op, const FrameOps& from, const SDL_Rect* within) {
        if (within) {
            // The operation's own limit and `within` are intersected in target pixels, then moved
            // to viewport pixels for SDL. With a viewport at (100,0) of 200x100 and `within`
            // {150,20,100,50}, the clip becomes {50,20,100,50}.
            const SDL_Rect limit = op.hasClip ? SDL_Rect{op.viewport.x + op.clip.x, op.viewport.y + op.clip.y,
                                                         op.clip.w, op.clip.h}
                                              : op.viewport;
            const SDL_Rect c = Intersection(limit, *within);
            if (c.w <= 0 || c.h <= 0) return;
            SetSdlState(op.viewport, true, {c.x - op.viewport.x, c.y - op.viewport.y, c.w, c.h});
        } else {
            SetSdlState(op.viewport, op.hasClip, op.clip);
        }
        switch (op.kind) {
            case OpKind::Fill:
                SDL_SetRenderDrawColor(renderer, op.color.r, op.color.g, op.color.b, op.color.a);
                SDL_SetRenderDrawBlendMode(renderer, op.blend);
                SDL_RenderFillRect(renderer, &op.rect);
                break;
            case OpKind::Line:
                SDL_SetRenderDrawColor(renderer, op.color.r, op.color.g, op.color.b, op.color.a);
                SDL_SetRenderDrawBlendMode(renderer, op.blend);
                SDL_RenderDrawLineF(renderer, op.dest.x, op.dest.y, op.dest.w, op.dest.h);
                break;
            case OpKind::Copy:
                // Tint, alpha and blend mode live on the SDL texture, and one texture may serve
                // many operations (a mask drawn in several colours), so they are set anew for each
                // copy.
                SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
                SDL_SetTextureAlphaMod(op.texture, op.color.a);
                SDL_SetTextureBlendMode(op.texture, op.blend);
                SDL_RenderCopyExF(renderer, op.texture, op.hasSource ? &op.source : nullptr, &op.dest, op.angle,
                                  op.hasCenter ? &op.center : nullptr, op.flip);
                break;
            case OpKind::Geometry:
                if (op.texture) {
                    SDL_SetTextureBlendMode(op.texture, op.blend);
                    // Undoes a tint that an earlier copy may have left on the texture; a mesh
                    // takes its colours from its vertices.
                    SDL_SetTextureColorMod(op.texture, 255, 255, 255);
                    SDL_SetTextureAlphaMod(op.texture, 255);
                } else {
                    SDL_SetRenderDrawBlendMode(renderer, op.blend);
                }
                SDL_RenderGeometry(renderer, op.texture, from.vertices.data() + op.first, int(op.count),
                                   from.indices.data() + op.indexFirst, int(op.indexCount));
                break;
        }
    }

    void ClearAll(const SDL_Color& c) {
        SDL_RenderSetViewport(renderer, nullptr);
        SDL_RenderSetClipRect(renderer, nullptr);
        sdlStateKnown = false;
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderClear(renderer);
    }

    // Marks the operations inside `area` that a later opaque fill covers whole there: their pixels are
    // overwritten, so they need not be drawn. (Operations outside it are not looked at.) Only fills that
    // reach into the area can cover anything in it.
    void FindHidden(const SDL_Rect& area) {
        hidden.assign(cur.ops.size(), 0);
        covers.clear();
        for (size_t i = 0; i < cur.ops.size(); ++i) {
            const Op& op = cur.ops[i];
            // A fill's bounds are exactly the pixels it writes, with no spare pixel as other kinds
            // have. That exactness is what allows them to prove that something is covered.
            if (op.kind == OpKind::Fill && op.blend == SDL_BLENDMODE_NONE && Intersects(op.bounds, area))
                covers.push_back(i);
        }
        // Nothing at or after the last cover can be hidden, so the loop stops there. Later covers
        // are tried first. A cover that is itself hidden still counts, since whatever hides it
        // covers the same pixels within the area.
        for (size_t i = 0; !covers.empty() && i < covers.back(); ++i) {
            if (!Intersects(cur.ops[i].bounds, area)) continue;
            const SDL_Rect visible = Intersection(cur.ops[i].bounds, area);
            for (auto j = covers.rbegin(); j != covers.rend() && *j > i; ++j) {
                if (Contains(cur.ops[*j].bounds, visible)) {
                    hidden[i] = 1;
                    break;
                }
            }
        }
    }

    void DrawWhole() {
        ClearAll(cur.clear);
        FindHidden({0, 0, cur.width, cur.height});
        for (size_t i = 0; i < cur.ops.size(); ++i)
            if (!hidden[i]) Execute(cur.ops[i], cur, nullptr);
        current.redrawn = 1;
        presentAll = true;
    }

    // The rectangles where this frame's list differs from the last one's; false when drawing it whole is
    // simpler.
    bool FindChanges() {
        dirty.clear();
        const auto& a = prev.ops;
        const auto& b = cur.ops;
        const int n = int(a.size()), m = int(b.size());
        int head = 0;
        while (head < n && head < m && SameOp(a[size_t(head)], prev, b[size_t(head)], cur)) ++head;
        int tail = 0;
        // The tail may not reach back into the head, or an operation would be matched twice. Going
        // from A B to A B B, the head takes both and leaves no old operation for a tail, so the
        // middle is one added B.
        while (tail < n - head && tail < m - head &&
               SameOp(a[size_t(n - 1 - tail)], prev, b[size_t(m - 1 - tail)], cur)) {
            ++tail;
        }
        const int an = n - head - tail, bm = m - head - tail;
        if (an == 0 && bm == 0) return true;
        // The diff takes longer and stores more with every edit it allows; past this many, drawing
        // the frame whole is taken as the better deal.
        constexpr int MAX_EDITS = 600;
        if (EditsAtLeast(a, head, an, b, head, bm) > MAX_EDITS) return false;  // a new picture: no diff
        const bool found = Diff(
            an, bm,
            [&](int i, int j) { return SameOp(a[size_t(head + i)], prev, b[size_t(head + j)], cur); },
            MAX_EDITS, diffTrace, removed, added);
        if (!found) return false;
        for (int i = 0; i < an; ++i)
            if (removed[size_t(i)]) dirty.push_back(a[size_t(head + i)].bounds);
        for (int j = 0; j < bm; ++j)
            if (added[size_t(j)]) dirty.push_back(b[size_t(head + j)].bounds);
        MergeRects(dirty);
        // A rectangle that touches an operation whose pixels depend on the clip takes all of it.
        for (bool grown = true; grown;) {
            grown = false;
            for (const Op& op : b) {
                if (op.exact) continue;
                for (SDL_Rect& r : dirty) {
                    if (Intersects(op.bounds, r) && !Contains(r, op.bounds)) {
                        r = Union(r, op.bounds);
                        grown = true;
                    }
                }
            }
            if (grown) MergeRects(dirty);
        }
        return true;
    }

    // Brings the target to this frame's list: whole, or only where it changed.
    void Resolve() {
        presentAll = false;
        current.redrawn = 0;
        // A resized window or another background colour affects pixels that no operation covers,
        // which comparing the lists would not show.
        const bool sameTarget = prev.width == cur.width && prev.height == cur.height &&
                                SameColor(prev.clear, cur.clear);
        if (redrawAll || !sameTarget) {
            DrawWhole();
            redrawAll = false;
            return;
        }
        if (!FindChanges()) {
            DrawWhole();
            return;
        }
        if (dirty.empty()) return;
        if (!persistent) {  // the back buffer is lost after each present: all or nothing
            DrawWhole();
            return;
        }
        int64_t area = 0;
        for (const SDL_Rect& r : dirty) area += Area(r);
        const int64_t whole = int64_t(cur.width) * cur.height;
        // Above 70 percent of the target, one full pass is preferred to several clipped ones. For
        // a 1000x1000 target the switch comes when more than 700,000 pixels are dirty.
        if (whole <= 0 || area * 10 > whole * 7) {
            DrawWhole();
            return;
        }
        const SDL_Rect all{0, 0, cur.width, cur.height};
        for (SDL_Rect& r : dirty) {
            r = Intersection(r, all);
            if (r.w <= 0 || r.h <= 0) continue;
            // Each rectangle is built up from nothing: a fill without blending puts the background
            // back, then the operations touching it run in their order, clipped to it. Without
            // that fill, translucent shapes would blend over their own earlier result.
            SetSdlState(all, true, r);
            SDL_SetRenderDrawColor(renderer, cur.clear.r, cur.clear.g, cur.clear.b, cur.clear.a);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(renderer, &r);
            FindHidden(r);
            for (size_t i = 0; i < cur.ops.size(); ++i) {
                if (!hidden[i] && Intersects(cur.ops[i].bounds, r)) Execute(cur.ops[i], cur, &r);
            }
        }
        current.redrawn = float(double(area) / double(whole));
    }

    // Carries this frame's list out now (something reads the target or changes a texture it draws);
    // what the frame draws after this runs at once.
    void Flush() {
        Resolve();
        flushed = true;
        presentAll = true;
    }
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : SdlRenderer(renderer, nullptr) {}

// With an owned surface, the destructor destroys both the SDL renderer and the surface. Without
// one the SDL renderer stays the caller's, and it must outlive this object, whose destructor still
// frees textures made with it.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface) : s_(std::make_unique<State>()) {
    s_->renderer = renderer;
    s_->ownedSurface = ownedSurface;
    s_->text = &TextCache::Shared();
    s_->seenReleased = Texture::ReleasedCount();
    if (renderer) SDL_GetRendererOutputSize(renderer, &s_->width, &s_->height);
    // A software renderer's surface (its own, or a window's) keeps its pixels between frames.
    SDL_RendererInfo info{};
    s_->persistent = ownedSurface || (renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
                                      (info.flags & SDL_RENDERER_SOFTWARE) != 0);
    s_->ResetState();
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateSoftware(int width, int height) {
    // Sizes below 1 are raised to 1. Returns null after logging if either the surface or its
    // renderer can't be made, with the surface freed in the second case.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        Log::Error(std::string("[Render] Can't create a software renderer: ") + SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface));
}

SdlRenderer::~SdlRenderer() {
    // Textures go first, while the SDL renderer that made them still exists, then the renderer,
    // and last the surface it draws into.
    for (auto& [id, d] : s_->textures) {
        if (d.texture) SDL_DestroyTexture(d.texture);
    }
    if (s_->target) SDL_DestroyTexture(s_->target);
    s_->ClearMasks();
    if (s_->ownedSurface) {
        SDL_DestroyRenderer(s_->renderer);
        SDL_FreeSurface(s_->ownedSurface);
    }
}

SDL_Renderer* SdlRenderer::Native() const {
    return s_->renderer;
}
SDL_Surface* SdlRenderer::Surface() const {
    return s_->ownedSurface;
}
void SdlRenderer::SetTextCache(TextCache& cache) {
    // Only the address is kept, so the cache has to live as long as it is in use here.
    s_->text = &cache;
}
size_t SdlRenderer::DeviceTextureCount() const {
    size_t n = 0;
    // Entries whose creation failed stay in the map without a texture and are not counted; shape
    // masks are not counted either.
    for (auto& [id, d] : s_->textures) n += d.texture != nullptr;
    return n;
}

void SdlRenderer::SetRedrawOnlyChanges(bool on) {
    s_->retainEnabled = on;
    // While recording is off, the previous list does not follow what the target shows, so the
    // first frame after a switch can't be compared with it.
    s_->redrawAll = true;
}

void SdlRenderer::Invalidate() {
    // Comparing lists reveals only changes made through this renderer. If the target's pixels were
    // lost or drawn over by something else, this is how the next frame is made to restore them
    // all.
    s_->redrawAll = true;
}

void SdlRenderer::BeginFrame(Color clear) {
    State& s = *s_;
    if (s.offscreen) {
        Log::Error("[Render] BeginFrame inside an offscreen pass; ending the pass");
        SDL_SetRenderTarget(s.renderer, nullptr);
        s.offscreen = false;
        s.sdlStateKnown = false;
    }
    // Asked again each frame, so a resized window is noticed: the new size differs from the last
    // list's and Resolve then draws everything.
    SDL_GetRendererOutputSize(s.renderer, &s.width, &s.height);
    s.current = {};
    s.ResetState();
    ++s.frame;
    if (!s.retainEnabled) {
        s.ClearAll(ToSdl(clear));
        return;
    }
    // A frame left without EndFrame was never carried out: the target does not hold its list.
    if (s.inFrame) s.redrawAll = true;
    s.inFrame = true;
    s.flushed = false;
    // Last frame's list becomes the one to compare with, and the older list is emptied for reuse.
    std::swap(s.prev, s.cur);
    s.cur.Reset(ToSdl(clear), s.width, s.height);
}

void SdlRenderer::EndFrame() {
    State& s = *s_;
    const bool retained = s.inFrame;
    if (retained) {
        if (!s.flushed) s.Resolve();
        s.inFrame = false;
    }
    SDL_Window* window = SDL_RenderGetWindow(s.renderer);
    // There are three outcomes: show everything after a full draw, a flush or an unrecorded frame;
    // update only the changed rectangles; or, when the list equals the last one, do neither,
    // leaving the last picture in place.
    if (!retained || s.presentAll) {
        if (window)
            SDL_RenderPresent(s.renderer);
        else
            SDL_RenderFlush(s.renderer);
    } else if (!s.dirty.empty()) {
        SDL_RenderFlush(s.renderer);
        // The software renderer draws into the window's surface: only the changed parts go to the screen.
        if (window) SDL_UpdateWindowSurfaceRects(window, s.dirty.data(), int(s.dirty.size()));
    }
    s.dirty.clear();
    s.SweepTextures();
    s.last = s.current;
}

int SdlRenderer::Width() const {
    return s_->width;
}
int SdlRenderer::Height() const {
    return s_->height;
}
RenderStats SdlRenderer::LastFrameStats() const {
    return s_->last;
}

void SdlRenderer::SetViewport(const PixelRect& viewport) {
    s_->viewport = viewport;
    s_->ApplyViewportAndClip();
}
PixelRect SdlRenderer::Viewport() const {
    return s_->viewport;
}
void SdlRenderer::SetClip(const std::optional<PixelRect>& clip) {
    s_->clip = clip;
    // SetViewport and SetClip both recompute the overlap from the stored pair, so they may be
    // called in either order.
    s_->ApplyViewportAndClip();
}
void SdlRenderer::SetTransform(const ViewTransform& transform) {
    s_->transform = transform;
}
const ViewTransform& SdlRenderer::Transform() const {
    return s_->transform;
}
void SdlRenderer::SetBlendMode(BlendMode mode) {
    s_->blend = mode;
}
BlendMode SdlRenderer::GetBlendMode() const {
    return s_->blend;
}

void SdlRenderer::FillRect(const Rect& rect, Color color) {
    State& s = *s_;
    if (s.Skip(color)) return;
    ++s.current.drawCalls;
    // Whole pixels whose centres lie inside: edges round to the nearest pixel boundary.
    const Rect p = s.transform.Apply(rect);
    // Rounding the two edges, and not position and size, lets neighbours meet without gap or
    // overlap. A rectangle from 1.4 to 3.6 fills pixels 1 to 3, and one starting at 3.6 begins at
    // pixel 4.
    const int x0 = int(std::lround(p.x)), y0 = int(std::lround(p.y));
    const int x1 = int(std::lround(p.x + p.w)), y1 = int(std::lround(p.y + p.h));
    if (x1 <= x0 || y1 <= y0) return;
    s.EmitFill(x0, y0, x1 - x0, y1 - y0, color);
}

void SdlRenderer::FillRoundedRect(const Rect& rect, float radius, Color color) {
    State& s = *s_;
    if (s.Skip(color)) return;
    const Rect p = s.transform.Apply(rect);
    const int x0 = int(std::lround(p.x)), y0 = int(std::lround(p.y));
    const int x1 = int(std::lround(p.x + p.w)), y1 = int(std::lround(p.y + p.h));
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    // The cap of half the side is a multiple of half a pixel, so rounding to quarters can't push
    // the radius past it.
    const float rx = Quarter(std::min(radius * s.transform.PixelsPerUnitX(), w / 2.f));
    const float ry = Quarter(std::min(radius * s.transform.PixelsPerUnitY(), h / 2.f));
    // Corners too small to see, and a negative or NaN radius, end up as a plain rectangle. The
    // draw is counted below this line because FillRect counts its own.
    if (!(rx >= 0.5f && ry >= 0.5f)) return FillRect(rect, color);
    ++s.current.drawCalls;
    if (rx > MASK_MAX_RADIUS || ry > MASK_MAX_RADIUS) {
        s.path.clear();
        Tessellator::RoundedRectPath({float(x0), float(y0), float(w), float(h)}, rx, ry, s.path);
        s.FillPath(color);
        return;
    }
    // Four mirrored corner masks and three bands between them, all on whole pixels, none overlapping.
    const uint64_t key = (2ull << 60) | (uint64_t(rx * 4) << 32) | (uint64_t(ry * 4) << 16);
    const Mask* mask = s.MaskFor(key, [&] { return ShapeMask::RoundedCorner(rx, ry); });
    if (!mask) return;
    // Halving in whole pixels keeps left and right corners apart: a width of 7 allows corners of 3
    // and leaves a band of 1. For a 20x10 box with 4x4 corners the bands are 12x4, 20x2 and 12x4;
    // with the corners' 64 pixels that makes 200, each drawn once. An overlap would show as a
    // darker patch in translucent colours.
    const int cw = std::min(mask->width, w / 2), ch = std::min(mask->height, h / 2);
    const SDL_Rect source{0, 0, cw, ch};
    const float fcw = float(cw), fch = float(ch);
    auto corner = [&](float x, float y, int flip) {
        s.Copy(mask->texture, mask->stamp, mask->width, mask->height, &source, {x, y, fcw, fch}, 0, nullptr,
               SDL_RendererFlip(flip), color);
    };
    corner(float(x0), float(y0), SDL_FLIP_NONE);
    corner(float(x1 - cw), float(y0), SDL_FLIP_HORIZONTAL);
    corner(float(x0), float(y1 - ch), SDL_FLIP_VERTICAL);
    corner(float(x1 - cw), float(y1 - ch), SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL);
    s.EmitFill(x0 + cw, y0, w - 2 * cw, ch, color);
    s.EmitFill(x0, y0 + ch, w, h - 2 * ch, color);
    s.EmitFill(x0 + cw, y1 - ch, w - 2 * cw, ch, color);
}

void SdlRenderer::FillEllipse(Vec2 center, Vec2 radii, Color color) {
    State& s = *s_;
    if (s.Skip(color)) return;
    const Vec2 c = s.transform.Apply(center);
    const float rx = Quarter(std::abs(radii.x) * s.transform.PixelsPerUnitX());
    const float ry = Quarter(std::abs(radii.y) * s.transform.PixelsPerUnitY());
    // Radii under an eighth of a pixel have been rounded to 0 by now and draw nothing.
    if (!(rx > 0 && ry > 0)) return;
    ++s.current.drawCalls;
    if (rx > MASK_MAX_RADIUS || ry > MASK_MAX_RADIUS) {
        s.path.clear();
        Tessellator::EllipsePath(c, {rx, ry}, s.path);
        s.FillPath(color);
        return;
    }
    // The mask depends on the radii and on where the centre falls inside its pixel (in quarters).
    const float cx = Quarter(c.x), cy = Quarter(c.y);
    // With a centre at 20.5 and a radius of 10.25 the left edge is 10.25, so the mask starts at
    // pixel 10 and the centre lies 10.5 inside it. The remainder, 0.25, enters the key as 1.
    // Remainders are below one pixel, so they take the values 0 to 3.
    const float left = std::floor(cx - rx), top = std::floor(cy - ry);
    const float lcx = cx - left, lcy = cy - top;
    const uint64_t key = (1ull << 60) | (uint64_t(rx * 4) << 32) | (uint64_t(ry * 4) << 16) |
                         (uint64_t((lcx - rx) * 4) << 8) | uint64_t((lcy - ry) * 4);
    const Mask* mask = s.MaskFor(key, [&] { return ShapeMask::Ellipse(rx, ry, lcx, lcy); });
    if (!mask) return;
    s.Copy(mask->texture, mask->stamp, mask->width, mask->height, nullptr,
           {left, top, float(mask->width), float(mask->height)}, 0, nullptr, SDL_FLIP_NONE, color);
}

void SdlRenderer::FillGradient(const Rect& rect, Color from, Color to, GradientDirection direction) {
    State& s = *s_;
    // Skipped only if both ends are transparent; with one visible end the fade still shows.
    if (s.clippedOut || (!(from.a > 0) && !(to.a > 0))) return;
    const Rect p = s.transform.Apply(rect);
    if (!(p.w > 0 && p.h > 0)) return;
    ++s.current.drawCalls;
    const float x0 = std::round(p.x), y0 = std::round(p.y);
    const float x1 = std::round(p.x + p.w), y1 = std::round(p.y + p.h);
    const bool vertical = direction == GradientDirection::Vertical;
    // Corners run top left, top right, bottom right, bottom left, after the transform, so `from`
    // is at the top on screen even when the world's y axis points up.
    s.vertices.assign({{{x0, y0}, from, {}},
                       {{x1, y0}, vertical ? from : to, {}},
                       {{x1, y1}, to, {}},
                       {{x0, y1}, vertical ? to : from, {}}});
    s.indices.assign({0, 1, 2, 0, 2, 3});
    s.Geometry(nullptr, 0);
}

void SdlRenderer::DrawLine(Vec2 from, Vec2 to, float width, Color color) {
    State& s = *s_;
    if (s.Skip(color)) return;
    ++s.current.drawCalls;
    const Vec2 a = s.transform.Apply(from), b = s.transform.Apply(to);
    // The width is scaled by the mean of the two axes, as one number has to serve whatever the
    // line's direction: 0.5 units at 10 pixels per unit on both axes gives 5 pixels.
    const float w = width * 0.5f * (s.transform.PixelsPerUnitX() + s.transform.PixelsPerUnitY());
    const Vec2 d = b - a;
    const float len = d.Length();
    // Thin lines use SDL's one-pixel line. The length test also keeps the division below away from
    // zero.
    if (w <= 1.f || len <= 1e-4f) {
        s.EmitLine(a, b, color);
        return;
    }
    const Vec2 n = Vec2{-d.y, d.x} * (w * 0.5f / len);
    s.path.assign({a + n, b + n, b - n, a - n});
    s.FillPath(color);
}

void SdlRenderer::DrawTexture(const Texture& texture, const TextureDraw& draw) {
    State& s = *s_;
    if (s.Skip(draw.tint)) return;
    uint64_t stamp = 0;
    SDL_Texture* device = s.Device(texture, stamp);
    if (!device) return;
    ++s.current.drawCalls;
    const ViewTransform& t = s.transform;
    Rect p = t.Apply(draw.dest);
    if (!(p.w > 0 && p.h > 0)) return;
    SDL_Rect source{0, 0, texture.Width(), texture.Height()};
    // A source without a positive width and height means the whole texture.
    if (draw.source.w > 0 && draw.source.h > 0) {
        source = {int(std::lround(draw.source.x)), int(std::lround(draw.source.y)),
                  int(std::lround(draw.source.w)), int(std::lround(draw.source.h))};
    }
    const int flip = (draw.flipX ? SDL_FLIP_HORIZONTAL : 0) | (draw.flipY ? SDL_FLIP_VERTICAL : 0);
    if (draw.rotation == 0) {
        // Unturned pictures snap to whole pixels so 1:1 art stays sharp.
        const float x0 = std::round(p.x), y0 = std::round(p.y);
        const SDL_FRect dest{x0, y0, std::round(p.x + p.w) - x0, std::round(p.y + p.h) - y0};
        s.Copy(device, stamp, texture.Width(), texture.Height(), &source, dest, 0, nullptr,
               SDL_RendererFlip(flip), draw.tint);
        return;
    }
    const Vec2 pivot =
        t.Apply(Vec2{draw.dest.x + draw.pivot.x * draw.dest.w, draw.dest.y + draw.pivot.y * draw.dest.h});
    // SDL wants the turning point relative to the destination's corner. The pivot is a fraction of
    // the world rectangle, so it goes through the transform first and stays right when an axis is
    // flipped.
    const SDL_FPoint center{pivot.x - p.x, pivot.y - p.y};
    // Mirroring one axis reverses the sense of a turn, and mirroring both cancels out. With y
    // pointing up (only scaleY negative) a rotation of 30 is passed as -30.
    const float sign = (t.scaleX < 0) != (t.scaleY < 0) ? -1.f : 1.f;
    const SDL_FRect dest{p.x, p.y, p.w, p.h};
    s.Copy(device, stamp, texture.Width(), texture.Height(), &source, dest, double(draw.rotation * sign), &center,
           SDL_RendererFlip(flip), draw.tint);
}

void SdlRenderer::DrawMesh(const Texture& texture, std::span<const Vertex> vertices,
                           std::span<const int> indices) {
    State& s = *s_;
    if (s.clippedOut || indices.empty()) return;
    SDL_Texture* device = nullptr;
    uint64_t stamp = 0;
    // An invalid texture means a mesh of plain vertex colours. A valid one that can't be had on
    // the device draws nothing, rather than showing the mesh untextured.
    if (texture.Valid()) {
        device = s.Device(texture, stamp);
        if (!device) return;
    }
    ++s.current.drawCalls;
    s.vertices.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        s.vertices[i] = {s.transform.Apply(vertices[i].position), vertices[i].color, vertices[i].uv};
    }
    s.indices.clear();
    // One or two indices left over at the end do not make a triangle and are ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] < 0 || indices[i + 1] < 0 || indices[i + 2] < 0 ||
            size_t(indices[i]) >= vertices.size() || size_t(indices[i + 1]) >= vertices.size() ||
            size_t(indices[i + 2]) >= vertices.size()) {
            continue;  // a bad triangle is dropped, not read out of bounds
        }
        s.indices.insert(s.indices.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    s.Geometry(device, stamp);
}

void SdlRenderer::DrawText(std::string_view text, Vec2 position, const TextStyle& style) {
    State& s = *s_;
    if (text.empty() || s.clippedOut) return;
    if (!(style.color.a > 0) && !(style.outlineColor.a > 0 && style.outlineWidth > 0) &&
        !(style.shadowColor.a > 0)) {
        return;
    }
    const float ppu = s.transform.PixelsPerUnitY();
    // The difference in the cache's counter around Get tells whether this text had to be rendered
    // anew.
    const uint64_t before = s.text->RasterisedCount();
    auto rendered = s.text->Get(text, style, ppu);
    s.current.textRasterised += int(s.text->RasterisedCount() - before);
    if (!rendered) return;
    ++s.current.drawCalls;
    const Vec2 anchor = s.transform.Apply(position);
    const float w = float(rendered->width), h = float(rendered->height);
    // Alignment moves the box from the anchor: centred text 50 pixels wide at x = 100 starts at
    // 75. The rounding below puts the glyphs on whole pixels, so they are copied one to one and
    // stay sharp.
    float x = anchor.x - (style.hAlign == HAlign::Center ? w / 2 : style.hAlign == HAlign::Right ? w : 0);
    float y = anchor.y - (style.vAlign == VAlign::Middle ? h / 2 : style.vAlign == VAlign::Bottom ? h : 0);
    x = std::round(x);
    y = std::round(y);
    uint64_t glyphStamp = 0, outlineStamp = 0;
    SDL_Texture* glyphs = s.Device(rendered->glyphs, glyphStamp);
    SDL_Texture* outline = rendered->outline.Valid() ? s.Device(rendered->outline, outlineStamp) : nullptr;
    if (!glyphs) return;
    const float o = float(rendered->outlinePixels);
    const int gw = rendered->glyphs.Width(), gh = rendered->glyphs.Height();
    const int ow = rendered->outline.Width(), oh = rendered->outline.Height();
    // Draws one outline and glyph pair, shifted by (dx, dy). The outline picture starts `o` pixels
    // further left and up than the glyphs and goes first, so the glyphs lie on top.
    auto layer = [&](float dx, float dy, const Color& glyphColor, const Color& outlineColor) {
        if (outline && outlineColor.a > 0) {
            s.Copy(outline, outlineStamp, ow, oh, nullptr, {x + dx - o, y + dy - o, float(ow), float(oh)}, 0,
                   nullptr, SDL_FLIP_NONE, outlineColor);
        }
        if (glyphColor.a > 0)
            s.Copy(glyphs, glyphStamp, gw, gh, nullptr, {x + dx, y + dy, w, h}, 0, nullptr, SDL_FLIP_NONE,
                   glyphColor);
    };
    if (style.shadowColor.a > 0) {
        const float dx = std::round(style.shadowOffset.x * s.transform.PixelsPerUnitX());
        const float dy = std::round(style.shadowOffset.y * ppu);
        // The shadow uses one colour for both pictures, giving the silhouette of the outlined
        // text, and is drawn before the text itself.
        layer(dx, dy, style.shadowColor, style.shadowColor);
    }
    layer(0, 0, style.color, style.outlineWidth > 0 ? style.outlineColor : Color::Clear());
}

bool SdlRenderer::ReadPixels(Image& out) {
    State& s = *s_;
    // While a frame is being recorded the target does not yet hold its drawing, so the list is
    // carried out before the pixels are read.
    if (s.Recording()) s.Flush();
    SDL_RenderFlush(s.renderer);
    SDL_RenderSetViewport(s.renderer, nullptr);
    s.sdlStateKnown = false;
    // Reads into a local image, so `out` is left as it was if reading fails.
    Image image(s.width, s.height);
    const int rc =
        SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.Data(), image.Pitch());
    if (rc != 0) {
        Log::Error(std::string("[Render] Can't read pixels back: ") + SDL_GetError());
        return false;
    }
    out = std::move(image);
    return true;
}

bool SdlRenderer::BeginOffscreen(OffscreenTarget& target, Color clear) {
    State& s = *s_;
    if (s.offscreen) {
        Log::Error("[Render] BeginOffscreen while an offscreen pass is open");
        return false;
    }
    if (target.Width() <= 0 || target.Height() <= 0) {
        Log::Error("[Render] Offscreen target of size " + std::to_string(target.Width()) + "x" +
                   std::to_string(target.Height()));
        return false;
    }
    if (!s.target || s.targetWidth != target.Width() || s.targetHeight != target.Height()) {
        if (s.target) SDL_DestroyTexture(s.target);
        s.target = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     target.Width(), target.Height());
        s.targetWidth = s.target ? target.Width() : 0;
        s.targetHeight = s.target ? target.Height() : 0;
        if (!s.target) {
            Log::Error(std::string("[Render] Can't create an offscreen target: ") + SDL_GetError());
            return false;
        }
    }
    // Saves the drawing state before width and height change to the target's. Operations already
    // recorded for the screen stay pending through the pass.
    s.saved = {s.width, s.height, s.viewport, s.clip, s.transform, s.blend};
    if (SDL_SetRenderTarget(s.renderer, s.target) != 0) {
        Log::Error(std::string("[Render] Can't draw offscreen: ") + SDL_GetError());
        return false;
    }
    s.offscreen = true;
    s.sdlStateKnown = false;
    s.width = target.Width();
    s.height = target.Height();
    s.ResetState();
    s.ClearAll(ToSdl(clear));
    return true;
}

bool SdlRenderer::EndOffscreen(OffscreenTarget& target) {
    State& s = *s_;
    if (!s.offscreen) {
        Log::Error("[Render] EndOffscreen without BeginOffscreen");
        return false;
    }
    Image pixels;
    // Must run before the render target is switched back, while width and height are still those
    // of the offscreen target. If it fails, the interrupted drawing is restored all the same and
    // the target keeps its former pixels.
    const bool ok = ReadPixels(pixels);
    SDL_SetRenderTarget(s.renderer, nullptr);
    s.sdlStateKnown = false;
    s.offscreen = false;
    s.width = s.saved.width;
    s.height = s.saved.height;
    s.viewport = s.saved.viewport;
    s.clip = s.saved.clip;
    s.transform = s.saved.transform;
    s.blend = s.saved.blend;
    s.ApplyViewportAndClip();
    if (ok) target.SetPixels(std::move(pixels));
    return ok;
}

}  // namespace engine
