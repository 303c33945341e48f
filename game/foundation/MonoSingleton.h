#pragma once
// Base of the game's components of which one instance serves the whole app:
//
//   class AudioManager : public MonoSingleton<AudioManager> { ... };
//   AudioManager::Instance()->Play(...);
//
// The first Instance() finds an active component of the type in the loaded scenes, or creates an object
// named after the type (without namespace, "AudioManager") with the component on it; a created one survives
// scene changes, a found one lives with its scene. When any component of the type is destroyed, the cached
// one is destroyed too and the cache cleared, so the next Instance() finds or creates another.
// A subclass that overrides OnDestroy calls MonoSingleton<T>::OnDestroy() from it. Main thread only.
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reset.h"

template <class T>
class MonoSingleton : public engine::Component {
public:
    // The single component, found or created on first use.
    static T* Instance() {
        auto& s = Statics();
        // A cached component that went without its destruction hook (destroyed before it ever woke) is
        // resolved again instead of being handed out dead.
        if (s.isCreated && s.instance) return s.instance.Get();
        if (!s.instance) {
            if (T* found = engine::GameObject::FindObjectOfType<T>()) s.instance = found;
        }
        if (!s.instance) {
            auto& object = engine::GameObject::Create(TypeShortName());
            engine::GameObject::DontDestroyOnLoad(object);
            s.instance = &object.AddComponent<T>();
        }
        s.isCreated = true;
        return s.instance.Get();
    }

    // True while a live component is cached (reading this finds and creates nothing).
    static bool Exists() { return static_cast<bool>(Statics().instance); }

    // The type's name without namespace: the name of a created singleton's object.
    static std::string TypeShortName() {
        const char* mangled = typeid(T).name();
        int status = 0;
        char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        std::string name = (status == 0 && demangled) ? demangled : mangled;
        std::free(demangled);
        auto colon = name.rfind("::");
        if (colon != std::string::npos) name = name.substr(colon + 2);
        return name;
    }

protected:
    MonoSingleton() = default;

    // Any component of the type being destroyed drops the cached one.
    void OnDestroy() override {
        auto& s = Statics();
        T* cached = s.instance.Get();
        if (cached && static_cast<engine::Component*>(cached) != this && !cached->IsPendingDestroy())
            engine::GameObject::Destroy(*cached);
        s.instance.Reset();
        s.isCreated = false;
    }

private:
    struct State {
        engine::Ref<T> instance;
        bool isCreated = false;
    };
    static State& Statics() {
        static State state;
        static bool registered = [] {
            engine::RegisterReset([] { state = State(); });
            return true;
        }();
        (void)registered;
        return state;
    }
};
