/*
 * Joins per-type handler lists to a queue of shared messages. Ordinary announcements pass through
 * SendMessage into normalMSGs and wait for the ProcessMessage coroutine; high-priority ones go
 * from SendMessage straight to DispatchMessage on the caller's stack. Both routes end in
 * DispatchMessage, so the liveness check covers either. Queued messages wait until Initialize has
 * started the drain, while immediate dispatch works without it.
 */
#include "game/foundation/MessageBus.h"

#include <exception>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Nuvo::Utils::MessageBus {

namespace {
constexpr size_t INITIAL_TYPES = 50;
constexpr size_t INITIAL_HANDLERS = 20;
constexpr const char* DRAIN_TAG = "MessageBus.ProcessMessage";
}  // namespace

// An unwatched entry only needs a non-empty handler. A watched one also needs its life token to
// exist and be marked alive. An entry that fails stays in the list and is passed over on each
// dispatch until it is unsubscribed.
bool MessageBus::Listener::Callable() const {
    if (!handler) return false;
    if (!watched) return true;
    auto token = life.lock();
    return token && token->alive;
}

MessageBus::MessageBus() {
    listeners.reserve(INITIAL_TYPES);
}

void MessageBus::Initialize() {
    if (drain_.IsRunning()) return;
    // A scheduler added by an earlier call is reused, so restarting a stopped drain adds no second
    // component.
    if (!timer) timer = &GetGameObject().AddComponent<ui::SchedulerComponent>();
    drain_ = timer->Instance().RunTask(ProcessMessage(), ui::Segment::Update, DRAIN_TAG);
}

void MessageBus::Add(MessageBusType type, Listener listener) {
    auto& list = listeners[type];
    if (list.capacity() == 0) list.reserve(INITIAL_HANDLERS);
    list.push_back(std::move(listener));
}

void MessageBus::Subscribe(MessageBusType type, Handler handler) {
    Add(type, Listener{std::move(handler), {}, false});
}

void MessageBus::Unsubscribe(MessageBusType type, const Handler& handler) {
    auto it = listeners.find(type);
    if (it == listeners.end()) return;
    auto& list = it->second;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].handler == handler) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

size_t MessageBus::ListenerCount(MessageBusType type) const {
    auto it = listeners.find(type);
    return it == listeners.end() ? 0 : it->second.size();
}

void MessageBus::Annouce(std::shared_ptr<Message> message) {
    Instance()->SendMessage(std::move(message), false);
}

void MessageBus::AnnouceHighPriorityMessage(std::shared_ptr<Message> message) {
    Instance()->SendMessage(std::move(message), true);
}

void MessageBus::SendMessage(std::shared_ptr<Message> message, bool immidiately) {
    if (!message) return;
    if (immidiately) {
        // Runs ahead of anything already queued and outside the drain's try block, so a handler's
        // exception reaches the announcer.
        DispatchMessage(*message);
        return;
    }
    normalMSGs.push_back(std::move(message));
}

void MessageBus::DispatchMessage(const Message& message) {
    auto it = listeners.find(message.messageType);
    if (it == listeners.end()) return;
    // The map's node stays put while handlers change the list; the list itself may grow or shrink.
    auto& list = it->second;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].Callable()) continue;
        // Copied because the running handler may subscribe or unsubscribe, which can reallocate
        // the vector or shift its entries.
        Handler handler = list[i].handler;
        handler(message);
    }
}

engine::Routine MessageBus::ProcessMessage() {
    co_await engine::NextFrame{};
    while (true) {
        lastBreakTime = engine::Time::RealtimeSinceStartup();
        while (!normalMSGs.empty()) {
            double spent = engine::Time::RealtimeSinceStartup() - lastBreakTime;
            // Tested between messages only: at 0.010 s another message still starts, and if its
            // handlers take 0.020 s the drain stops at 0.030 s.
            if (static_cast<double>(MAX_FRAME_TIME) <= spent) break;
            std::shared_ptr<Message> message = std::move(normalMSGs.front());
            // Popped before dispatch, so a message whose handler throws is not retried; the local
            // pointer keeps it alive for the catch blocks.
            normalMSGs.pop_front();
            try {
                DispatchMessage(*message);
            } catch (const std::exception& e) {
                engine::Log::Error("MessageBus> handler of message " +
                                   std::to_string(static_cast<int>(message->messageType)) +
                                   " failed: " + e.what());
            } catch (...) {
                engine::Log::Error("MessageBus> handler of message " +
                                   std::to_string(static_cast<int>(message->messageType)) + " failed");
            }
        }
        co_await engine::NextFrame{};
    }
}

void MessageBus::OnDestroy() {
    // The coroutine uses this object's members, so it is stopped before the scheduler and the
    // singleton's cache are let go.
    drain_.Kill();
    if (timer && !timer->IsPendingDestroy()) engine::GameObject::Destroy(*timer);
    MonoSingleton<MessageBus>::OnDestroy();
}

}  // namespace Nuvo::Utils::MessageBus
