/*
 * Lends glows to held tiles, keyed by the tile's object. A glow sits either in queEffect, idle, or
 * in dicEffect, in use; the touch methods move it between the two. When none is idle a copy of the
 * base effect is made, so the pool grows to the largest number of tiles held at once.
 */
#include "game/play/NoteTouchEffectManagement.h"

#include "game/play/NoteTouchEffect.h"

NoteTouchEffectManagement::NoteTouchEffectManagement(engine::Camera* camera, NoteTouchEffect* baseEffect)
    : noteCamera(camera), baseEffectScript(baseEffect) {
    // The base effect is itself the first glow lent out, as well as the model for copies.
    if (baseEffect) queEffect.push_back(baseEffect);
}

NoteTouchEffect* NoteTouchEffectManagement::EffectOf(const engine::GameObject* tile) const {
    auto it = dicEffect.find(tile);
    return it == dicEffect.end() ? nullptr : it->second;
}

void NoteTouchEffectManagement::OnTouchDown(const engine::GameObject* tile, const Nuvo::Keyrun::TouchCover& touch) {
    if (!tile) return;
    // A tile that already glows keeps its one glow (a second would never be given back).
    NoteTouchEffect* effect = EffectOf(tile);
    if (!effect) {
        if (!queEffect.empty()) {
            effect = queEffect.front();
            queEffect.pop_front();
        } else if (baseEffectScript) {
            effect = &baseEffectScript->Instantiate();
        }
        if (!effect) return;
        dicEffect[tile] = effect;
    }
    engine::Vec2 world = touch.position;
    // Without a camera the raw touch position serves as the world point.
    if (auto* camera = noteCamera.Get()) world = camera->ScreenToWorldPoint(touch.position);
    effect->OnTouchDown(world.x, world.y);
}

void NoteTouchEffectManagement::OnTouchUp(const engine::GameObject* tile) {
    auto it = dicEffect.find(tile);
    if (it == dicEffect.end()) return;
    NoteTouchEffect* effect = it->second;
    dicEffect.erase(it);
    effect->OnTouchUp();
    // Returned at the back and taken from the front, so the glow with the longest rest is reused
    // first and recent ones can finish fading.
    queEffect.push_back(effect);
}

// Releasing comes first because it puts the glows into queEffect, so the move below reaches them
// too.
void NoteTouchEffectManagement::OnGameReset() {
    while (!dicEffect.empty()) OnTouchUp(dicEffect.begin()->first);
    auto* camera = noteCamera.Get();
    if (!camera || !baseEffectScript) return;
    const engine::Vec3 c = camera->GetGameObject().Position();
    const float away = baseEffectScript->GetGameObject().LossyScale().x + 100;
    for (auto* effect : queEffect) effect->GetGameObject().SetPosition({c.x - away, c.y, 0});
}
