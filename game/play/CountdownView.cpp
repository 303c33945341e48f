/*
 * Builds a round countdown display and runs it. One sequence drives both the ring, which fills
 * evenly over the whole duration, and the number, which drops once per step, so pausing or killing
 * that sequence affects both together. DoCountdown replaces any countdown in progress, and at the
 * end the view lets go of its sequence before it calls the caller's function.
 */
#include "game/play/CountdownView.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/render/Image.h"
#include "platform/engine/render/Texture.h"

namespace Nuvo::Keyrun {

namespace {

// A soft-edged ring picture: opaque white between the radii, clear elsewhere.
engine::Texture RingTexture() {
    // Built on the first call and shared by the track and the ring of every view.
    static const engine::Texture texture = [] {
        constexpr int SIZE = 256;
        // The radii are 126 and 96 pixels, a band 30 wide with 2 pixels left clear at the
        // picture's edge.
        constexpr float OUTER = SIZE / 2.f - 2, INNER = OUTER - 30;
        engine::Image image(SIZE, SIZE);
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                const float dx = x + 0.5f - SIZE / 2.f, dy = y + 0.5f - SIZE / 2.f;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Each factor fades over one pixel: at d = 126 the outer one is 0.5 and the inner
                // one 1, giving alpha 127; at 126.5 it is 0.
                const float a = engine::Clamp01(OUTER - d + 0.5f) * engine::Clamp01(d - INNER + 0.5f);
                image.Set(x, y, {255, 255, 255, static_cast<uint8_t>(a * 255)});
            }
        return engine::Texture::FromImage(std::move(image), "hud_ring");
    }();
    return texture;
}

}  // namespace

std::string CountdownView::TimeText(float seconds) { return engine::NumberText::Format(seconds); }

CountdownView& CountdownView::Create(ui::Widget& parent, float diameter) {
    auto& object = engine::GameObject::Create("Countdown", &parent.GetGameObject());
    auto& root = object.AddComponent<ui::Widget>();
    root.SetSizeDelta({diameter, diameter});
    auto& view = object.AddComponent<CountdownView>();

    auto& disc = engine::GameObject::Create("Disc", &object).AddComponent<ui::Image>();
    // At diameter 280 the inset is 28, a disc of radius 112. The ring's inner edge lies at 280 *
    // 96 / 256 = 105, so the two overlap and leave no gap.
    disc.Stretch(diameter * 0.1f, diameter * 0.1f, diameter * 0.1f, diameter * 0.1f);
    disc.SetCornerRadius(diameter);
    disc.SetColor(engine::Color(1, 1, 1, 0.92f));
    disc.SetRaycastTarget(false);

    auto& track = engine::GameObject::Create("Track", &object).AddComponent<ui::Image>();
    track.Stretch();
    track.SetTexture(RingTexture());
    track.SetColor(engine::Color(0.2f, 0.25f, 0.35f, 0.18f));
    track.SetRaycastTarget(false);

    auto& ring = engine::GameObject::Create("Ring", &object).AddComponent<ui::Image>();
    ring.Stretch();
    ring.SetTexture(RingTexture());
    ring.SetType(ui::Image::Type::Filled);
    ring.SetFillMethod(ui::Image::FillMethod::Radial360);
    ring.SetFillOrigin(0);
    ring.SetFillAmount(0);
    ring.SetColor(engine::Color::FromBytes(255, 176, 46));
    ring.SetRaycastTarget(false);
    view.spriteCountdown = &ring;

    auto& label = engine::GameObject::Create("Number", &object).AddComponent<ui::Label>();
    label.Stretch();
    label.SetFontSize(diameter * 0.42f);
    label.SetBold(true);
    label.SetColor(engine::Color::FromBytes(54, 64, 92));
    view.lbCountdown = &label;
    return view;
}

void CountdownView::DoCountdown(float duration, float timePerStep, std::function<void()> OnComplete) {
    // Two live sequences would both subtract from currentCountdown and the number would fall too
    // fast.
    StopCountdown();
    currentCountdown = duration;
    GetGameObject().SetActive(true);
    if (auto* label = lbCountdown.Get()) label->SetText(TimeText(currentCountdown));
    if (auto* ring = spriteCountdown.Get()) ring->SetFillAmount(0);

    // Stays 0 for a step of 0 or less, which avoids the division; the ring still fills and
    // OnComplete still comes.
    int steps = 0;
    if (timePerStep > 0)
        steps = static_cast<int>(std::ceil(duration / timePerStep));
    else
        engine::Log::Warning("Countdown step must be above 0; the number stays.");

    engine::Ref<ui::Image> ring = spriteCountdown;
    engine::Ref<engine::GameObject> self(&GetGameObject());
    // Getter and setter hold a Ref, so a ring destroyed midway reads as 0 and is no longer
    // written.
    auto fill = ui::Tween::To([ring] { return ring ? ring->FillAmount() : 0.f; },
                              [ring](float v) {
                                  if (auto* r = ring.Get()) r->SetFillAmount(v);
                              },
                              1.f, std::max(0.f, duration))
                    .SetEase(ui::Ease::Linear);
    tween = ui::Sequence::Create();
    tween.Insert(0, fill);
    // Starts at 1 because the full time is already on the label: 8 seconds in steps of 1 make 8
    // callbacks, at 1 to 8 seconds, taking the number from 8 to 0.
    for (int i = 1; i <= steps; ++i) {
        tween.InsertCallback(float(i) * timePerStep, [this, timePerStep] {
            currentCountdown -= timePerStep;
            if (auto* label = lbCountdown.Get()) label->SetText(TimeText(currentCountdown));
        });
    }
    // The callbacks use a plain this, so the sequence is linked to the view's object.
    tween.SetLink(self).OnComplete([this, done = std::move(OnComplete)] {
        // Copied to a local first, since replacing tween may release the function object that
        // holds done.
        const std::function<void()> callback = done;
        // Emptied before the call, so a StopCountdown inside the callback finds nothing to kill,
        // and a countdown started there is not wiped afterwards.
        tween = ui::Sequence();
        if (callback) callback();
    });
}

void CountdownView::StopCountdown() {
    // Harmless when nothing runs. The number and the ring stay as they were until the next
    // DoCountdown sets them.
    if (tween.IsActive()) tween.Kill();
    tween = ui::Sequence();
}

}  // namespace Nuvo::Keyrun
