#pragma once
// An axis-aligned box for 2D hit tests (Physics2D). The box is centred on the object's world position
// plus offset x lossy scale, and spans size x |lossy scale|; the object's layer (0..31) selects it in
// layer masks. It counts in queries while it is enabled, its object is active in the hierarchy, and
// neither is being destroyed.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class BoxCollider2D : public Component {
public:
    explicit BoxCollider2D(Vec2 size = {1, 1}, Vec2 offset = {});
    ~BoxCollider2D() override;

    Vec2 Size() const { return size_; }
    void SetSize(Vec2 size) { size_ = size; }
    Vec2 Offset() const { return offset_; }
    void SetOffset(Vec2 offset) { offset_ = offset; }

    // The box in world space (lower-left corner, y up).
    Rect WorldRect() const;
    // Whether queries see it now.
    bool Participates() const;
    // Rises with every collider made; among equally near hits the later one comes first.
    uint64_t CreationOrder() const { return creationOrder_; }

private:
    Vec2 size_;
    Vec2 offset_;
    uint64_t creationOrder_;
};

}  // namespace engine
