#pragma once
// A callback with an identity, so it can be unregistered: two delegates are the same when they call
// the same method on the same object (or are copies of the same lambda delegate).
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

namespace Vantor {

template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    // A free function or a lambda. Copies of one lambda delegate are the same delegate.
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<R, F&, A...> &&
                                                !std::is_same_v<std::decay_t<F>, Delegate>>>
    Delegate(F f) : fn_(std::move(f)), id_(NextId()) {
        if constexpr (std::is_pointer_v<F> || std::is_function_v<std::remove_pointer_t<F>>) {
            // Free functions compare by address, whatever delegate they were wrapped in.
            id_ = 0;
            target_ = reinterpret_cast<const void*>(f);
        }
    }

    // A method on an object.
    template <class C>
    Delegate(C* target, R (C::*method)(A...)) : target_(target) {
        static_assert(sizeof(method) <= sizeof(method_));
        std::memcpy(method_.data(), &method, sizeof(method));
        fn_ = [target, method](A... a) -> R { return (target->*method)(std::forward<A>(a)...); };
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }
    R operator()(A... a) const { return fn_(std::forward<A>(a)...); }

    friend bool operator==(const Delegate& x, const Delegate& y) {
        if (!x.fn_ || !y.fn_) return !x.fn_ && !y.fn_;
        if (x.id_ != 0 || y.id_ != 0) return x.id_ == y.id_;
        return x.target_ == y.target_ && x.method_ == y.method_;
    }

private:
    static std::uint64_t NextId() {
        static std::atomic<std::uint64_t> next{1};
        return next++;
    }
    std::function<R(A...)> fn_;
    const void* target_ = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method_{};
    std::uint64_t id_ = 0;
};

}  // namespace Vantor
