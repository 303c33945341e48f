/*
 * Answers questions about the device and the application, mostly by asking the engine. Udid keeps
 * its result in a static string that an engine reset clears, so the first call after a reset looks
 * the id up again.
 */
#include "framework/ApplicationInfo.h"

#include "platform/android/JavaClass.h"
#include "platform/android/Player.h"
#include "platform/engine/Application.h"
#include "platform/engine/Reset.h"

namespace Vantor {
namespace {
bool RegisterResetOnce() {
    // A function-local static is initialised once, so the reset hook is registered a single time
    // however often Udid is called.
    static bool once = [] {
        engine::RegisterReset([] { ApplicationInfo::cachedUdid.clear(); });
        return true;
    }();
    return once;
}
}  // namespace

std::string ApplicationInfo::cachedUdid;

std::string ApplicationInfo::Udid() {
    RegisterResetOnce();
    // The empty string stands for "not read yet", which is why an empty id must not count as a
    // cached one.
    if (!cachedUdid.empty()) return cachedUdid;
    if (engine::Application::Platform() == engine::RuntimePlatform::Android && !engine::Application::IsEditor()) {
        android::JavaObject activity = android::Player::CurrentActivity();
        android::JavaObject resolver = activity.Call("getContentResolver").AsObject();
        android::JavaClass secure("android.provider.Settings$Secure");
        std::string id = secure.CallStatic("getString", {resolver, std::string("android_id")}).AsText();
        // Both Java objects are released before the id is tested, so the early return below
        // doesn't skip it.
        resolver.Dispose();
        activity.Dispose();
        if (id.empty()) {
            // A failed or empty read is not kept; callers still get a usable id for this call.
            return engine::Application::DeviceUniqueIdentifier();
        }
        cachedUdid = id;
        return cachedUdid;
    }
    cachedUdid = engine::Application::DeviceUniqueIdentifier();
    return cachedUdid;
}

std::string ApplicationInfo::Version() { return engine::Application::Version(); }
std::string ApplicationInfo::BundleId() { return "com.keyrun.game"; }

}  // namespace Vantor
