#pragma once
// android.provider.Settings$Secure on the desktop: getString(resolver, "android_id") answers the
// device's secure id, 16 lower-case hex digits made at random on first use and kept in the file
// "android_id" of the data folder (with a backup; a damaged copy is kept aside: engine::StoredId), so every
// later run answers the same. Other settings answer null,
// as an unset setting does on a device; a call without a content resolver fails (logged, None).
#include <mutex>
#include <optional>
#include <string>

#include "platform/android/StandInClass.h"

namespace android {

class SecureSettingsStandIn : public StandInClass {
public:
    static constexpr const char* CLASS_NAME = "android.provider.Settings$Secure";
    static constexpr const char* ANDROID_ID = "android_id";
    static constexpr const char* ID_FILE = "android_id";

    SecureSettingsStandIn();

    std::optional<JavaValue> CallStatic(const std::string& method, const JavaArgs& args) override;

    // The id, made and stored on first use.
    std::string AndroidId();

private:
    std::mutex mutex_;
    std::string id_;
};

}  // namespace android
