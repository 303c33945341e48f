#pragma once
// Form fields: names to texts, kept in the order they were first added. Setting a name that is already
// there replaces its value in place. Server requests send their fields in this order.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantor {

class OrderedFields {
public:
    using Field = std::pair<std::string, std::string>;
    using const_iterator = std::vector<Field>::const_iterator;

    OrderedFields() = default;
    OrderedFields(std::initializer_list<Field> fields) {
        for (const auto& f : fields) Set(f.first, f.second);
    }

    void Set(std::string name, std::string value) {
        auto it = Find(name);
        if (it != items_.end()) {
            it->second = std::move(value);
        } else {
            items_.emplace_back(std::move(name), std::move(value));
        }
    }
    // The value of name, or none.
    const std::string* Get(std::string_view name) const {
        auto it = find(name);
        return it == items_.end() ? nullptr : &it->second;
    }
    std::string GetOr(std::string_view name, std::string fallback = {}) const {
        auto p = Get(name);
        return p ? *p : std::move(fallback);
    }
    bool Has(std::string_view name) const { return Get(name) != nullptr; }
    bool Remove(std::string_view name) {
        auto it = Find(name);
        if (it == items_.end()) return false;
        items_.erase(it);
        return true;
    }

    size_t Size() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    const std::vector<Field>& Items() const { return items_; }

    // Map-like look-up, so the fields read like any map of texts.
    const_iterator find(std::string_view name) const {
        return std::find_if(items_.begin(), items_.end(), [&](const Field& f) { return f.first == name; });
    }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

    friend bool operator==(const OrderedFields&, const OrderedFields&) = default;

private:
    std::vector<Field>::iterator Find(std::string_view name) {
        return std::find_if(items_.begin(), items_.end(), [&](const Field& f) { return f.first == name; });
    }
    std::vector<Field> items_;
};

}  // namespace Vantor
