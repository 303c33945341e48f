/*
 * Keeps a list of live box colliders and answers point and ray queries by testing every one of
 * them against the mask and its world rectangle. Colliders enter and leave through Register and
 * Unregister, and the number handed out on entry later breaks ties between hits. Raycast is the
 * front of RaycastAll's sorted result.
 */
#include "platform/engine/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reset.h"

namespace engine {
namespace {

struct Registry {
    // The pointers are not owned, so a collider must be unregistered before it is freed.
    std::vector<BoxCollider2D*> colliders;  // in creation order
    uint64_t nextOrder = 1;
};

Registry& State() {
    static Registry* r = [] {
        auto* s = new Registry();
        // Colliders still alive are dropped with their objects right after; only the count restarts.
        RegisterReset([] { State().nextOrder = 1; });
        return s;
    }();
    return *r;
}

bool Selected(const BoxCollider2D& c, uint32_t mask) {
    return (Physics2D::LayerBit(c.GetGameObject().Layer()) & mask) != 0 && c.Participates();
}

// Ray against an axis-aligned box (slab test). d is unit length or zero.
bool Intersect(const Rect& r, Vec2 o, Vec2 d, float maxDistance, RaycastHit2D& hit) {
    // tmin..tmax is the stretch of the ray inside the slabs handled so far. For a box spanning x
    // 2..4 and y -1..1, a ray from (0, 0) along (1, 0) gets 2..4 and enters at (2, 0) with normal
    // (-1, 0).
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    Vec2 entryNormal{};
    const float lo[2] = {r.x, r.y};
    const float hi[2] = {r.x + r.w, r.y + r.h};
    const float oo[2] = {o.x, o.y};
    const float dd[2] = {d.x, d.y};
    for (int axis = 0; axis < 2; ++axis) {
        // A ray parallel to this slab cannot be divided by d. A zero direction comes here on both
        // axes, leaving tmin at minus infinity, which counts as starting inside.
        if (dd[axis] == 0) {
            if (oo[axis] < lo[axis] || oo[axis] > hi[axis]) return false;
            continue;
        }
        float t1 = (lo[axis] - oo[axis]) / dd[axis];
        float t2 = (hi[axis] - oo[axis]) / dd[axis];
        if (t1 > t2) std::swap(t1, t2);
        // The strict comparison keeps the x face's normal when the ray enters exactly at a corner.
        if (t1 > tmin) {
            tmin = t1;
            entryNormal = axis == 0 ? Vec2{dd[0] > 0 ? -1.f : 1.f, 0} : Vec2{0, dd[1] > 0 ? -1.f : 1.f};
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // The box lies wholly behind the origin.
    if (tmax < 0) return false;
    if (tmin <= 0) {  // starts inside (or on the edge)
        hit.distance = 0;
        hit.point = o;
        hit.normal = d * -1.f;
        return true;
    }
    if (tmin > maxDistance) return false;
    hit.distance = tmin;
    hit.point = o + d * tmin;
    hit.normal = entryNormal;
    return true;
}

void SortHits(std::vector<RaycastHit2D>& hits) {
    std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        // Equal distances are common, as every box around the origin reports 0, and std::sort
        // alone would leave their order unspecified.
        return a.collider->CreationOrder() > b.collider->CreationOrder();
    });
}

}  // namespace

uint64_t Physics2D::Register(BoxCollider2D* collider) {
    auto& s = State();
    s.colliders.push_back(collider);
    return s.nextOrder++;
}

void Physics2D::Unregister(BoxCollider2D* collider) {
    std::erase(State().colliders, collider);
}

size_t Physics2D::ColliderCount() {
    return State().colliders.size();
}

std::vector<BoxCollider2D*> Physics2D::OverlapPoint(Vec2 point, uint32_t mask) {
    std::vector<BoxCollider2D*> out;
    for (auto* c : State().colliders)
        if (Selected(*c, mask) && c->WorldRect().Contains(point)) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const BoxCollider2D* a, const BoxCollider2D* b) {
        return a->CreationOrder() > b->CreationOrder();
    });
    return out;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
    std::vector<RaycastHit2D> hits;
    const float length = direction.Length();
    // Unit length makes the ray parameter a world distance: (3, 4) becomes (0.6, 0.8). A zero,
    // infinite or NaN length turns the query into a point test.
    const Vec2 d = length > 0 && std::isfinite(length) ? direction * (1.f / length) : Vec2{};
    // A NaN or negative distance becomes 0, which still hits boxes that contain or touch the
    // origin.
    const float maxDistance = std::isnan(distance) ? 0.f : std::max(distance, 0.f);
    for (auto* c : State().colliders) {
        if (!Selected(*c, mask)) continue;
        RaycastHit2D hit;
        if (Intersect(c->WorldRect(), origin, d, maxDistance, hit)) {
            // Must be set before SortHits, which reads the collider's creation order.
            hit.collider = c;
            hits.push_back(hit);
        }
    }
    SortHits(hits);
    return hits;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
    auto hits = RaycastAll(origin, direction, distance, mask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

}  // namespace engine
