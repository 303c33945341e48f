#pragma once
// The native analytics plug-in on the desktop ("com.vantor.quillframe.localytics.LocalyticsPlugin").
// It keeps, for the current world, every event it was handed (name and attribute JSON text, in arrival
// order) and the switches it was told: opted out, uploading paused, push notifications, custom
// dimensions, debug mode. Each call also writes an information line under "LocalyticsPlugin", so a
// player can follow the events in the log. An event arriving while opted out is counted as dropped and
// not kept, as the real plug-in does not collect then. Thread-safe.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/android/StandInClass.h"

namespace android {

class LocalyticsStandIn : public StandInClass {
public:
    static constexpr const char* CLASS_NAME = "com.vantor.quillframe.localytics.LocalyticsPlugin";
    static constexpr const char* LOG_TAG = "LocalyticsPlugin";

    struct Event {
        std::string name;
        std::string attributesJson;
    };

    LocalyticsStandIn();

    std::optional<JavaValue> CallStatic(const std::string& method, const JavaArgs& args) override;

    std::vector<Event> Events() const;
    // Events handed over while opted out.
    int DroppedEvents() const;
    // None until the plug-in was told.
    std::optional<bool> OptedOut() const;
    std::optional<bool> UploadingPaused() const;
    std::optional<bool> PushEnabled() const;
    std::map<int, std::string> CustomDimensions() const;
    bool DebugMode() const;
    // Every call in arrival order, as "method(arg, ...)".
    std::vector<std::string> Calls() const;

    // The registered stand-in of the current world (made on first lookup).
    static std::shared_ptr<LocalyticsStandIn> Current();

private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
    int dropped_ = 0;
    std::optional<bool> optedOut_;
    std::optional<bool> paused_;
    std::optional<bool> push_;
    std::map<int, std::string> dimensions_;
    bool debugMode_ = false;
    std::vector<std::string> calls_;
};

void RegisterLocalyticsStandIn();

}  // namespace android
