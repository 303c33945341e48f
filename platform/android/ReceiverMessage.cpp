/*
 * Moves the three strings into the posted closure, so the message owns its text and the caller may
 * return at once.
 */
#include "platform/android/ReceiverMessage.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/MainThread.h"

namespace android {

void SendReceiverMessage(std::string objectName, std::string method, std::string text) {
    engine::MainThread::Post([objectName = std::move(objectName), method = std::move(method),
                              text = std::move(text)] { engine::SendMessage(objectName, method, text); });
}

}  // namespace android
