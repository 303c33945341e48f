/*
 * Keeps one process-wide list of the live Drawables, which the constructor joins and the
 * destructor leaves. Each object remembers its slot, so leaving needs no search but disturbs the
 * list order; the serial number is what records the order of creation.
 */
#include "platform/engine/Drawable.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Reset.h"

namespace engine {
namespace {

struct Registry {
    std::vector<Drawable*> all;
    uint64_t nextSerial = 1;
};

Registry& Reg() {
    static Registry* r = [] {
        auto* reg = new Registry();
        // The world is cleared before the resets run, so every Drawable has left the list by then.
        RegisterReset([] { Reg().nextSerial = 1; });
        return reg;
    }();
    return *r;
}

}  // namespace

Drawable::Drawable() {
    auto& r = Reg();
    serial_ = r.nextSerial++;
    index_ = r.all.size();
    r.all.push_back(this);
}

Drawable::~Drawable() {
    auto& all = Reg().all;
    if (index_ < all.size() && all[index_] == this) {
        // The last entry fills the gap and learns its new slot: removing a from [a, b, c] leaves
        // [c, b] with c at 0.
        all[index_] = all.back();
        all[index_]->index_ = index_;
        all.pop_back();
    }
}

bool Drawable::IsDrawnBy(uint32_t cullingMask) const {
    if (!IsActiveAndEnabled() || IsPendingDestroy()) return false;
    const GameObject& o = GetGameObject();
    return !o.IsPendingDestroy() && (cullingMask & Physics2D::LayerBit(o.Layer())) != 0;
}

const std::vector<Drawable*>& Drawable::All() {
    return Reg().all;
}

}  // namespace engine
