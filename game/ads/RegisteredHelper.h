#pragma once
// The register-once rule the older ad helpers share: the first helper of a type to start becomes the
// instance and is kept across scene loads (when it sits at the top of the scene); a later one removes
// itself. The slot is cleared by the world reset and when the registered helper is destroyed.
//
//   void VideoAdsHelper::Start() { RegisteredHelper<VideoAdsHelper>::Claim(*this); }
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reset.h"

namespace Nuvo::Utils {

template <class T>
class RegisteredHelper {
public:
    // The registered helper; logs noInstanceError and answers null when none has registered.
    static T* Instance(const char* noInstanceError) {
        if (!Slot()) engine::Log::Error(noInstanceError);
        return Slot().Get();
    }

    // Registers the helper, or destroys it when another one holds the slot. Answers whether it registered.
    static bool Claim(T& helper) {
        auto& registered = Slot();
        if (registered && registered.Get() != &helper) {
            engine::GameObject::Destroy(helper);
            return false;
        }
        registered = &helper;
        if (!helper.GetGameObject().Parent()) engine::GameObject::DontDestroyOnLoad(helper.GetGameObject());
        return true;
    }

    // Empties the slot when the helper holds it.
    static void Release(T& helper) {
        if (Slot().Get() == &helper) Slot() = {};
    }

private:
    static engine::Ref<T>& Slot() {
        static engine::Ref<T> instance;
        static bool once = [] {
            engine::RegisterReset([] { instance = {}; });
            return true;
        }();
        (void)once;
        return instance;
    }
};

}  // namespace Nuvo::Utils
