#pragma once
// The framework's typed publish-and-subscribe hub. Events are keyed by their record type: a type
// deriving from IEvent is posted without data, one deriving from IEventWithData with its record.
// Delivery is immediate, synchronous, in registration order, over the chain as it stood when the post
// began. An empty callback is refused at registration (with an error line). A callback that throws
// silences no other: every callback of the chain runs, then the first failure reaches the poster (later
// ones are logged).
#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "framework/Delegate.h"

namespace Vantor {

struct IEvent {};
struct IEventWithData {};

class EventCenter {
public:
    template <class T>
    using EventCallbackWithData = Delegate<void(T&)>;
    using EventCallback = Delegate<void()>;

    template <class T>
        requires std::is_base_of_v<IEvent, T>
    static void RegisterEvent(const EventCallback& callback) {
        if (!callback) return RefuseEmpty(typeid(T));
        Chain<EventCallback>(Plain(), typeid(T)).push_back(callback);
    }
    template <class T>
        requires std::is_base_of_v<IEventWithData, T>
    static void RegisterEvent(const EventCallbackWithData<T>& callback) {
        if (!callback) return RefuseEmpty(typeid(T));
        Chain<EventCallbackWithData<T>>(WithData(), typeid(T)).push_back(callback);
    }

    template <class T>
        requires std::is_base_of_v<IEvent, T>
    static void UnregisterEvent(const EventCallback& callback) {
        RemoveLast(Find<EventCallback>(Plain(), typeid(T)), callback);
    }
    template <class T>
        requires std::is_base_of_v<IEventWithData, T>
    static void UnregisterEvent(const EventCallbackWithData<T>& callback) {
        RemoveLast(Find<EventCallbackWithData<T>>(WithData(), typeid(T)), callback);
    }

    template <class T>
        requires std::is_base_of_v<IEvent, T>
    static void PostEvent() {
        auto* chain = Find<EventCallback>(Plain(), typeid(T));
        if (!chain || chain->empty()) return;
        auto snapshot = *chain;
        CallAll(snapshot, typeid(T), [](const EventCallback& cb) { cb(); });
    }
    template <class T>
        requires std::is_base_of_v<IEventWithData, T>
    static void PostEvent(T& postedEvent) {
        auto* chain = Find<EventCallbackWithData<T>>(WithData(), typeid(T));
        if (!chain || chain->empty()) return;
        auto snapshot = *chain;
        CallAll(snapshot, typeid(T), [&postedEvent](const EventCallbackWithData<T>& cb) { cb(postedEvent); });
    }
    template <class T>
        requires std::is_base_of_v<IEventWithData, T>
    static void PostEvent(T&& postedEvent) {
        T record = std::move(postedEvent);
        PostEvent<T>(record);
    }

    // Number of callbacks in T's chain (tests and diagnostics).
    template <class T>
    static size_t SubscriberCount() {
        if constexpr (std::is_base_of_v<IEvent, T>) {
            auto* c = Find<EventCallback>(Plain(), typeid(T));
            return c ? c->size() : 0;
        } else {
            auto* c = Find<EventCallbackWithData<T>>(WithData(), typeid(T));
            return c ? c->size() : 0;
        }
    }

private:
    struct ChainBase {
        virtual ~ChainBase() = default;
    };
    template <class Cb>
    struct ChainOf : ChainBase {
        std::vector<Cb> callbacks;
    };
    using Table = std::map<std::type_index, std::unique_ptr<ChainBase>>;
    static Table& Plain();
    static Table& WithData();
    static void RefuseEmpty(const std::type_info& type);
    static void LogFailure(const std::type_info& type, std::exception_ptr failure);

    // Calls every callback; the first failure is rethrown once all have run.
    template <class Cb, class Call>
    static void CallAll(const std::vector<Cb>& chain, const std::type_info& type, Call call) {
        std::exception_ptr first;
        for (const auto& cb : chain) {
            try {
                call(cb);
            } catch (...) {
                if (first)
                    LogFailure(type, std::current_exception());
                else
                    first = std::current_exception();
            }
        }
        if (first) std::rethrow_exception(first);
    }

    template <class Cb>
    static std::vector<Cb>& Chain(Table& table, std::type_index key) {
        auto& slot = table[key];
        if (!slot) slot = std::make_unique<ChainOf<Cb>>();
        return static_cast<ChainOf<Cb>*>(slot.get())->callbacks;
    }
    template <class Cb>
    static std::vector<Cb>* Find(Table& table, std::type_index key) {
        auto it = table.find(key);
        return it == table.end() ? nullptr : &static_cast<ChainOf<Cb>*>(it->second.get())->callbacks;
    }
    template <class Cb>
    static void RemoveLast(std::vector<Cb>* chain, const Cb& callback) {
        if (!chain) return;
        for (auto it = chain->rbegin(); it != chain->rend(); ++it)
            if (*it == callback) {
                chain->erase(std::next(it).base());
                return;
            }
    }
};

}  // namespace Vantor
