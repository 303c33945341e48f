/*
 * Passes the native message to whichever callback is set when it arrives; a message that finds
 * none is dropped.
 */
#include "framework/telemetry/VtCrashLoggerReceiver.h"

#include "framework/PluginNames.h"

namespace Vantor {

VtCrashLoggerReceiver::VtCrashLoggerReceiver() {
    SetMessageHandler(PluginNames::CRASH_LOGGER_MESSAGE_ON_SEND_CRASH_LOG,
                      [this](const std::string& text) { OnSendCrashLog(text); });
}

void VtCrashLoggerReceiver::OnSendCrashLog(const std::string& text) {
    if (onLogCallback) onLogCallback(text);
}

}  // namespace Vantor
