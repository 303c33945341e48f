#pragma once
// Runs tasks queued from any thread on the main thread, once a frame, in the order queued; a task queued
// while the frame's tasks run waits for the next frame. The queue's lock is held only while a task is put in or taken out, never while it runs.
//
//   GameObject::Create("MainThread").AddComponent<DoOnMainThread>();
//   DoOnMainThread::QueueOnMainThread([] { ... });   // from a worker thread
#include <deque>
#include <functional>
#include <mutex>

#include "platform/engine/Component.h"

class DoOnMainThread : public engine::Component {
public:
    using Task = std::function<void()>;

    static void QueueOnMainThread(Task task);
    static DoOnMainThread* Instance();
    static size_t QueuedCount();
    // Drops every queued task (tests, world reset).
    static void Clear();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
