#pragma once
// Base of the framework's own popups made of engine objects. A template is an inactive object holding
// the popup component (MakeTemplate); CreatePopup makes an active copy at the origin under the
// subclass's parent, rebuilding the template's content, and the caller then gives the copy its actions
// (InitAction). A button runs its action, when there is one, and then destroys the copy.
#include <functional>
#include <string>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace Vantor {

class BasePopup : public engine::Component {
public:
    using Action = std::function<void()>;
    // Builds a popup's content (children, buttons bound to OnClick...) on its object; runs for the
    // template and again for every copy.
    using Builder = std::function<void(engine::GameObject& object, BasePopup& popup)>;

    // An inactive template object named `name` holding a T (a BasePopup subclass).
    template <class T>
    static T& MakeTemplate(std::string name, Builder builder = {});

    // A copy of this popup's object, placed under GetParentTransform() without keeping its world
    // position, and its popup component. None (with an error line) for a popup not made by MakeTemplate.
    BasePopup* CreatePopup();
    void InitAction(Action acceptAction, Action cancelAction, Action closeAction);

    virtual void OnClickAccept();
    virtual void OnClickCancel();
    void OnClickClose();
    // Deactivates the popup's object and destroys it (at the end of the frame).
    void DestroyPopup();

protected:
    // The object copies are placed under (none: at the top level).
    virtual engine::GameObject* GetParentTransform() = 0;

private:
    using CopyComponent = BasePopup& (*)(engine::GameObject&);

    void RunThenDestroy(const Action& action);

    Action acceptAction_;
    Action cancelAction_;
    Action closeAction_;
    Builder builder_;
    CopyComponent copyComponent_ = nullptr;
};

template <class T>
T& BasePopup::MakeTemplate(std::string name, Builder builder) {
    static_assert(std::is_base_of_v<BasePopup, T>, "popups derive from BasePopup");
    auto& object = engine::GameObject::Create(std::move(name));
    object.SetActive(false);
    T& popup = object.AddComponent<T>();
    BasePopup& base = popup;
    base.copyComponent_ = [](engine::GameObject& o) -> BasePopup& { return o.AddComponent<T>(); };
    base.builder_ = std::move(builder);
    if (base.builder_) base.builder_(object, popup);
    return popup;
}

}  // namespace Vantor
