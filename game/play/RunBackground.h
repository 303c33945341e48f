#pragma once
// The play screen's backdrop: a vertical gradient over its rect from the widget's own colour (top) to
// the colour of its "Bottom" child widget, with a few faint light discs. An animator on the same object
// moves both colours through the run's moods by trigger ("Reset", "FirstStar" ... "ThirdCrown"):
// calm and light at the start, warmer with each star, gold with the crowns.
//
//   auto& bg = RunBackground::Create(parentWidget);      // stretched over the parent
//   bg.GetGameObject().GetComponent<engine::Animator>()->SetTrigger("FirstStar");
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun {

class RunBackground : public ui::Widget {
public:
    struct Mood {
        std::string state;    // animator state
        std::string trigger;  // trigger that enters it
        engine::Color top, bottom;
    };
    // Seconds of the cross-fade from one mood to the next.
    static constexpr float MOOD_FADE_SECONDS = 0.6f;

    // The seven moods in run order: "Normal" (trigger "Reset"), then one per star and crown.
    static const std::vector<Mood>& Moods();
    // The animator controller over the moods (shared). A trigger set during a cross-fade waits for
    // its end; one naming the mood it is in stays set until cleared (SetMood clears them).
    static engine::ControllerPtr Controller();
    // Sets the trigger on the animator after clearing the other mood triggers, so the latest wins and
    // none is left waiting.
    static void SetMood(engine::Animator& animator, const std::string& trigger);

    // A stretched backdrop under `parent` with its animator, in the "Normal" mood.
    static RunBackground& Create(ui::Widget& parent);

    ui::Widget* BottomStop() const { return bottom_.Get(); }
    engine::Color TopColor() const { return GetColor(); }
    engine::Color BottomColor() const;

    void Draw(ui::DrawContext& ctx) override;

private:
    engine::Ref<ui::Widget> bottom_;
};

}  // namespace Nuvo::Keyrun
