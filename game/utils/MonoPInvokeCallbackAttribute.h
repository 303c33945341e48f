#pragma once
// A marker for functions that native code calls back: it records the callback's type. Nothing carries
// it in this build.
#include <typeindex>

class MonoPInvokeCallbackAttribute {
public:
    explicit MonoPInvokeCallbackAttribute(std::type_index type) : type_(type) {}
    std::type_index Type() const { return type_; }

private:
    std::type_index type_;
};
