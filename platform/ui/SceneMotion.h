#pragma once
// How a scene appears and goes: a component on the scene's root object, played by the navigator, which
// waits the motion's time before it goes on (the layer stays busy meanwhile). Times are in seconds of
// unscaled time.
//   Reset                          before each open: stop what plays, back to the resting look
//   PlayShow / TimeToShow          the scene opens
//   PlayHide / TimeToHide          the scene closes
//   PlayHideBack / TimeToHideBack  another scene opens over it (it goes to the back)
//   PlayShowBack / TimeToShowBack  the scene over it closed (it comes back to the top)
// The base plays nothing and takes no time.
#include "platform/engine/Component.h"

namespace ui {

class SceneMotion : public engine::Component {
public:
    virtual void Reset() {}
    virtual float TimeToShow() const { return 0; }
    virtual float TimeToHide() const { return 0; }
    virtual void PlayShow() {}
    virtual void PlayHide() {}

    virtual float TimeToShowBack() const { return 0; }
    virtual float TimeToHideBack() const { return 0; }
    virtual void PlayShowBack() {}
    virtual void PlayHideBack() {}
};

}  // namespace ui
