#pragma once
// Runs a set of routines: each starts at once (up to its first wait) and is then advanced by Tick.
// Routines may start and stop routines (their own included) while the runner ticks; a stopped routine
// is destroyed only when it is safe to do so.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Routine.h"

namespace engine {

class RoutineRunner {
public:
    using Id = std::uint64_t;  // 0 is never an id
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner();

    // Starts a routine and runs it to its first wait. Returns 0 when it finished right away.
    Id Start(Routine routine, std::string tag = {});
    void Stop(Id id);
    void StopTag(const std::string& tag);
    void StopAll();
    bool IsRunning(Id id) const;
    size_t Count() const;
    bool Empty() const { return entries_.empty(); }

    // Advances every running routine once.
    void Tick();
    // Where exceptions that end a routine go (by default: the engine log).
    void SetErrorHandler(ErrorHandler handler) { onError_ = std::move(handler); }

private:
    struct Entry {
        Id id;
        std::string tag;
        Routine routine;
        bool stopped = false;
    };
    void Report(std::exception_ptr e);
    void Collect();

    std::vector<Entry> entries_;
    Id nextId_ = 1;
    int depth_ = 0;  // > 0 while a routine of this runner is running
    ErrorHandler onError_;
};

}  // namespace engine
