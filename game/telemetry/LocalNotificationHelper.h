#pragma once
// Local notifications through the maker's native notification plug-in: Add schedules one that shows
// `second` seconds later with its title and text, CancelAll cancels every scheduled one. Without the
// plug-in class each call logs its error and does nothing. Main thread only.
#include <string>

#include "framework/PluginNames.h"
#include "framework/Singleton.h"
#include "platform/android/JavaClass.h"

namespace Vantor {

class LocalNotificationHelper : public Singleton<LocalNotificationHelper> {
public:
    static constexpr const char* PLUGIN_NAME = PluginNames::LOCAL_NOTIFICATION_PLUGIN;

    // The plug-in's class, made on first use and kept.
    const android::JavaClass& Plugin();

    void Add(int second, const std::string& title, const std::string& content);
    void CancelAll();
    void CheckForRegister() {}

private:
    std::unique_ptr<android::JavaClass> plugin_;
};

}  // namespace Vantor
