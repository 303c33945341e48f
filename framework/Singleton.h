#pragma once
// Base of the framework's plain service objects: Instance() creates the one T on first access, stores
// it, then runs its Initialize. Services live as long as the app (tests drop them with ResetWorld).
#include <memory>

#include "platform/engine/Reset.h"

template <class T>
class Singleton {
public:
    virtual ~Singleton() = default;

    static T* Instance() {
        auto& slot = Slot();
        if (!slot) {
            slot = std::make_unique<T>();
            slot->Initialize();
        }
        return slot.get();
    }
    // True once Instance has created the service (reading this creates nothing).
    static bool Exists() { return static_cast<bool>(Slot()); }

    virtual void Initialize() {}

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> instance;
        static bool registered = [] {
            engine::RegisterReset([] { Slot().reset(); });
            return true;
        }();
        (void)registered;
        return instance;
    }
};
