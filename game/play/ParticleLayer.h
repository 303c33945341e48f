#pragma once
// Draws the particle emitter on its object inside a canvas: the emitter simulates in canvas units,
// its origin at a point of this widget's rect (EmitterAnchor, fractions of the rect), and the cameras
// do not draw it. With FitShapeToRect the emitter's box and edge follow the rect's size, so an effect
// covers the screen at any aspect ratio.
//
//   auto& layer = ParticleLayer::Create(parentWidget, "Snow", {0.5f, 1.f});
//   layer.Emitter().Settings().rateOverTime = 20;
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/anim/ParticleEmitter.h"
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun {

class ParticleLayer : public ui::Widget {
public:
    // A layer stretched over `parent` with an emitter whose origin sits at `anchor` of the rect.
    static ParticleLayer& Create(ui::Widget& parent, const std::string& name, engine::Vec2 anchor = {0.5f, 0.5f});

    engine::ParticleEmitter& Emitter() const { return *emitter_.Get(); }
    engine::Vec2 EmitterAnchor() const { return anchor_; }
    void SetEmitterAnchor(engine::Vec2 anchor) { anchor_ = anchor; }
    bool FitShapeToRect() const { return fit_; }
    void SetFitShapeToRect(bool fit) { fit_ = fit; }

    void Draw(ui::DrawContext& ctx) override;

protected:
    // Fits the shape before the emitter steps, so a prewarm on the first play covers the rect.
    void LateUpdate() override { FitShape(LocalRect()); }

private:
    void FitShape(const engine::Rect& rect);

    engine::Ref<engine::ParticleEmitter> emitter_;
    engine::Vec2 anchor_{0.5f, 0.5f};
    bool fit_ = true;
};

}  // namespace Nuvo::Keyrun
