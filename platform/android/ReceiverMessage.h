#pragma once
// How native code answers: a method name and one text argument sent to the receiver components of a
// named engine object. Safe from any thread: the message is posted to the engine's main thread and
// delivered there with engine::SendMessage at the start of the next frame (a missing object or
// receiver is logged as a warning there).
#include <string>

namespace android {

void SendReceiverMessage(std::string objectName, std::string method, std::string text);

}  // namespace android
