#pragma once
// The receiver component of the crash reporter on "QuillframeReceiver": the native crash logger hands
// each stored crash over as the message "OnSendCrashLog" with the crash text, which goes to onLogCallback.
#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace Vantor {

class VtCrashLoggerReceiver : public engine::Component {
public:
    VtCrashLoggerReceiver();

    // Calls onLogCallback when one is set.
    void OnSendCrashLog(const std::string& text);

    std::function<void(const std::string&)> onLogCallback;
};

}  // namespace Vantor
