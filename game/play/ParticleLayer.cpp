/*
 * Lets a canvas draw a particle emitter that would otherwise be drawn by the cameras. Create turns
 * the emitter's own drawer off and fits its shape; Draw maps emitter space onto the widget's rect
 * for one call and then puts the canvas transform back.
 */
#include "game/play/ParticleLayer.h"

#include "platform/engine/CustomRenderer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/Renderer.h"

namespace Nuvo::Keyrun {

ParticleLayer& ParticleLayer::Create(ui::Widget& parent, const std::string& name, engine::Vec2 anchor) {
    auto& object = engine::GameObject::Create(name, &parent.GetGameObject());
    auto& layer = object.AddComponent<ParticleLayer>();
    layer.Stretch();
    layer.SetRaycastTarget(false);
    layer.anchor_ = anchor;
    auto& emitter = object.AddComponent<engine::ParticleEmitter>();
    emitter.Settings().space = engine::SimulationSpace::Local;
    layer.emitter_ = &emitter;
    // Drawn by the canvas only.
    if (auto* drawer = emitter.Drawer()) drawer->SetEnabled(false);
    layer.FitShape(layer.LocalRect());
    return layer;
}

void ParticleLayer::FitShape(const engine::Rect& rect) {
    engine::ParticleEmitter* emitter = emitter_.Get();
    // An empty rect, as before a layout, leaves the last shape in place instead of shrinking it to
    // nothing.
    if (!fit_ || !emitter || rect.w <= 0 || rect.h <= 0) return;
    auto& s = emitter->Settings();
    s.boxSize = {rect.w, rect.h};
    s.edgeLength = rect.w;
}

void ParticleLayer::Draw(ui::DrawContext& ctx) {
    engine::ParticleEmitter* emitter = emitter_.Get();
    if (!emitter) return;
    // Checked on each draw, because a drawer enabled again later would show the particles a second
    // time.
    if (auto* drawer = emitter->Drawer(); drawer && drawer->Enabled()) drawer->SetEnabled(false);
    const engine::Rect& r = ctx.rect;
    FitShape(r);
    const engine::Color tint = DrawColor(ctx);
    if (emitter->ParticleCount() == 0 || tint.a <= 0) return;
    // Emitter space (its object's world position as origin) onto the canvas point at the anchor.
    const engine::Vec2 origin{r.x + r.w * anchor_.x, r.y + r.h * anchor_.y};
    const engine::Vec2 e = emitter->GetGameObject().Position().XY();
    const engine::ViewTransform canvas = ctx.renderer.Transform();
    engine::ViewTransform t = canvas;
    t.scaleX = canvas.scaleX * ctx.scale.x;
    t.scaleY = canvas.scaleY * ctx.scale.y;
    // Chosen so that the emitter's position e lands on origin. With canvas scale 2, canvas offset
    // 0, ctx scale 1, origin.x 500 and e.x 100, the offset is 2 * (500 - 100) = 800, and 2 * 100 +
    // 800 = 1000 = 2 * 500.
    t.offsetX = canvas.offsetX + canvas.scaleX * (origin.x - e.x * ctx.scale.x);
    t.offsetY = canvas.offsetY + canvas.scaleY * (origin.y - e.y * ctx.scale.y);
    ctx.renderer.SetTransform(t);
    emitter->Draw(ctx.renderer, tint);
    // What the canvas draws next expects its own transform, so the change must not outlast this
    // call.
    ctx.renderer.SetTransform(canvas);
}

}  // namespace Nuvo::Keyrun
