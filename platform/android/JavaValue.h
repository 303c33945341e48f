#pragma once
// One value crossing the Java bridge: nothing (void or null), a boolean, a 32-bit int, a 64-bit long,
// a float, a double, a String, or an object (a Java-side instance, a stand-in or a proxy).
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace android {

class JavaInstance;
class JavaObject;

class JavaValue {
public:
    enum class Kind { None, Bool, Int, Long, Float, Double, Text, Object };

    JavaValue() = default;
    JavaValue(bool v) : value_(v) {}
    JavaValue(int v) : value_(static_cast<int32_t>(v)) {}
    JavaValue(long v) : value_(static_cast<int64_t>(v)) {}
    JavaValue(long long v) : value_(static_cast<int64_t>(v)) {}
    JavaValue(float v) : value_(v) {}
    JavaValue(double v) : value_(v) {}
    JavaValue(const char* v);  // a null pointer is the null String
    JavaValue(std::string v) : value_(std::move(v)) {}
    JavaValue(std::string_view v) : value_(std::string(v)) {}
    JavaValue(const JavaObject& object);  // a null object is None
    JavaValue(std::shared_ptr<JavaInstance> instance);
    template <class T, std::enable_if_t<
                           std::is_base_of_v<JavaInstance, T> && !std::is_same_v<T, JavaInstance>, int> = 0>
    JavaValue(std::shared_ptr<T> instance) : JavaValue(std::shared_ptr<JavaInstance>(std::move(instance))) {}

    Kind GetKind() const { return static_cast<Kind>(value_.index()); }
    bool IsNone() const { return GetKind() == Kind::None; }
    bool IsBool() const { return GetKind() == Kind::Bool; }
    bool IsText() const { return GetKind() == Kind::Text; }
    bool IsObject() const { return GetKind() == Kind::Object; }
    bool IsNumber() const;

    // Numbers convert among the numeric kinds; any other kind gives the fallback.
    bool AsBool(bool fallback = false) const;
    int32_t AsInt(int32_t fallback = 0) const;
    int64_t AsLong(int64_t fallback = 0) const;
    float AsFloat(float fallback = 0) const;
    double AsDouble(double fallback = 0) const;
    // The String's text; the fallback for any other kind (None included).
    std::string AsText(std::string fallback = {}) const;
    // The object; a null object for any other kind.
    JavaObject AsObject() const;
    const std::shared_ptr<JavaInstance>& Instance() const;

    // Java type names, for signatures in log lines: "boolean", "int", "String", the object's class.
    std::string TypeName() const;
    // A readable form: null, true, 5, 5L, 1.5f, 1.5, "text" (quoted), <class name>.
    std::string ToString() const;

    // Same kind and value; objects compare by identity.
    friend bool operator==(const JavaValue& a, const JavaValue& b);

private:
    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string,
                 std::shared_ptr<JavaInstance>>
        value_;
};

std::ostream& operator<<(std::ostream& out, const JavaValue& value);

using JavaArgs = std::vector<JavaValue>;
// A Java method implemented in C++: arguments in, one value out.
using JavaMethod = std::function<JavaValue(const JavaArgs&)>;

// "(String, int)" for log lines.
std::string JavaSignature(const JavaArgs& args);

}  // namespace android

#include "platform/android/JavaObject.h"
