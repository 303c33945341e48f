/*
 * Works out a box's world rectangle on demand from its object's current transform, and keeps the
 * collider registered with Physics2D from construction to destruction, whatever its enabled state.
 */
#include "platform/engine/BoxCollider2D.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Physics2D.h"

namespace engine {

BoxCollider2D::BoxCollider2D(Vec2 size, Vec2 offset)
    : size_(size), offset_(offset), creationOrder_(Physics2D::Register(this)) {}

BoxCollider2D::~BoxCollider2D() {
    Physics2D::Unregister(this);
}

Rect BoxCollider2D::WorldRect() const {
    const GameObject& o = GetGameObject();
    const Vec3 p = o.Position();
    const Vec3 scale = o.LossyScale();
    const float cx = p.x + offset_.x * scale.x;
    const float cy = p.y + offset_.y * scale.y;
    // A negative scale mirrors the offset but must not give a negative width: size 2 at scale -3
    // spans 6.
    const float w = std::abs(size_.x * scale.x);
    const float h = std::abs(size_.y * scale.y);
    return {cx - w / 2, cy - h / 2, w, h};
}

bool BoxCollider2D::Participates() const {
    return IsActiveAndEnabled() && !IsPendingDestroy() && !GetGameObject().IsPendingDestroy();
}

}  // namespace engine
