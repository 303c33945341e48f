#pragma once
// The desktop social-network SDK (app events). Init completes on the main thread at the start of the
// next frame (engine::MainThread), or, while HoldInit is on, when a test calls CompleteInit. It keeps,
// for the current world, the app events, app activations and the automatic-app-events switch, and
// writes one information line per call under "SocialSdk". Logging an app event before the SDK is
// initialized is a programming error and throws std::logic_error, as the real SDK refuses it.
// Thread-safe.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

class SocialSdk {
public:
    static constexpr const char* LOG_TAG = "SocialSdk";

    struct AppEvent {
        std::string name;
        std::optional<float> valueToSum;
        std::map<std::string, std::string> parameters;
    };

    static bool IsInitialized();
    static void Init(std::function<void()> onInitComplete);
    // The app-activation event (a session start for the network).
    static void ActivateApp();
    // Throws std::runtime_error when a failure was armed with FailNextSend.
    static void LogAppEvent(const std::string& name, std::optional<float> valueToSum = std::nullopt,
                            const std::map<std::string, std::string>& parameters = {});
    static void SetAutoLogAppEventsEnabled(bool enabled);

    // --- Test controls ---
    static void HoldInit(bool hold);
    // Completes every held Init now, on the calling thread.
    static void CompleteInit();
    static void FailNextSend(const std::string& error);

    // --- What the SDK received ---
    struct Received {
        int initCalls = 0;
        int activations = 0;
        std::vector<AppEvent> events;
        std::optional<bool> autoLogAppEvents;
    };
    static Received Snapshot();
    static std::vector<std::string> EventNames();
};

}  // namespace sdk
