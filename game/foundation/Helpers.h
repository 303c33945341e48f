#pragma once
// Null-safe invocation of callbacks: each calls the callback with the values when it is present and does
// nothing when it is absent (an empty std::function, a null Vantor::Delegate or function pointer).
//
//   Helpers::CallbackWithValue(onProgress, 0.5f);
#include <utility>

class Helpers {
public:
    template <class F>
    static void Callback(const F& action) {
        if (action) action();
    }

    template <class F, class V>
    static void CallbackWithValue(const F& action, V&& value) {
        if (action) action(std::forward<V>(value));
    }
    template <class F, class V, class V1>
    static void CallbackWithValue(const F& action, V&& value, V1&& value1) {
        if (action) action(std::forward<V>(value), std::forward<V1>(value1));
    }
    template <class F, class V, class V1, class V2>
    static void CallbackWithValue(const F& action, V&& value, V1&& value1, V2&& value2) {
        if (action) action(std::forward<V>(value), std::forward<V1>(value1), std::forward<V2>(value2));
    }
    template <class F, class V, class V1, class V2, class V3>
    static void CallbackWithValue(const F& action, V&& value, V1&& value1, V2&& value2, V3&& value3) {
        if (action)
            action(std::forward<V>(value), std::forward<V1>(value1), std::forward<V2>(value2),
                   std::forward<V3>(value3));
    }
};
