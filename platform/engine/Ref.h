#pragma once
// A weak handle to an object or component: it answers false once its target has been destroyed.
#include <memory>
#include <type_traits>

#include "platform/engine/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target), token_(target ? target->Token() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : target_(other.Get()), token_(other.Get() ? other.token_ : nullptr) {}

    bool Alive() const { return token_ && token_->alive; }
    explicit operator bool() const { return Alive(); }
    T* Get() const { return Alive() ? target_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() {
        target_ = nullptr;
        token_.reset();
    }

    // Two handles are equal when they name the same target (dead handles compare equal to null).
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.Alive(); }

private:
    template <class U>
    friend class Ref;
    T* target_ = nullptr;
    std::shared_ptr<Object::LifeToken> token_;
};

}  // namespace engine
