#pragma once
// Feeds a list's scroll bar to the parallax background: when enabled it first glides the background to
// the bar's place over 0.8 s, then follows the bar every frame until disabled.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Scheduler.h"

namespace Nuvo::Keyrun {

class ParallaxHelper : public engine::Component {
public:
    static constexpr float GLIDE_SECONDS = 0.8f;

    engine::Ref<ui::ProgressBar> scrollBarForObject;
    bool shouldUpdate = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine Glide();
    ui::TaskHandle glide_;
};

}  // namespace Nuvo::Keyrun
