#pragma once
// Loosely typed values (parsed JSON values, remote-configuration cells, save-store texts) to typed values
// and collections.
//
// ParseObject<T> takes the value's text form and reads a T from it:
//   T = the JSON type itself   the value unchanged (from a text: a JSON string)
//   bool                       "0" false, "1" true, else "True"/"False" in any case, spaces around allowed
//   integers, float, double    NumberText's strict parse in the current culture (a decimal comma where the
//                              culture has one); out of range fails
//   enums                      the value itself as a 32-bit integer (a number, or an integer text); a
//                              member name does not convert
//   records (with Fields)      engine's JSON record reader over the text
//   std::string                the text itself
// Every failure throws (ParseError, or what the record reader throws); callers catch and use a default.
// A JSON null has no text form and fails for every T but the JSON type.
//
// Text forms of JSON values: strings as they are, booleans "True"/"False", integers in decimal, floats in
// their shortest round-trip form in the current culture, objects and arrays as compact JSON text.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/JsonRecord.h"
#include "platform/engine/NumberText.h"

namespace Vantor {

// A value that does not convert to the asked type.
class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace parseapi {

template <class J>
concept Json = nlohmann::detail::is_basic_json<J>::value;

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};

template <class T>
inline constexpr bool IsText = std::is_same_v<T, std::string>;

// The quoted form of a text for error messages, cut short when long.
std::string Quote(std::string_view text);

}  // namespace parseapi

class ParseApi {
public:
    // --- Type tests ---
    template <class T>
    static constexpr bool IsList() {
        return parseapi::IsVector<std::remove_cvref_t<T>>::value;
    }
    template <class T>
    static constexpr bool IsDictionary() {
        return parseapi::IsMap<std::remove_cvref_t<T>>::value;
    }
    // A class type other than an enum or text (containers included).
    template <class T>
    static constexpr bool IsClass() {
        using U = std::remove_cvref_t<T>;
        return std::is_class_v<U> && !parseapi::IsText<U> && !IsStructure<U>();
    }
    // A plain value struct: trivially copyable, not a number, enum or text.
    template <class T>
    static constexpr bool IsStructure() {
        using U = std::remove_cvref_t<T>;
        return std::is_class_v<U> && std::is_trivially_copyable_v<U> && !parseapi::IsText<U>;
    }

    // --- Text forms ---
    // The text form of a JSON value; none for null.
    template <parseapi::Json J>
    static std::optional<std::string> TextOf(const J& value) {
        switch (value.type()) {
            case nlohmann::json::value_t::null:
            case nlohmann::json::value_t::discarded:
                return std::nullopt;
            case nlohmann::json::value_t::string:
                return value.template get_ref<const typename J::string_t&>();
            case nlohmann::json::value_t::boolean:
                return engine::NumberText::Format(value.template get<bool>());
            case nlohmann::json::value_t::number_integer:
                return engine::NumberText::Format(value.template get<int64_t>());
            case nlohmann::json::value_t::number_unsigned:
                return engine::NumberText::Format(value.template get<uint64_t>());
            case nlohmann::json::value_t::number_float:
                return engine::NumberText::Format(value.template get<double>());
            default:
                return value.dump(-1, ' ', false, J::error_handler_t::replace);
        }
    }

    // --- ParseObject ---
    template <class T>
    static T ParseObject(std::string_view text) {
        if constexpr (parseapi::Json<T>) {
            return T(std::string(text));
        } else if constexpr (std::is_same_v<T, bool>) {
            if (text == "0") return false;
            if (text == "1") return true;
            if (auto b = engine::NumberText::ParseBool(text)) return *b;
            throw ParseError("String " + parseapi::Quote(text) + " was not recognized as a valid Boolean.");
        } else if constexpr (engine::IntegerNumber<T>) {
            if (auto v = engine::NumberText::ParseInteger<T>(text)) return *v;
            throw ParseError(NumberFailure(text));
        } else if constexpr (std::is_same_v<T, float>) {
            if (auto v = engine::NumberText::ParseFloat(text)) return *v;
            throw ParseError(NumberFailure(text));
        } else if constexpr (std::is_same_v<T, double>) {
            if (auto v = engine::NumberText::ParseDouble(text)) return *v;
            throw ParseError(NumberFailure(text));
        } else if constexpr (std::is_enum_v<T>) {
            if (auto v = engine::NumberText::ParseInt(text)) return static_cast<T>(*v);
            throw ParseError(NumberFailure(text));
        } else if constexpr (parseapi::IsText<T>) {
            return std::string(text);
        } else if constexpr (engine::jsonrecord::Record<T>) {
            T record{};
            if (!engine::FromJsonText(text, record))
                throw ParseError("JSON parse error: not a JSON object: " + parseapi::Quote(text));
            return record;
        } else {
            static_assert(sizeof(T) == 0, "ParseObject: no conversion to this type");
        }
    }
    template <class T>
    static T ParseObject(const std::string& text) {
        return ParseObject<T>(std::string_view(text));
    }
    template <class T>
    static T ParseObject(const char* text) {
        if (!text) throw ParseError("Value cannot be null.");
        return ParseObject<T>(std::string_view(text));
    }

    template <class T, parseapi::Json J>
    static T ParseObject(const J& value) {
        if constexpr (std::is_same_v<T, J>) {
            if (value.is_null()) throw ParseError("Value cannot be null.");
            return value;
        } else if constexpr (std::is_enum_v<T>) {
            return static_cast<T>(ToInt32(value));
        } else {
            auto text = TextOf(value);
            if (!text) throw ParseError("Value cannot be null.");
            return ParseObject<T>(std::string_view(*text));
        }
    }

