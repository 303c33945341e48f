/*
 * Sizes the tile's drawable to a row height, keeping its width.
 */
#include "game/play/NoteDie.h"

#include <cmath>

#include "platform/engine/ShapeRenderer.h"
#include "platform/engine/SpriteRenderer.h"

void NoteDie::Setup(float height) {
    // Truncated, not rounded: height 500 gives 104, drawn 4.8 * 104 = 499.2 tall.
    scaleY_ = std::trunc(height / 480.0f * 100.0f);
    if (!sprite) return;
    const float drawn = SPRITE_HEIGHT * scaleY_;
    if (auto* shape = dynamic_cast<engine::ShapeRenderer*>(sprite)) shape->SetSize({shape->Size().x, drawn});
    if (auto* picture = dynamic_cast<engine::SpriteRenderer*>(sprite))
        picture->SetSize(engine::Vec2{picture->Size().x, drawn});
}
