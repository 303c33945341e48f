#pragma once
// An object in the world: name, active flag, parent and children, layer, position and scale, and the
// components it owns. Created with GameObject::Create; destroyed with GameObject::Destroy, which takes
// effect at the end of the frame. Other code keeps Ref<GameObject> handles, never raw pointers.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace engine {

class GameObject : public Object {
public:
    // Creates an active object in the scene being built (or the active scene), under parent if given.
    static GameObject& Create(std::string name, GameObject* parent = nullptr);
    // The first active object with this name (searching roots in creation order, then depth first).
    static GameObject* Find(std::string_view name);
    static void Destroy(GameObject& object);
    static void Destroy(Component& component);
    // Keeps a root object (and its children) when another scene loads singly.
    static void DontDestroyOnLoad(GameObject& object);

    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    GameObject* Parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world position and scale are kept.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    const std::vector<GameObject*>& Children() const { return children_; }
    // A child by name, or a path of names "a/b/c".
    GameObject* FindChild(std::string_view path) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);

    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 Position() const;  // world position
    void SetPosition(Vec3 world);
    Vec3 LossyScale() const;  // world scale

    int SceneHandle() const { return sceneHandle_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Sends a named message with one text argument to every component; true if one handled it.
    bool SendMessage(const std::string& method, const std::string& argument);

private:
    friend class World;
    friend class Component;
    explicit GameObject(std::string name);
    Component& Attach(std::unique_ptr<Component> c);
    void SetActiveInHierarchy(bool value);

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    Vec3 localPosition_{};
    Vec3 localScale_{1, 1, 1};
    int sceneHandle_ = 0;
};

// Sends a named message to the first active object with that name; false when none handled it.
bool SendMessage(std::string_view objectName, const std::string& method, const std::string& argument);

// --- templates ---

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return *raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->IsPendingDestroy())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->IsPendingDestroy())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : children_)
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto* child : children_)
        for (auto* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace engine

#include "platform/engine/World.h"

template <class T>
T* engine::GameObject::FindObjectOfType(bool includeInactive) {
    for (auto* o : World::Get().Objects())
        if ((includeInactive || o->ActiveInHierarchy()) && !o->IsPendingDestroy())
            if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> engine::GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (auto* o : World::Get().Objects())
        if ((includeInactive || o->ActiveInHierarchy()) && !o->IsPendingDestroy())
            for (auto* t : o->GetComponents<T>()) out.push_back(t);
    return out;
}