    // --- Maps and lists ---
    // The value under key of a JSON object converted to T; defaultValue when data is none (null or not an
    // object), lacks key or holds null there.
    template <class T, parseapi::Json J>
    static T ParseDict(const J& data, const std::string& key, T defaultValue) {
        if (!data.is_object()) return defaultValue;
        auto it = data.find(key);
        if (it == data.end() || it->is_null()) return defaultValue;
        return ParseObject<T>(*it);
    }
    template <class T, parseapi::Json J>
    static T ParseDict(const J* data, const std::string& key, T defaultValue) {
        if (!data) return defaultValue;
        return ParseDict<T>(*data, key, std::move(defaultValue));
    }
    // The same over a map of texts (std::map, std::unordered_map or anything with find/end of texts).
    template <class T, class M>
    requires(!parseapi::Json<M>) && requires(const M& m, const std::string& k) {
        { m.find(k)->second } -> std::convertible_to<std::string_view>;
    }
    static T ParseDict(const M& data, const std::string& key, T defaultValue) {
        auto it = data.find(key);
        if (it == data.end()) return defaultValue;
        return ParseObject<T>(std::string_view(it->second));
    }

    // The map under key, each key and value converted; empty when data is none or lacks key. Any value
    // other than a JSON object fails.
    template <class K, class V, parseapi::Json J>
    static std::map<K, V> ParseDict(const J& data, const std::string& key) {
        if (!data.is_object()) return {};
        auto it = data.find(key);
        if (it == data.end()) return {};
        if (!it->is_object()) throw ParseError("Value of " + parseapi::Quote(key) + " is not a dictionary");
        return ConvertDict<K, V>(*it);
    }

    // The list under key with each item converted; empty when key is missing. data must be a JSON object;
    // a value other than a list fails.
    template <class T, parseapi::Json J>
    static std::vector<T> ParseList(const J& data, const std::string& key) {
        if (!data.is_object()) throw ParseError("Data is not a dictionary");
        auto it = data.find(key);
        if (it == data.end()) return {};
        if (!it->is_array()) throw ParseError("Value of " + parseapi::Quote(key) + " is not a list");
        return ConvertList<T>(*it);
    }

    // Each item converted, in order; stops at the first that fails.
    template <class T, parseapi::Json J>
    static std::vector<T> ConvertList(const J& data) {
        std::vector<T> out;
        if (data.is_null()) return out;
        if (!data.is_array()) throw ParseError("Data is not a list");
        out.reserve(data.size());
        for (const auto& item : data) out.push_back(ParseObject<T>(item));
        return out;
    }
    template <class T, class Item>
    static std::vector<T> ConvertList(const std::vector<Item>& data) {
        std::vector<T> out;
        out.reserve(data.size());
        for (const auto& item : data) out.push_back(ParseObject<T>(item));
        return out;
    }

    // Each key and value converted; a later pair whose converted key equals an earlier one replaces it. A
    // none (null) dict gives an empty map.
    template <class K, class V, parseapi::Json J>
    static std::map<K, V> ConvertDict(const J& dict) {
        std::map<K, V> out;
        if (dict.is_null()) return out;
        if (!dict.is_object()) throw ParseError("Data is not a dictionary");
        for (auto it = dict.begin(); it != dict.end(); ++it)
            out.insert_or_assign(ParseObject<K>(std::string_view(it.key())), ParseObject<V>(it.value()));
        return out;
    }
    template <class K, class V, class M>
    requires parseapi::IsMap<M>::value static std::map<K, V> ConvertDict(const M& dict) {
        std::map<K, V> out;
        for (const auto& [key, value] : dict)
            out.insert_or_assign(ParseObject<K>(key), ParseObject<V>(value));
        return out;
    }

    // --- Text extraction ---
    // The text after the first firstKey up to the next secondKey (or, with isSecondKeySearchFromBack, the
    // last secondKey in the text), secondKey included with containSecondKey. None when a key is not found;
    // throws ParseError when the last secondKey lies before the start.
    static std::optional<std::string> ExtractString(std::string_view text, std::string_view firstKey,
                                                    std::string_view secondKey, bool containSecondKey,
                                                    bool isSecondKeySearchFromBack);

private:
    static std::string NumberFailure(std::string_view text) {
        return "Input string " + parseapi::Quote(text) + " was not in a correct format.";
    }

    // An enum's value: integers directly (range checked), floats rounded half to even, booleans 0 or 1,
    // integer texts.
    template <parseapi::Json J>
    static int ToInt32(const J& value) {
        if (value.is_number_integer()) {
            if (value.is_number_unsigned()) {
                auto u = value.template get<uint64_t>();
                if (u > static_cast<uint64_t>(std::numeric_limits<int>::max()))
                    throw ParseError("Value was either too large or too small for an Int32.");
                return static_cast<int>(u);
            }
            auto v = value.template get<int64_t>();
            if (!std::in_range<int>(v))
                throw ParseError("Value was either too large or too small for an Int32.");
            return static_cast<int>(v);
        }
        if (value.is_number_float()) {
            double d = std::nearbyint(value.template get<double>());
            if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
                throw ParseError("Value was either too large or too small for an Int32.");
            return static_cast<int>(d);
        }
        if (value.is_boolean()) return value.template get<bool>() ? 1 : 0;
        if (value.is_string()) return ParseObject<int>(value.template get_ref<const typename J::string_t&>());
        if (value.is_null()) throw ParseError("Value cannot be null.");
        throw ParseError("Value of this kind cannot be converted to an Int32.");
    }
};

}  // namespace Vantor
