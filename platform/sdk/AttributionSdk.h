#pragma once
// The desktop install-attribution SDK. An instance is made for the app's API key and connected once;
// events sent before the connection wait inside the SDK and go out when it connects, events sent while
// opted out are dropped. The stand-in keeps, for the current world, what went out and the opt state,
// and writes one information line per call under "AttributionSdk" (never the key). Thread-safe.
#include <optional>
#include <string>
#include <vector>

namespace sdk {

class AttributionSdk {
public:
    static constexpr const char* LOG_TAG = "AttributionSdk";

    explicit AttributionSdk(std::string apiKey);

    void Connect();
    bool IsConnected() const { return connected_; }
    void LogEvent(const std::string& name);
    void OptIn();
    void OptOut();

    // --- What the SDKs of this world received ---
    struct Received {
        int instances = 0;
        std::string lastApiKey;
        int connects = 0;
        std::optional<bool> optedOut;
        std::vector<std::string> events;  // sent to the network, in order
        std::vector<std::string> waiting;  // logged before Connect
        int droppedEvents = 0;
    };
    static Received Snapshot();

private:
    std::string apiKey_;
    bool connected_ = false;
};

}  // namespace sdk
