/*
 * Paints a two-colour gradient with light discs and builds the animator that changes the colours.
 * The mood table feeds everything: Controller turns each entry into a trigger, a state and a
 * transition, and Create takes its starting colours from the first entry. The animator writes to
 * the widget's own colour and to that of the child "Bottom", and Draw reads both back on each
 * call.
 */
#include "game/play/RunBackground.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/render/Renderer.h"

namespace Nuvo::Keyrun {

using engine::Color;

// Entry 0 must stay the starting mood, because Create reads its colours by index. State and
// trigger names may differ, as "Normal" and "Reset" do.
const std::vector<RunBackground::Mood>& RunBackground::Moods() {
    static const std::vector<Mood> moods = {
        {"Normal", "Reset", Color::FromBytes(238, 246, 255), Color::FromBytes(196, 218, 246)},
        {"FirstStar", "FirstStar", Color::FromBytes(255, 246, 236), Color::FromBytes(246, 212, 204)},
        {"SecondStar", "SecondStar", Color::FromBytes(255, 238, 222), Color::FromBytes(250, 192, 172)},
        {"ThirdStar", "ThirdStar", Color::FromBytes(255, 228, 200), Color::FromBytes(248, 164, 138)},
        {"FirstCrown", "FirstCrown", Color::FromBytes(255, 244, 188), Color::FromBytes(250, 204, 102)},
        {"SecondCrown", "SecondCrown", Color::FromBytes(255, 232, 150), Color::FromBytes(240, 176, 60)},
        {"ThirdCrown", "ThirdCrown", Color::FromBytes(255, 218, 110), Color::FromBytes(214, 140, 30)},
    };
    return moods;
}

engine::ControllerPtr RunBackground::Controller() {
    static const engine::ControllerPtr controller = [] {
        engine::AnimatorController::Builder builder("RunBackground");
        for (const Mood& m : Moods()) builder.Trigger(m.trigger);
        for (const Mood& m : Moods()) {
            // Both keys of a clip hold the same colour, so a state stands still and the visible
            // change comes from the cross-fade between states. The path "" means the animator's
            // own object; "Bottom" must match the child's name in Create.
            auto clip = engine::AnimationClip::Builder("bg_" + m.state)
                            .Wrap(engine::WrapMode::ClampForever)
                            .Tint("", {{0, m.top}, {1, m.top}})
                            .Tint("Bottom", {{0, m.bottom}, {1, m.bottom}})
                            .Build();
            builder.State(m.state, clip, {.loop = false});
        }
        for (const Mood& m : Moods()) builder.AnyTransition(m.state).If(m.trigger).Duration(MOOD_FADE_SECONDS);
        return builder.Build();
    }();
    return controller;
}

void RunBackground::SetMood(engine::Animator& animator, const std::string& trigger) {
    // The loop clears the requested trigger too, so it has to run before SetTrigger.
    for (const Mood& m : Moods()) animator.ResetTrigger(m.trigger);
    animator.SetTrigger(trigger);
}

RunBackground& RunBackground::Create(ui::Widget& parent) {
    auto& object = engine::GameObject::Create("Background", &parent.GetGameObject());
    auto& bg = object.AddComponent<RunBackground>();
    bg.Stretch();
    bg.SetColor(Moods()[0].top);
    auto& stop = engine::GameObject::Create("Bottom", &object);
    auto& bottom = stop.AddComponent<ui::Widget>();
    bottom.SetColor(Moods()[0].bottom);
    bg.bottom_ = &bottom;
    object.AddComponent<engine::Animator>().SetController(Controller());
    return bg;
}

// Without the child the widget's own colour stands in, which makes the gradient flat.
Color RunBackground::BottomColor() const {
    const ui::Widget* b = bottom_.Get();
    return b ? b->GetColor() : GetColor();
}

void RunBackground::Draw(ui::DrawContext& ctx) {
    const Color top = DrawColor(ctx);
    const float alpha = top.a;
    if (alpha <= 0) return;
    Color bottom = BottomColor();
    // The top's alpha fades the whole backdrop: at 0.5 an opaque bottom is drawn at 0.5 and a disc
    // of 0.10 at 0.05.
    bottom.a *= alpha;
    const engine::Rect& r = ctx.rect;
    ctx.renderer.FillGradient(r, top, bottom, engine::GradientDirection::Vertical);
    // Soft light discs: fixed places as fractions of the rect.
    struct Disc {
        float x, y, radius, a;
    };
    static constexpr Disc discs[] = {{0.18f, 0.82f, 0.22f, 0.10f}, {0.86f, 0.64f, 0.30f, 0.07f},
                                     {0.30f, 0.30f, 0.34f, 0.06f}, {0.78f, 0.12f, 0.20f, 0.08f}};
    // Radii scale with the shorter side, so discs stay round: in a 1080 by 1920 rect the first has
    // radius 237.6.
    const float unit = std::min(r.w, r.h);
    for (const Disc& d : discs)
        ctx.renderer.FillCircle({r.x + r.w * d.x, r.y + r.h * d.y}, unit * d.radius, Color(1, 1, 1, d.a * alpha));
}

}  // namespace Nuvo::Keyrun
