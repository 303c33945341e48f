/*
 * Hands work from other threads to the engine's frame update. The queue is shared by the whole
 * process, not owned by a component, so tasks can be added before one starts and remain after it
 * is destroyed.
 */
#include "game/utils/DoOnMainThread.h"

#include <utility>

#include "platform/engine/Ref.h"

namespace {

struct Queue {
    std::mutex lock;
    std::deque<DoOnMainThread::Task> tasks;
};

Queue& Tasks() {
    // Built on first use, and C++ makes that initialization thread-safe, so a worker may be the
    // first caller.
    static Queue queue;
    return queue;
}

engine::Ref<DoOnMainThread>& Current() {
    static engine::Ref<DoOnMainThread> instance;
    return instance;
}

}  // namespace

void DoOnMainThread::QueueOnMainThread(Task task) {
    // Calling an empty function would throw in Update, so it is dropped here.
    if (!task) return;
    auto& queue = Tasks();
    std::lock_guard<std::mutex> hold(queue.lock);
    queue.tasks.push_back(std::move(task));
}

DoOnMainThread* DoOnMainThread::Instance() { return Current().Get(); }

size_t DoOnMainThread::QueuedCount() {
    auto& queue = Tasks();
    std::lock_guard<std::mutex> hold(queue.lock);
    return queue.tasks.size();
}

void DoOnMainThread::Clear() {
    auto& queue = Tasks();
    std::lock_guard<std::mutex> hold(queue.lock);
    queue.tasks.clear();
}

void DoOnMainThread::Start() { Current() = this; }

void DoOnMainThread::Update() {
    auto& queue = Tasks();
    // Fixes this frame's share: with 3 tasks waiting, a task that queues a fourth leaves it for
    // the next frame.
    size_t due = QueuedCount();
    for (; due > 0; --due) {
        Task task;
        {
            std::lock_guard<std::mutex> hold(queue.lock);
            // Clear may have emptied the queue since the count was taken.
            if (queue.tasks.empty()) return;
            task = std::move(queue.tasks.front());
            queue.tasks.pop_front();
        }
        // Runs outside the lock, so the task can itself queue work without deadlocking.
        task();
    }
}

void DoOnMainThread::OnDestroy() {
    // A component that has since been replaced must not clear its successor.
    if (Current().Get() == this) Current() = nullptr;
}
