#pragma once
// The game's publish and subscribe channel. Components announce messages keyed by MessageBusType; the bus
// queues them and delivers them to the handlers of that type in a per-frame drain that spends at most
// 1/60 s of real time per frame (at least one message per frame), so listeners never run inside the
// announcing call and a burst of messages cannot stall a frame.
//
//   MessageBus::Instance()->Initialize();                                   // once, at start-up
//   MessageBus::Instance()->Subscribe(MessageBusType::LifeChanged, this, &LivesPopup::OnLifeChanged);
//   MessageBus::Annouce(lifeChangedMessage);                                // queued, delivered next drain
//   MessageBus::Instance()->Unsubscribe(MessageBusType::LifeChanged, this, &LivesPopup::OnLifeChanged);
//
// Handlers of one type run in subscription order, synchronously, on the main thread. A handler may
// subscribe, unsubscribe or announce while it runs: the type's list is walked by index and its length read
// again before every step, so an entry removed behind the walk moves the next one into its place (that one
// is not called for this message) and one appended is called for the same message. The same handler may be
// subscribed twice and is then called twice; Unsubscribe removes one entry. Two handlers are equal when
// they call the same method on the same object (Vantor::Delegate).
//
// A handler subscribed with an engine object as target is skipped once that object is gone. A handler that
// throws inside the drain is logged as an error with the message's type; the message's remaining handlers
// are not called for it and the drain goes on with the next message. Main thread only.
#include <cstddef>
#include <deque>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "framework/Delegate.h"
#include "game/foundation/Message.h"
#include "game/foundation/MessageBusType.h"
#include "game/foundation/MonoSingleton.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Scheduler.h"
#include "platform/ui/SchedulerComponent.h"

namespace Nuvo::Utils::MessageBus {

class MessageBus : public MonoSingleton<MessageBus> {
public:
    using Handler = Vantor::Delegate<void(const Message&)>;

    // 1/60 s as a single-precision value: the drain's real-time budget per frame.
    static constexpr float MAX_FRAME_TIME = 0.016666668f;

    MessageBus();

    // Adds the bus's scheduler to its own object and starts the drain in the scheduler's per-frame
    // segment. Called once by the start-up sequence; later calls do nothing.
    void Initialize();
    bool IsInitialized() const { return drain_.IsRunning(); }

    void Subscribe(MessageBusType type, Handler handler);
    template <class C>
    void Subscribe(MessageBusType type, C* target, void (C::*method)(const Message&));
    // Removes the first entry equal to the handler; nothing when the type has none.
    void Unsubscribe(MessageBusType type, const Handler& handler);
    template <class C>
    void Unsubscribe(MessageBusType type, C* target, void (C::*method)(const Message&)) {
        Unsubscribe(type, Handler(target, method));
    }

    // Queues the message on the bus instance for the next drain.
    static void Annouce(std::shared_ptr<Message> message);
    // Dispatches at once when immidiately is set, else queues.
    void SendMessage(std::shared_ptr<Message> message, bool immidiately);
    // Dispatches at once on the bus instance, without the queue.
    static void AnnouceHighPriorityMessage(std::shared_ptr<Message> message);

    size_t QueuedCount() const { return normalMSGs.size(); }
    size_t ListenerCount(MessageBusType type) const;
    // Real seconds since start-up when the current frame's drain began.
    double LastBreakTime() const { return lastBreakTime; }

protected:
    void OnDestroy() override;

private:
    struct Listener {
        Handler handler;
        // The target's life when it is an engine object: the entry is skipped once it is gone.
        std::weak_ptr<engine::Object::LifeToken> life;
        bool watched = false;
        bool Callable() const;
    };

    void Add(MessageBusType type, Listener listener);
    void DispatchMessage(const Message& message);
    engine::Routine ProcessMessage();

    std::unordered_map<MessageBusType, std::vector<Listener>> listeners;
    engine::Ref<ui::SchedulerComponent> timer;
    ui::TaskHandle drain_;
    std::deque<std::shared_ptr<Message>> normalMSGs;
    double lastBreakTime = 0;
};

template <class C>
void MessageBus::Subscribe(MessageBusType type, C* target, void (C::*method)(const Message&)) {
    Listener listener{Handler(target, method), {}, false};
    if constexpr (std::is_base_of_v<engine::Object, C>) {
        if (target) {
            listener.life = static_cast<engine::Object*>(target)->Token();
            listener.watched = true;
        }
    }
    Add(type, std::move(listener));
}

}  // namespace Nuvo::Utils::MessageBus
