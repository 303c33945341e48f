#pragma once
// The native notification plug-in on the desktop
// ("com.vantor.quillframe.localnotificationplugin.LocalNotificationPlugin"): add(seconds, title, content)
// schedules a notification due that many seconds after the call on the engine's wall clock, cancelAll()
// drops every scheduled one. Each call writes an information line under "LocalNotificationPlugin".
// A notification that comes due leaves the schedule and is shown, as a phone shows one, in a banner
// across the top of the window for SHOWN_SECONDS (with the line "shown" and its title). Thread-safe;
// the banners are checked and drawn on the main thread.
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

    static constexpr double SHOWN_SECONDS = 4;

    LocalNotificationStandIn();
    std::optional<JavaValue> CallStatic(const std::string& method, const JavaArgs& args) override;

    std::vector<Notification> Scheduled() const;
    int Cancellations() const;
    // The notifications whose banner is on screen now, oldest first.
    std::vector<Notification> Shown() const;

    // The registered stand-in of the current world (made on first lookup).
    static std::shared_ptr<LocalNotificationStandIn> Current();

private:
    mutable std::mutex mutex_;
    friend struct NotificationBanners;
    std::vector<Notification> scheduled_;
    int cancellations_ = 0;
};

void RegisterLocalNotificationStandIn();

}  // namespace android
