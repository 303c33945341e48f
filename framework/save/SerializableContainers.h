#pragma once
// Containers in a form the engine's plain-record JSON writer handles (engine::ToJsonText and
// FromJsonText): a list kept under "list", a map kept as the parallel lists "keys" and "values", and
// an array wrapper over "array".
#include <algorithm>
#include <cstddef>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Vantor {

template <class T>
class SerializableList : public std::vector<T> {
public:
    using std::vector<T>::vector;

    template <class V>
    void Fields(V& v) {
        v("list", static_cast<std::vector<T>&>(*this));
    }
};

// Rebuilt pair by pair when read: a repeated key, or lists of different lengths, fail the read
// (std::invalid_argument).
template <class TKey, class TValue>
class SerializableDictionary : public std::map<TKey, TValue> {
public:
    using std::map<TKey, TValue>::map;

    template <class V>
    void Fields(V& v) {
        std::vector<TKey> keys;
        std::vector<TValue> values;
        for (const auto& [key, value] : *this) {
            keys.push_back(key);
            values.push_back(value);
        }
        const auto writtenKeys = keys;
        const auto writtenValues = values;
        v("keys", keys);
        v("values", values);
        if (keys == writtenKeys && values == writtenValues) return;  // written, or read back unchanged
        if (keys.size() != values.size()) throw std::invalid_argument("keys and values differ in length");
        std::map<TKey, TValue> rebuilt;
        for (size_t i = 0; i < keys.size(); ++i)
            if (!rebuilt.emplace(keys[i], values[i]).second)
                throw std::invalid_argument("An item with the same key has already been added.");
        static_cast<std::map<TKey, TValue>&>(*this) = std::move(rebuilt);
    }
};

template <class T>
class SerializableArray {
public:
    SerializableArray() = default;
    explicit SerializableArray(std::vector<T> items) : array(std::move(items)) {}

    size_t Length() const { return array.size(); }
    T& operator[](size_t index) { return array.at(index); }
    const T& operator[](size_t index) const { return array.at(index); }
    void Add(const T& item) { array.push_back(item); }
    void Insert(size_t index, const T& item) { array.insert(array.begin() + std::min(index, array.size()), item); }
    // Removes the first equal item; true when there was one.
    bool Remove(const T& item) {
        auto it = std::find(array.begin(), array.end(), item);
        if (it == array.end()) return false;
        array.erase(it);
        return true;
    }
    template <class Pred>
    const T* Find(Pred pred) const {
        auto it = std::find_if(array.begin(), array.end(), pred);
        return it == array.end() ? nullptr : &*it;
    }
    // The first equal item's index, or -1.
    int IndexOf(const T& item) const {
        auto it = std::find(array.begin(), array.end(), item);
        return it == array.end() ? -1 : static_cast<int>(it - array.begin());
    }
    void Sort() { std::stable_sort(array.begin(), array.end()); }
    template <class Less>
    void Sort(Less less) {
        std::stable_sort(array.begin(), array.end(), less);
    }
    void Reverse() { std::reverse(array.begin(), array.end()); }
    std::vector<T> ToArray() const { return array; }

    template <class V>
    void Fields(V& v) {
        v("array", array);
    }

    std::vector<T> array;
};

}  // namespace Vantor
