#pragma once
// A list of subscribers called in the order they were added. Add returns an id for Remove; handlers may
// add or remove handlers (their own included) while the list is being invoked: the call goes to the
// handlers that were subscribed when it started and are still subscribed when their turn comes.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

template <class... Args>
class Delegate {
public:
    using Id = std::uint64_t;  // 0 is never an id
    using Handler = std::function<void(Args...)>;

    Id Add(Handler handler) {
        if (!handler) return 0;
        Id id = nextId_++;
        entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(handler), true}));
        return id;
    }
    bool Remove(Id id) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](auto& e) { return e->id == id; });
        if (it == entries_.end()) return false;
        (*it)->live = false;
        entries_.erase(it);
        return true;
    }
    void Clear() {
        for (auto& e : entries_) e->live = false;
        entries_.clear();
    }
    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

    void Invoke(Args... args) const {
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (e->live) e->handler(args...);
    }

private:
    struct Entry {
        Id id;
        Handler handler;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    Id nextId_ = 1;
};

}  // namespace ui
