/*
 * Copies popup templates and runs their button actions. A copy is rebuilt by the stored component
 * function and builder, not cloned from the template's children.
 */
#include "framework/BasePopup.h"

#include "framework/VtDebug.h"

namespace Vantor {

BasePopup* BasePopup::CreatePopup() {
    if (!copyComponent_) {
        VtDebug::LogError("Popup", "Not a popup template: " + GetGameObject().Name());
        return nullptr;
    }
    const engine::GameObject& original = GetGameObject();
    auto& copy = engine::GameObject::Create(original.Name());
    copy.SetLayer(original.Layer());
    copy.SetLocalScale(original.LocalScale());
    copy.SetLocalPosition({0, 0, 0});
    // With false the local scale and the origin set above are kept relative to the new parent.
    copy.SetParent(GetParentTransform(), false);
    BasePopup& popup = copyComponent_(copy);
    // Handing both fields on lets a copy serve as a template too. They are set before the builder
    // runs, so the builder sees a complete popup.
    popup.copyComponent_ = copyComponent_;
    popup.builder_ = builder_;
    if (popup.builder_) popup.builder_(copy, popup);
    return &popup;
}

void BasePopup::InitAction(Action acceptAction, Action cancelAction, Action closeAction) {
    acceptAction_ = std::move(acceptAction);
    cancelAction_ = std::move(cancelAction);
    closeAction_ = std::move(closeAction);
}

void BasePopup::RunThenDestroy(const Action& action) {
    // A copy: the action may destroy this popup or give it new actions.
    Action run = action;
    if (run) run();
    DestroyPopup();
}

void BasePopup::OnClickAccept() {
    RunThenDestroy(acceptAction_);
}
void BasePopup::OnClickCancel() {
    RunThenDestroy(cancelAction_);
}
void BasePopup::OnClickClose() {
    RunThenDestroy(closeAction_);
}

void BasePopup::DestroyPopup() {
    // Destruction waits for the end of the frame; deactivating first takes the popup out of use at
    // once.
    GetGameObject().SetActive(false);
    engine::GameObject::Destroy(GetGameObject());
}

}  // namespace Vantor
