#pragma once
// Device and application facts.
#include <string>

namespace Vantor {

class ApplicationInfo {
public:
    // The device id: on an Android device the secure id through the Android bridge (not kept when it
    // comes back empty, so the next read asks again); elsewhere the engine's device id.
    static std::string Udid();
    static std::string Version();
    static std::string BundleId();

    static std::string cachedUdid;
};

}  // namespace Vantor
