#pragma once
// 2D hit tests against BoxCollider2D: points and rays, filtered by a layer mask (bit n = layer n).
//
// Order of results: nearest first along the ray (a point query, or a ray starting inside a box, hits at
// distance 0); among hits at the same distance the collider created later comes first (it was placed
// on top). Only colliders that participate count (enabled, active object, not being destroyed).
// Returned collider pointers are valid this frame; keep a Ref<BoxCollider2D> to hold on to one.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/BoxCollider2D.h"
#include "platform/engine/Math.h"

namespace engine {

struct RaycastHit2D {
    BoxCollider2D* collider = nullptr;
    Vec2 point;          // where the ray enters the box (the origin when it starts inside)
    Vec2 normal;         // the face entered; minus the direction when the ray starts inside
    float distance = 0;  // along the ray, in world units

    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    // The mask bit of a layer; 0 for a layer outside 0..31 (such objects are never hit).
    static constexpr uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

    // Every collider whose box contains the point (edges included), top first.
    static std::vector<BoxCollider2D*> OverlapPoint(Vec2 point, uint32_t mask = ALL_LAYERS);
    // The first hit along the ray within distance. A zero direction tests the origin point alone.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = INFINITE_DISTANCE,
                                uint32_t mask = ALL_LAYERS);
    // Every hit along the ray within distance, nearest first.
    static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction,
                                                float distance = INFINITE_DISTANCE,
                                                uint32_t mask = ALL_LAYERS);

    // Colliders that exist (participating or not).
    static size_t ColliderCount();

private:
    friend class BoxCollider2D;
    static uint64_t Register(BoxCollider2D* collider);
    static void Unregister(BoxCollider2D* collider);
};

}  // namespace engine
