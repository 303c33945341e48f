/*
 * Converts, compares and prints the values that cross the bridge. The variant's index doubles as
 * the Kind, so the order of its alternatives must match the enum. Numeric getters switch on the
 * kind, and the two integer ones treat floating-point input by Java's narrowing rules. The
 * constructors turn null pointers into None, which lets the printing code dereference an Object's
 * instance without a check.
 */
#include "platform/android/JavaValue.h"

#include <sstream>

#include "platform/android/JavaInstance.h"

namespace android {

JavaValue::JavaValue(const char* v) {
    // Building a std::string from a null pointer is undefined, so null stays None; "" becomes a
    // Text of length zero.
    if (v) value_ = std::string(v);
}

JavaValue::JavaValue(const JavaObject& object) {
    if (object.Instance()) value_ = object.Instance();
}

JavaValue::JavaValue(std::shared_ptr<JavaInstance> instance) {
    if (instance) value_ = std::move(instance);
}

bool JavaValue::IsNumber() const {
    auto k = GetKind();
    return k == Kind::Int || k == Kind::Long || k == Kind::Float || k == Kind::Double;
}

// Numbers are not converted: an Int of 1 gives the fallback, not true.
bool JavaValue::AsBool(bool fallback) const {
    if (auto* b = std::get_if<bool>(&value_)) return *b;
    return fallback;
}

double JavaValue::AsDouble(double fallback) const {
    switch (GetKind()) {
        case Kind::Int:
            return std::get<int32_t>(value_);
        case Kind::Long:
            return static_cast<double>(std::get<int64_t>(value_));
        case Kind::Float:
            return std::get<float>(value_);
        case Kind::Double:
            return std::get<double>(value_);
        default:
            return fallback;
    }
}

int64_t JavaValue::AsLong(int64_t fallback) const {
    switch (GetKind()) {
        case Kind::Int:
            return std::get<int32_t>(value_);
        case Kind::Long:
            return std::get<int64_t>(value_);
        case Kind::Float:
        case Kind::Double: {
            // Java's narrowing: NaN is 0, out-of-range values saturate.
            double d = AsDouble();
            if (d != d) return 0;
            // The bound is 2^63, one more than INT64_MAX, which a double cannot hold exactly.
            // Casting a value at or beyond it would be undefined, so the test must come before the
            // cast.
            if (d >= 9.2233720368547758e18) return INT64_MAX;
            if (d <= -9.2233720368547758e18) return INT64_MIN;
            // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
            return static_cast<int64_t>(d);
        }
        default:
            return fallback;
    }
}

int32_t JavaValue::AsInt(int32_t fallback) const {
    switch (GetKind()) {
        case Kind::Int:
            return std::get<int32_t>(value_);
        case Kind::Long:
            // For example, 4294967301 (2^32 + 5) gives 5, whereas the same number held as a Double
            // saturates to 2147483647 below.
            return static_cast<int32_t>(std::get<int64_t>(value_));  // Java's long-to-int: low bits
        case Kind::Float:
        case Kind::Double: {
            double d = AsDouble();
            if (d != d) return 0;
            if (d >= 2147483647.0) return INT32_MAX;
            if (d <= -2147483648.0) return INT32_MIN;
            return static_cast<int32_t>(d);
        }
        default:
            return fallback;
    }
}

// Precision can be lost on the way: an Int of 16777217 comes back as 16777216.
float JavaValue::AsFloat(float fallback) const {
    return IsNumber() ? static_cast<float>(AsDouble()) : fallback;
}

std::string JavaValue::AsText(std::string fallback) const {
    if (auto* s = std::get_if<std::string>(&value_)) return *s;
    return fallback;
}

JavaObject JavaValue::AsObject() const {
    return JavaObject(Instance());
}

const std::shared_ptr<JavaInstance>& JavaValue::Instance() const {
    // A static empty pointer gives the returned reference something lasting to refer to when the
    // value is not an object.
    static const std::shared_ptr<JavaInstance> none;
    if (auto* p = std::get_if<std::shared_ptr<JavaInstance>>(&value_)) return *p;
    return none;
}

std::string JavaValue::TypeName() const {
    switch (GetKind()) {
        case Kind::None:
            return "null";
        case Kind::Bool:
            return "boolean";
        case Kind::Int:
            return "int";
        case Kind::Long:
            return "long";
        case Kind::Float:
            return "float";
        case Kind::Double:
            return "double";
        case Kind::Text:
            return "String";
        case Kind::Object:
            return Instance()->ClassName();
    }
    return "?";
}

std::string JavaValue::ToString() const {
    std::ostringstream out;
    switch (GetKind()) {
        case Kind::None:
            return "null";
        case Kind::Bool:
            return AsBool() ? "true" : "false";
        case Kind::Int:
            return std::to_string(std::get<int32_t>(value_));
        case Kind::Long:
            return std::to_string(std::get<int64_t>(value_)) + "L";
        case Kind::Float:
            // Streams print six significant digits by default, so 0.1234567 appears as 0.123457; a
            // Float of 1 appears as "1f".
            out << std::get<float>(value_) << "f";
            return out.str();
        case Kind::Double:
            out << std::get<double>(value_);
            return out.str();
        case Kind::Text:
            return "\"" + std::get<std::string>(value_) + "\"";
        case Kind::Object:
            return "<" + Instance()->ClassName() + ">";
    }
    return "?";
}

bool operator==(const JavaValue& a, const JavaValue& b) {
    // The variant compares the index first, so an Int 5 and a Long 5 differ. A NaN is unequal even
    // to itself.
    return a.value_ == b.value_;
}

std::ostream& operator<<(std::ostream& out, const JavaValue& value) {
    return out << value.ToString();
}

// An empty list gives "()", and a None argument shows up as "null", as in "(String, null)".
std::string JavaSignature(const JavaArgs& args) {
    std::string out = "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += args[i].TypeName();
    }
    return out + ")";
}

}  // namespace android
