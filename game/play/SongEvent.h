#pragma once
// A multicast callback: handlers are added with += and removed with -= (by delegate identity) and run in
// the order they were added. Raising runs a copy of the list, so a handler may add or remove handlers.
// Tests false while no handler is registered, so Helpers' null-safe calls skip it.
#include <algorithm>
#include <vector>

#include "framework/Delegate.h"

namespace Nuvo::Keyrun {

template <class... A>
class SongEvent {
public:
    using Handler = Vantor::Delegate<void(A...)>;

    SongEvent& operator+=(Handler handler) {
        if (handler) handlers_.push_back(std::move(handler));
        return *this;
    }
    // Removes the last registration of that handler.
    SongEvent& operator-=(const Handler& handler) {
        auto it = std::find(handlers_.rbegin(), handlers_.rend(), handler);
        if (it != handlers_.rend()) handlers_.erase(std::next(it).base());
        return *this;
    }
    void Clear() { handlers_.clear(); }
    size_t Count() const { return handlers_.size(); }

    explicit operator bool() const { return !handlers_.empty(); }
    void operator()(A... args) const {
        auto copy = handlers_;
        for (const auto& handler : copy) handler(args...);
    }

private:
    std::vector<Handler> handlers_;
};

}  // namespace Nuvo::Keyrun
