#pragma once
// A countdown: a number counting down in steps and a ring filling from 0 to 1 over the whole time.
//
//   auto& countdown = CountdownView::Create(popupPanel);
//   countdown.DoCountdown(8, 1, [this] { FinishGame(); });   // reads 8, 7, ... 0; calls after 8 s
//   countdown.StopCountdown();                                  // stops it; the callback is not called
//
// DoCountdown stops a running countdown, shows the view with the full time as its number and an empty
// ring, then runs both together on one timeline: the ring rises linearly over `duration`, and
// ceil(duration / timePerStep) times the number drops by timePerStep after a wait of timePerStep. The
// callback runs once both have ended. A step of 0 or less only fills the ring (a warning is logged).
// Runs on the tween timeline in scaled time. Main thread only.
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sequence.h"

namespace Nuvo::Keyrun {

class CountdownView : public engine::Component {
public:
    engine::Ref<ui::Label> lbCountdown;
    // Radial fill, 0 to 1.
    engine::Ref<ui::Image> spriteCountdown;
    float currentCountdown = 0;
    // The running countdown.
    ui::Sequence tween;

    // A round countdown (ring, track and number) of the given diameter, centred in `parent`.
    static CountdownView& Create(ui::Widget& parent, float diameter = 260);

    void DoCountdown(float duration, float timePerStep, std::function<void()> OnComplete);
    void StopCountdown();
    bool IsCounting() const { return tween.IsActive(); }

    // The number's text for a time left ("8", "7.5").
    static std::string TimeText(float seconds);

protected:
    void OnDestroy() override { StopCountdown(); }
};

}  // namespace Nuvo::Keyrun
