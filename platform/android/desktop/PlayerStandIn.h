#pragma once
// The player class on the desktop: "currentActivity" is one activity object for the whole world, whose
// getContentResolver() answers one content resolver object.
#include <memory>

#include "platform/android/StandInClass.h"

namespace android {

class PlayerStandIn : public StandInClass {
public:
    static constexpr const char* ACTIVITY_CLASS = "com.keyrun.engine.PlayerActivity";
    static constexpr const char* CONTENT_RESOLVER_CLASS = "android.content.ContentResolver";

    PlayerStandIn();

    const std::shared_ptr<JavaInstance>& Activity() const { return activity_; }
    const std::shared_ptr<JavaInstance>& ContentResolver() const { return resolver_; }

private:
    std::shared_ptr<JavaInstance> activity_;
    std::shared_ptr<JavaInstance> resolver_;
};

}  // namespace android
