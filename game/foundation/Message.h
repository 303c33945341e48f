#pragma once
// One message of the game's bus: its type and any data (or none). The bus queues the message object
// itself, not a copy: announcers often keep one message for the app's life and announce it again and
// again, setting `data` before each announcement, so a listener sees the data set last before the drain.
//
//   static auto msg = std::make_shared<Message>(MessageBusType::TimeLifeCountDown);
//   msg->data = secondsLeft;                       // boxed as std::any
//   MessageBus::Annouce(msg);
//   ... in a listener: std::any_cast<int>(message.data)
#include <any>

#include "game/foundation/MessageBusType.h"

namespace Nuvo::Utils::MessageBus {

class Message {
public:
    Message() = default;
    explicit Message(MessageBusType type) : messageType(type) {}
    Message(MessageBusType type, std::any value) : messageType(type), data(std::move(value)) {}

    MessageBusType messageType = MessageBusType::NONE;
    std::any data;
};

}  // namespace Nuvo::Utils::MessageBus
