/*
 * Creates Sprite values and keeps the textures they are loaded from in a cache limited by count.
 * Load asks LoadTexture for the picture and passes it to Create, which fills in the whole-picture
 * rectangle and a usable scale. The cache is a list in order of use plus a map into it, and the
 * two must change together.
 */
#include "platform/engine/Sprite.h"

#include <list>
#include <unordered_map>

#include "platform/engine/Reset.h"
#include "platform/engine/Resources.h"

namespace engine {
namespace {

// Pictures by resource name, the most recently used first; a failed load is kept too (an empty
// texture), so it is reported once.
constexpr size_t MAX_CACHED = 128;

struct Cache {
    std::list<std::pair<std::string, Texture>> lru;
    // Iterators into a std::list stay valid while other entries are moved or erased, which is why
    // they can be stored here.
    std::unordered_map<std::string, std::list<std::pair<std::string, Texture>>::iterator> index;
};

Cache& TheCache() {
    static Cache* c = [] {
        auto* cache = new Cache();
        RegisterReset([] { Sprite::ClearCache(); });
        return cache;
    }();
    return *c;
}

Texture LoadTexture(std::string_view name) {
    auto& c = TheCache();
    const std::string key(name);
    if (auto it = c.index.find(key); it != c.index.end()) {
        // Moves the node to the front without copying it, so the stored iterator still holds.
        c.lru.splice(c.lru.begin(), c.lru, it->second);
        return it->second->second;
    }
    Texture texture;
    // Failures are logged where they happen: a missing name by Resources, a bad file by Texture.
    if (auto path = Resources::FindPath(name)) {
        if (auto result = Texture::LoadFile(*path)) texture = result.texture;
    }
    c.lru.emplace_front(key, texture);
    c.index[key] = c.lru.begin();
    while (c.lru.size() > MAX_CACHED) {
        // The map entry goes first, because its key is read from the list entry that is then
        // removed. The texture just added sits at the front and is not dropped.
        c.index.erase(c.lru.back().first);
        c.lru.pop_back();
    }
    return texture;
}

}  // namespace

Sprite Sprite::Create(Texture texture, Rect rect, Vec2 pivot, float pixelsPerUnit, SpriteBorder border) {
    Sprite s;
    s.texture_ = std::move(texture);
    if ((rect.w <= 0 || rect.h <= 0) && s.texture_)
        rect = {0, 0, float(s.texture_.Width()), float(s.texture_.Height())};
    s.rect_ = rect;
    s.pivot_ = pivot;
    // Size() divides by this value, so zero and negative scales fall back to the default.
    s.pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : DEFAULT_PIXELS_PER_UNIT;
    s.border_ = border;
    if (s.texture_) s.name_ = s.texture_.Name();
    return s;
}

Sprite Sprite::Load(std::string_view name, float pixelsPerUnit, Vec2 pivot) {
    Texture texture = LoadTexture(name);
    if (!texture) return {};
    Sprite s = Create(std::move(texture), {}, pivot, pixelsPerUnit);
    // Replaces the texture's own name, which Create has set.
    s.name_ = std::string(name);
    return s;
}

Sprite Sprite::WithBorder(SpriteBorder border) const {
    Sprite s = *this;
    s.border_ = border;
    return s;
}

Sprite Sprite::WithPivot(Vec2 pivot) const {
    Sprite s = *this;
    s.pivot_ = pivot;
    return s;
}

size_t Sprite::CacheSize() {
    return TheCache().lru.size();
}

void Sprite::ClearCache() {
    auto& c = TheCache();
    c.lru.clear();
    c.index.clear();
}

}  // namespace engine
