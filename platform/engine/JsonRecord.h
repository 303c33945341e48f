#pragma once
// JSON for plain records. A record lists its fields once:
//
//     struct SongDataModel {
//         int id = 0;
//         std::string name;
//         std::map<std::string, int> plays;
//         template <class V> void Fields(V& v) { v("id", id); v("name", name); v("plays", JsonMap(plays)); }
//     };
//
// ToJson writes the members in field order; FromJson reads them back by name. The rules, as a plain-record
// serializer has them:
// - A missing member keeps the field's current value (its default for a fresh record); unknown members are
//   ignored; a member of the wrong type (or out of the field's range) keeps the current value, never
//   throws.
// - Supported: bool, every integer type, float, double, std::string, enums (written as their integer),
//   std::vector, std::array and std::optional of supported types, and nested records (anything with
//   Fields). An optional is written as its value or null; null reads as empty.
// - A std::map or std::unordered_map field is skipped (not written, not read), unless the record wraps it
//   in JsonMap(field): it is then written as an object; its key must be std::string.
// - Floats are written in their shortest round-trip form (0.1f as 0.1) and read back bit for bit.
//   NaN and infinities are written as null, which reads back as a wrong type (the field keeps its value).
// - A container field (vector, array, map, optional) is read all or nothing: one bad element keeps the
//   whole field as it was; an array member must have exactly the array's length. Elements are read into
//   fresh default values. A nested record is read field by field, in place, by these same rules.
//
// FromJson and FromJsonText answer false, touching nothing, when the input is not a JSON object (or not
// JSON at all); otherwise true, even when some members were skipped.
#include <array>
#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonNumber.h"

namespace engine {

using OrderedJson = nlohmann::ordered_json;

// Wraps a map field so that it is written and read (plain map fields are skipped).
template <class M>
struct JsonMapRef {
    M& map;
};
template <class M>
JsonMapRef<M> JsonMap(M& map) {
    return {map};
}

namespace jsonrecord {

struct Probe {
    template <class T>
    void operator()(std::string_view, T&) {}
    template <class M>
    void operator()(std::string_view, JsonMapRef<M>) {}
};

template <class T>
concept Record = std::is_class_v<T> && requires(T& t, Probe& p) { t.Fields(p); };

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
concept MapLike = requires {
    typename T::key_type;
    typename T::mapped_type;
} && (std::is_same_v<T, std::map<typename T::key_type, typename T::mapped_type, typename T::key_compare,
                                 typename T::allocator_type>> ||
      std::is_same_v<T, std::unordered_map<typename T::key_type, typename T::mapped_type, typename T::hasher,
                                           typename T::key_equal, typename T::allocator_type>>);

template <class T>
inline constexpr bool dependentFalse = false;

template <class T>
OrderedJson Write(const T& value);

template <class M>
OrderedJson WriteMap(const M& map) {
    static_assert(std::is_same_v<typename M::key_type, std::string>, "JsonMap needs std::string keys");
    OrderedJson out = OrderedJson::object();
    for (const auto& [key, item] : map) out[key] = Write(item);
    return out;
}

struct Writer {
    OrderedJson& out;
    template <class T>
    void operator()(std::string_view name, const T& field) {
        if constexpr (!MapLike<T>) out[std::string(name)] = Write(field);
    }
    template <class M>
    void operator()(std::string_view name, JsonMapRef<M> ref) {
        out[std::string(name)] = WriteMap(ref.map);
    }
};

template <class T>
OrderedJson Write(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value;
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        if constexpr (std::is_signed_v<U>) return static_cast<int64_t>(value);
        else return static_cast<uint64_t>(value);
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>) return static_cast<int64_t>(value);
        else return static_cast<uint64_t>(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return FloatToJsonDouble(value);
    } else if constexpr (std::is_same_v<T, double>) {
        return value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        OrderedJson out = OrderedJson::array();
        for (const auto& item : value) out.push_back(Write(static_cast<const typename T::value_type&>(item)));
        return out;
    } else if constexpr (IsOptional<T>::value) {
        if (!value) return nullptr;
        return Write(*value);
    } else if constexpr (Record<T>) {
        OrderedJson out = OrderedJson::object();
        Writer writer{out};
        // Fields is not const (one list serves reading and writing); the writer only reads.
        const_cast<T&>(value).Fields(writer);
        return out;
    } else {
        static_assert(dependentFalse<T>, "type not supported by JsonRecord");
    }
}

template <class J, class T>
bool Read(const J& j, T& out);

template <class J, class M>
bool ReadMap(const J& j, M& map) {
    static_assert(std::is_same_v<typename M::key_type, std::string>, "JsonMap needs std::string keys");
    if (!j.is_object()) return false;
    M temp;
    for (auto it = j.begin(); it != j.end(); ++it) {
        typename M::mapped_type item{};
        if (!Read(it.value(), item)) return false;
        temp.insert_or_assign(it.key(), std::move(item));
    }
    map = std::move(temp);
    return true;
}

template <class J>
struct Reader {
    const J& in;
    template <class T>
    void operator()(std::string_view name, T& field) {
        if constexpr (!MapLike<T>) {
            auto it = in.find(name);
            if (it != in.end()) Read(*it, field);
        }
    }
    template <class M>
    void operator()(std::string_view name, JsonMapRef<M> ref) {
        auto it = in.find(name);
        if (it != in.end()) ReadMap(*it, ref.map);
    }
};

template <class T, class J>
bool ReadInteger(const J& j, T& out) {
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned()) {
        auto v = j.template get<uint64_t>();
        if (!std::in_range<T>(v)) return false;
        out = static_cast<T>(v);
    } else {
        auto v = j.template get<int64_t>();
        if (!std::in_range<T>(v)) return false;
        out = static_cast<T>(v);
    }
    return true;
}

