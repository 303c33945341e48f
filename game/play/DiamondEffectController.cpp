/*
 * Sends hidden gem pictures from their resting place to a target, one tween per picture. Create
 * builds the pictures once and PlayEffect reuses an inactive one, so a picture's active flag is
 * both its visibility and its busy mark. Each tween only runs a progress from 0 to 1; the place is
 * worked out anew at each step, which lets the flight follow a moving target. The end of a flight
 * hides the picture and so frees it for the next one.
 */
#include "game/play/DiamondEffectController.h"

#include <algorithm>
#include <memory>

#include "game/play/HudGlyph.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace Nuvo::Keyrun {

namespace {

bool InCanvas(const engine::GameObject& object) { return object.GetComponentInParent<ui::Canvas>() != nullptr; }

// Where the object's origin is: on its canvas, or in the world.
engine::Vec3 PlaceOf(const engine::GameObject& object, bool canvas) {
    if (!canvas) return object.Position();
    const engine::Vec2 p = ui::Widget::FrameOf(object).origin;
    return {p.x, p.y, object.Position().z};
}

void MoveTo(engine::GameObject& object, engine::Vec3 place, bool canvas) {
    if (!canvas) {
        object.SetPosition(place);
        return;
    }
    // The canvas point is converted into the parent's own frame before placing. An object without
    // a parent takes the canvas point as it is.
    engine::GameObject* parent = object.Parent();
    const engine::Vec2 local =
        parent ? ui::Widget::FrameOf(*parent).FromCanvas(place.XY()) : place.XY();
    ui::Widget::PlaceInParent(object, local);
}

}  // namespace

DiamondEffectController& DiamondEffectController::Create(ui::Widget& parent, engine::GameObject& target,
                                                         engine::Animation* anmTop, int pictures,
                                                         float pictureSize) {
    auto& object = engine::GameObject::Create("DiamondEffect", &parent.GetGameObject());
    auto& effect = object.AddComponent<DiamondEffectController>();
    effect.tagetTranform = &target;
    effect.anmTop = anmTop;
    for (int i = 0; i < pictures; ++i) {
        auto& picture = engine::GameObject::Create("Diamond" + std::to_string(i), &object);
        auto& glyph = picture.AddComponent<HudGlyph>();
        glyph.SetShape(HudGlyph::Shape::Gem);
        glyph.SetStyle(HudGlyph::Gem());
        glyph.SetSizeDelta({pictureSize, pictureSize});
        picture.SetLocalPosition(REST_POSITION);
        picture.SetActive(false);
        effect.listDiamondIMG.push_back(&picture);
    }
    return effect;
}

void DiamondEffectController::PlayEffect(engine::Vec3 /*diamondPos*/) {
    engine::GameObject* picture = nullptr;
    for (auto& ref : listDiamondIMG)
        if (auto* p = ref.Get(); p && !p->ActiveSelf()) {
            picture = p;
            break;
        }
    if (!picture) return;
    picture->SetActive(true);
    if (auto* anm = anmTop.Get()) {
        if (anmTopClip.empty())
            anm->Play();
        else
            anm->Play(anmTopClip);
    }

    engine::GameObject* target = tagetTranform.Get();
    // Canvas units are used only when both ends are on a canvas. If just one is, both are measured
    // in the world, so the Lerp below does not mix two coordinate systems.
    const bool canvas = InCanvas(*picture) && (!target || InCanvas(*target));
    const engine::Vec3 from = PlaceOf(*picture, canvas);
    // Shared by the tween's step function, so the target's last known place outlives this call.
    // Without a target it equals the start, and the picture stays where it is.
    auto last = std::make_shared<engine::Vec3>(target ? PlaceOf(*target, canvas) : from);
    auto progress = std::make_shared<float>(0.f);
    engine::Ref<engine::GameObject> pic(picture);
    engine::Ref<engine::GameObject> aim = tagetTranform;

    // Finished tweens are dropped at each new flight, or the list would grow with every pick.
    flights_.erase(std::remove_if(flights_.begin(), flights_.end(), [](const ui::Tween& t) { return !t.IsActive(); }),
                   flights_.end());
    flights_.push_back(ui::Tween::To([progress] { return *progress; },
                                     [=](float t) {
                                         *progress = t;
                                         // The goal is read again at each step: at t = 0.25 the
                                         // picture is a quarter of the way from its start to
                                         // wherever the target is then.
                                         if (auto* goal = aim.Get()) *last = PlaceOf(*goal, canvas);
                                         if (auto* p = pic.Get()) MoveTo(*p, engine::Lerp(from, *last, t), canvas);
                                     },
                                     1.f, FLIGHT_SECONDS)
                           .SetEase(ui::Ease::InOutQuad)
                           .SetLink(pic)
                           .OnComplete([pic] {
                               if (auto* p = pic.Get()) {
                                   p->SetActive(false);
                                   p->SetLocalPosition(REST_POSITION);
                               }
                           }));
}

int DiamondEffectController::FlightsRunning() const {
    return int(std::count_if(flights_.begin(), flights_.end(), [](const ui::Tween& t) { return t.IsActive(); }));
}

void DiamondEffectController::OnDestroy() {
    // Each tween is killed before its handle is dropped, so no flight goes on after the component.
    for (auto& t : flights_) t.Kill();
    flights_.clear();
    MonoSingleton<DiamondEffectController>::OnDestroy();
}

}  // namespace Nuvo::Keyrun
