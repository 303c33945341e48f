/*
 * Collects work under a mutex and runs it in batches on whichever thread calls Drain; a registered
 * reset discards what is still waiting.
 */
#include "platform/engine/MainThread.h"

#include <mutex>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"

namespace engine {
namespace {
struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> items;
};
Queue& TheQueue() {
    static Queue* q = [] {
        auto* nq = new Queue();
        RegisterReset([] {
            std::lock_guard lock(TheQueue().mutex);
            TheQueue().items.clear();
        });
        return nq;
    }();
    return *q;
}
}  // namespace

void MainThread::Post(std::function<void()> work) {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.items.push_back(std::move(work));
}

void MainThread::Drain() {
    std::vector<std::function<void()>> batch;
    {
        auto& q = TheQueue();
        std::lock_guard lock(q.mutex);
        // Taking the whole batch and releasing the lock before running it lets work call Post
        // without deadlock; what it posts lands in the emptied queue.
        batch.swap(q.items);
    }
    for (auto& work : batch) {
        // Caught per item, so one failure doesn't stop the rest of the batch.
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in main-thread work: ") + e.what());
        }
    }
}

size_t MainThread::Pending() {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.items.size();
}

}  // namespace engine
