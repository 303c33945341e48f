/*
 * Hands notification requests to static methods of one native plug-in class, checking that the
 * class is available before each call.
 */
#include "game/telemetry/LocalNotificationHelper.h"

#include <memory>

#include "framework/VtDebug.h"

namespace Vantor {

const android::JavaClass& LocalNotificationHelper::Plugin() {
    if (!plugin_) plugin_ = std::make_unique<android::JavaClass>(PLUGIN_NAME);
    return *plugin_;
}

void LocalNotificationHelper::Add(int second, const std::string& title, const std::string& content) {
    if (!Plugin().Available()) {
        VtDebug::LogError("Add local notification failed! content=" + content);
        return;
    }
    // The values go in the order delay, title, text. Both texts have the same type, so swapping
    // them would still compile.
    Plugin().CallStatic(PluginNames::LOCAL_NOTIFICATION_ADD,
                        {android::JavaValue(second), android::JavaValue(title), android::JavaValue(content)});
}

void LocalNotificationHelper::CancelAll() {
    if (!Plugin().Available()) {
        VtDebug::LogError("Cancel local notification failed!");
        return;
    }
    Plugin().CallStatic(PluginNames::LOCAL_NOTIFICATION_CANCEL_ALL);
}

}  // namespace Vantor
