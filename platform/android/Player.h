#pragma once
// The engine's player class on Android, whose static field "currentActivity" is the running activity.
// On the desktop it is a stand-in; its activity answers getContentResolver().
#include "platform/android/JavaObject.h"

namespace android {

class Player {
public:
    static constexpr const char* CLASS_NAME = "com.keyrun.engine.Player";
    static constexpr const char* CURRENT_ACTIVITY = "currentActivity";

    // The current activity, or a null object (logged) when the bridge has none.
    static JavaObject CurrentActivity();
};

}  // namespace android
