#pragma once
// A component that draws with the immediate-mode GUI: OnGui runs in every GUI frame while the component
// is active and enabled (see ImGuiLayer). Subclasses that override OnEnable or OnDisable call the base.
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/ImGuiLayer.h"

namespace ui {

class ImGuiComponent : public engine::Component {
public:
    virtual void OnGui() {}

    void OnEnable() override;
    void OnDisable() override;

private:
    ImGuiLayer::Id gui_ = 0;
};

}  // namespace ui
