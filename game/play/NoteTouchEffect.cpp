/*
 * Builds a glow object and drives it through one animator bool. OnTouchDown moves the glow and
 * sets the bool, OnTouchUp clears it; the animator then fades the alpha, and its clip events
 * switch the renderer. The renderer therefore goes off at the end of the fade-out, not when the
 * finger lifts.
 */
#include "game/play/NoteTouchEffect.h"

#include "game/play/TileArt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/AnimatorController.h"

namespace {

// One controller, built on the first call and shared by the glows. Show plays once and stays at
// 0.85 until the bool drops. A new press during the fade-out goes from Hide straight back to Show;
// otherwise Hide runs to its end and falls to Hidden.
engine::ControllerPtr GlowController() {
    static engine::ControllerPtr controller = [] {
        using engine::AnimationClip;
        auto hidden = AnimationClip::Builder("glow_hidden").Wrap(engine::WrapMode::Once).Alpha("", {{0, 0}}).Build();
        auto show = AnimationClip::Builder("glow_show")
                        .Wrap(engine::WrapMode::Once)
                        .Alpha("", {{0, 0}, {0.12f, 0.85f}})
                        .Event(0, "OnAnimationShowStart")
                        .Build();
        auto hide = AnimationClip::Builder("glow_hide")
                        .Wrap(engine::WrapMode::Once)
                        .Alpha("", {{0, 0.85f}, {0.15f, 0}})
                        .Event(0.15f, "OnAnimationHideComplete")
                        .Build();
        return engine::AnimatorController::Builder("TouchGlow")
            .Bool(NoteTouchEffect::SHOW)
            .State("Hidden", hidden)
            .State("Show", show)
            .State("Hide", hide)
            .Transition("Hidden", "Show").If(NoteTouchEffect::SHOW)
            .Transition("Show", "Hide").IfNot(NoteTouchEffect::SHOW)
            .Transition("Hide", "Show").If(NoteTouchEffect::SHOW)
            .Transition("Hide", "Hidden").ExitTime(1)
            .Build();
    }();
    return controller;
}

}  // namespace

NoteTouchEffect& NoteTouchEffect::Create(engine::GameObject& parent, const std::string& name, int layer) {
    auto& object = engine::GameObject::Create(name, &parent);
    object.SetLayer(layer);
    auto& renderer = object.AddComponent<engine::SpriteRenderer>(Nuvo::Keyrun::TileArt::Glow());
    renderer.SetSize(engine::Vec2{SIZE, SIZE});
    // Alpha 0 and a disabled renderer match the controller's Hidden state, so nothing flashes
    // before the first press.
    renderer.SetColor(engine::Color::FromBytes(200, 240, 255).WithAlpha(0));
    renderer.SetSortingOrder(50);
    renderer.SetBlendMode(engine::BlendMode::Additive);
    renderer.SetEnabled(false);
    auto& animator = object.AddComponent<engine::Animator>();
    animator.SetController(GlowController());
    auto& effect = object.AddComponent<NoteTouchEffect>();
    effect.spriteRenderer = &renderer;
    effect.animator = &animator;
    // With messages off, the clip events reach the effect through the callback below, which
    // matches them by name. The names must stay equal to those in GlowController.
    animator.SetSendEventMessages(false);
    animator.SetEventCallback([&effect](const engine::AnimationEvent& e) {
        if (e.name == "OnAnimationShowStart") effect.OnAnimationShowStart();
        if (e.name == "OnAnimationHideComplete") effect.OnAnimationHideComplete();
    });
    return effect;
}

void NoteTouchEffect::OnTouchDown(float x, float y) {
    // A second touch down while the glow shows only moves it: the bool is already true, so no new
    // fade starts.
    GetGameObject().SetPosition({x, y, 0});
    if (animator) animator->SetBool(SHOW, true);
}

void NoteTouchEffect::OnTouchUp() {
    if (animator) animator->SetBool(SHOW, false);
}

// Builds a fresh glow instead of duplicating state, so the copy starts hidden even if this one is
// lit. The scale is carried over by hand because Create does not take it. This object must have a
// parent.
NoteTouchEffect& NoteTouchEffect::Instantiate() const {
    auto* parent = GetGameObject().Parent();
    auto& copy = Create(*parent, GetGameObject().Name(), GetGameObject().Layer());
    copy.GetGameObject().SetLocalScale(GetGameObject().LocalScale());
    return copy;
}

void NoteTouchEffect::OnAnimationShowStart() {
    if (spriteRenderer) spriteRenderer->SetEnabled(true);
}

void NoteTouchEffect::OnAnimationHideComplete() {
    if (spriteRenderer) spriteRenderer->SetEnabled(false);
}

// Reads the bool and not the renderer, so it turns false at the release while the 0.15 s fade-out
// is still running.
bool NoteTouchEffect::Showing() const {
    return animator && animator->GetBool(SHOW);
}