template <class J, class T>
bool Read(const J& j, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.template get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!ReadInteger(j, raw)) return false;
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(j, out);
    } else if constexpr (std::is_same_v<T, float>) {
        if (!j.is_number()) return false;
        auto v = FloatFromJsonDouble(j.template get<double>());
        if (!v) return false;
        out = *v;
        return true;
    } else if constexpr (std::is_same_v<T, double>) {
        if (!j.is_number()) return false;
        out = j.template get<double>();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.template get<std::string>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return false;
        T temp;
        temp.reserve(j.size());
        for (const auto& item : j) {
            typename T::value_type v{};
            if (!Read(item, v)) return false;
            temp.push_back(std::move(v));
        }
        out = std::move(temp);
        return true;
    } else if constexpr (IsArray<T>::value) {
        if (!j.is_array() || j.size() != std::tuple_size_v<T>) return false;
        T temp{};
        for (size_t i = 0; i < temp.size(); ++i) {
            if (!Read(j[i], temp[i])) return false;
        }
        out = std::move(temp);
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        typename T::value_type v{};
        if (!Read(j, v)) return false;
        out = std::move(v);
        return true;
    } else if constexpr (Record<T>) {
        if (!j.is_object()) return false;
        Reader<J> reader{j};
        out.Fields(reader);
        return true;
    } else {
        static_assert(dependentFalse<T>, "type not supported by JsonRecord");
    }
}

}  // namespace jsonrecord

template <jsonrecord::Record T>
OrderedJson ToJson(const T& record) {
    return jsonrecord::Write(record);
}

// Compact text (no spaces); indent >= 0 writes one member per line. Text that is not valid UTF-8 is
// written with U+FFFD in place of the bad bytes.
template <jsonrecord::Record T>
std::string ToJsonText(const T& record, int indent = -1) {
    return ToJson(record).dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
}

template <class J, jsonrecord::Record T>
    requires nlohmann::detail::is_basic_json<J>::value
bool FromJson(const J& json, T& record) {
    if (!json.is_object()) return false;
    return jsonrecord::Read(json, record);
}

template <jsonrecord::Record T>
bool FromJsonText(std::string_view text, T& record) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return false;
    return FromJson(json, record);
}

}  // namespace engine
