#pragma once
// A registry of objects by type. Registering none under a type keeps an entry that holds none.
#include <any>
#include <map>
#include <memory>
#include <typeindex>

namespace Vantor {

class ServiceLocator {
public:
    static ServiceLocator& Default();

    // The object registered under T if it is a T, none if it is something else, defaultValue if nothing
    // is registered under T.
    template <class T>
    T* GetService(T* defaultValue = nullptr) const {
        auto it = _Services.find(typeid(T));
        if (it == _Services.end()) return defaultValue;
        if (auto p = std::any_cast<T*>(&it->second)) return *p;
        return nullptr;
    }

    // Stores value under T, replacing an earlier one. A none value removes T's entry when there is one,
    // and is stored as an entry holding none when there is none.
    template <class T>
    void RegisterService(T* value) {
        auto it = _Services.find(typeid(T));
        if (!value && it != _Services.end()) {
            _Services.erase(it);
            return;
        }
        _Services[typeid(T)] = value;
    }

    // Registers an object under a type it is not (for tests of the type check).
    template <class T, class U>
    void RegisterServiceAs(U* value) {
        _Services[typeid(T)] = value;
    }

    template <class T>
    void UnregisterService() {
        _Services.erase(typeid(T));
    }

private:
    std::map<std::type_index, std::any> _Services;
};

}  // namespace Vantor
