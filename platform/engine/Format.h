#pragma once
// Composite formatting: Format("{0} of {1:F2}", a, b).
//
// A placeholder is {index[,alignment][:format]}: the index of an argument, an optional width (right-aligned,
// or left-aligned when negative, padded with spaces) and an optional format handed to the argument
// (NumberText formats for numbers, DateText patterns for dates). "{{" and "}}" stand for single braces.
// Arguments: numbers, bool ("True"/"False"), texts, char, DateTime (the culture's general pattern unless a
// pattern is given), enums (their integer), and any type with a `std::string ToString() const`.
//
// A bad placeholder (index out of range, not a number, no closing brace, a lone "}") is left in the text as
// it stands, and an error naming the format text is logged once per format text; formatting never throws.
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/Culture.h"
#include "platform/engine/DateText.h"
#include "platform/engine/NumberText.h"

namespace engine {

// One argument of Format, referring to a value that lives for the call.
class FormatArg {
public:
    template <class T>
    FormatArg(const T& value) : value_(&value), write_(&Write<T>) {}  // NOLINT: implicit on purpose

    std::string Text(std::string_view format, const Culture& culture) const { return write_(value_, format, culture); }

private:
    template <class T>
    static std::string Write(const void* p, std::string_view format, const Culture& c) {
        const T& v = *static_cast<const T*>(p);
        if constexpr (std::is_same_v<T, bool>) {
            return NumberText::Format(v);
        } else if constexpr (std::is_same_v<T, char>) {
            return std::string(1, v);
        } else if constexpr (std::is_enum_v<T>) {
            return NumberText::Format(static_cast<std::underlying_type_t<T>>(v), format, c);
        } else if constexpr (std::is_arithmetic_v<T>) {
            return NumberText::Format(v, format, c);
        } else if constexpr (std::is_same_v<T, DateTime>) {
            return format.empty() ? DateText::Format(v, c) : DateText::Format(v, format, c);
        } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
            return v ? std::string(v) : std::string();
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(v));
        } else if constexpr (requires { { v.ToString() } -> std::convertible_to<std::string>; }) {
            return v.ToString();
        } else {
            static_assert(std::is_void_v<T>, "Format: no text form for this argument type");
        }
    }

    const void* value_;
    std::string (*write_)(const void*, std::string_view, const Culture&);
};

std::string FormatArgs(const Culture& culture, std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string FormatWith(const Culture& culture, std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatArgs(culture, format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatArgs(culture, format, list);
    }
}

// In the current culture.
template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    return FormatWith(Culture::Current(), format, args...);
}

}  // namespace engine
