#pragma once
// The native notification plug-in on the desktop
// ("com.vantor.quillframe.localnotificationplugin.LocalNotificationPlugin"): add(seconds, title, content)
// schedules a notification due that many seconds after the call on the engine's wall clock, cancelAll()
// drops every scheduled one. Nothing is shown; each call writes an information line under
// "LocalNotificationPlugin". Thread-safe.
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "platform/android/StandInClass.h"

namespace android {

class LocalNotificationStandIn : public StandInClass {
public:
    static constexpr const char* CLASS_NAME = "com.vantor.quillframe.localnotificationplugin.LocalNotificationPlugin";
    static constexpr const char* LOG_TAG = "LocalNotificationPlugin";

    struct Notification {
        int seconds = 0;
        std::string title;
        std::string content;
        std::chrono::system_clock::time_point due;
    };

    LocalNotificationStandIn();
    std::optional<JavaValue> CallStatic(const std::string& method, const JavaArgs& args) override;

    std::vector<Notification> Scheduled() const;
    int Cancellations() const;

    // The registered stand-in of the current world (made on first lookup).
    static std::shared_ptr<LocalNotificationStandIn> Current();

private:
    mutable std::mutex mutex_;
    std::vector<Notification> scheduled_;
    int cancellations_ = 0;
};

void RegisterLocalNotificationStandIn();

}  // namespace android
