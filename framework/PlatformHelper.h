#pragma once
// Holds the native platform bridge (installed by a start-up hook; read by nothing else).
#include <memory>
#include <string>

#include "framework/Singleton.h"

namespace Vantor {

class IPlatform {
public:
    virtual ~IPlatform() = default;
    virtual void GetHash(const std::string& parameters, const std::string& privateKey, std::string& result) = 0;
};

class PlatformHelper : public Singleton<PlatformHelper> {
public:
    static constexpr const char* TAG = "Platform";

    IPlatform* PlatformBridge() const { return platformBridge.get(); }
    // Refuses none: logs "Null platform" and keeps the earlier bridge.
    void SetPlatformBridge(std::shared_ptr<IPlatform> bridge);

private:
    std::shared_ptr<IPlatform> platformBridge;
};

}  // namespace Vantor
