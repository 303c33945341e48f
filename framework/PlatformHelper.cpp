/*
 * Replaces the shared bridge; a raw pointer read earlier from PlatformBridge() may dangle after
 * that.
 */
#include "framework/PlatformHelper.h"

#include "framework/VtDebug.h"

namespace Vantor {

void PlatformHelper::SetPlatformBridge(std::shared_ptr<IPlatform> bridge) {
    if (!bridge) {
        VtDebug::LogError(TAG, "Null platform");
        return;
    }
    platformBridge = std::move(bridge);
}

}  // namespace Vantor
