/*
 * Registers a GUI callback on enable and removes it by id on disable.
 */
#include "platform/ui/ImGuiComponent.h"

#include "platform/engine/Ref.h"

namespace ui {

void ImGuiComponent::OnEnable() {
    if (gui_) return;
    // The Ref guards the raw this in the callback.
    engine::Ref<engine::Component> self(this);
    gui_ = ImGuiLayer::AddGui(TypeName() + " on '" + Name() + "'", [this, self] {
        if (self) OnGui();
    });
}

void ImGuiComponent::OnDisable() {
    ImGuiLayer::Remove(gui_);
    gui_ = 0;
}

}  // namespace ui
