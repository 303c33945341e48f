#pragma once
// The binding of the install-attribution SDK. A start-up hook connects the SDK before the first scene
// and applies the player's opt-out; later opt-outs reach the SDK through OnOptOutEvent. The SDK
// instance is made on first use for the settings' attribution API key and kept. Main thread only.
#include <memory>
#include <string>

#include "framework/Singleton.h"
#include "platform/sdk/AttributionSdk.h"

class AttributionHelper : public Singleton<AttributionHelper> {
public:
    // Start-up hook: Init.
    static void BeforeSceneLoad();
    static void RegisterStartupHook();

    // Subscribes OptOut to OnOptOutEvent, connects the SDK, then OptOut or OptIn by the player's flag.
    void Init();
    void LogEvent(const std::string& eventName);
    void OptIn();
    void OptOut();

    sdk::AttributionSdk& Sdk();

private:
    std::unique_ptr<sdk::AttributionSdk> sdk_;
};
