#include "platform/engine/RoutineRunner.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace engine {

RoutineRunner::~RoutineRunner() = default;

RoutineRunner::Id RoutineRunner::Start(Routine routine, std::string tag) {
    if (!routine.Valid()) return 0;
    ++depth_;
    bool running = routine.Advance();
    --depth_;
    if (!running) {
        if (auto e = routine.Error()) Report(e);
        Collect();
        return 0;
    }
    Id id = nextId_++;
    entries_.push_back(Entry{id, std::move(tag), std::move(routine)});
    return id;
}

void RoutineRunner::Stop(Id id) {
    for (auto& e : entries_)
        if (e.id == id) e.stopped = true;
    Collect();
}

void RoutineRunner::StopTag(const std::string& tag) {
    for (auto& e : entries_)
        if (e.tag == tag) e.stopped = true;
    Collect();
}

void RoutineRunner::StopAll() {
    for (auto& e : entries_) e.stopped = true;
    Collect();
}

bool RoutineRunner::IsRunning(Id id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const Entry& e) { return e.id == id && !e.stopped; });
}

size_t RoutineRunner::Count() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; });
}

void RoutineRunner::Tick() {
    // Routines started during this tick are appended and first advanced next tick.
    const size_t n = entries_.size();
    ++depth_;
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        if (entries_[i].stopped) continue;
        // Move the routine out while it runs, so starting routines (which may grow entries_) is safe.
        Routine r = std::move(entries_[i].routine);
        bool running = r.Advance();
        if (!running) {
            if (auto e = r.Error()) Report(e);
            entries_[i].stopped = true;
        }
        // A routine stopped while it ran (by itself or a sibling) is suspended again by now, so
        // dropping it here is safe; otherwise it goes back in its slot.
        if (!entries_[i].stopped) entries_[i].routine = std::move(r);
    }
    --depth_;
    Collect();
}

void RoutineRunner::Collect() {
    if (depth_ > 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.stopped; }),
                   entries_.end());
}

void RoutineRunner::Report(std::exception_ptr e) {
    if (onError_) {
        onError_(e);
        return;
    }
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Log::Error(std::string("Exception in routine: ") + ex.what());
    } catch (...) {
        Log::Error("Exception in routine: unknown");
    }
}

}  // namespace engine
