#pragma once
// The maker's server clock. GetServerTime asks the server once per call; the first good reply fixes a
// base point (the server's Unix seconds and the engine's real time then), and from there ServerTimestamp
// runs on the engine's real-time clock. Callbacks of every call made since the last good reply wait
// together and all run, in call order, on the next good reply; a failed or unreadable reply keeps them
// waiting. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Singleton.h"
#include "platform/engine/DateTime.h"

namespace Vantor {

class ServerTimeHelper : public Singleton<ServerTimeHelper> {
public:
    static constexpr const char* TAG = "ServerTime";
    // The reply is one short line of text.
    static constexpr size_t MAX_REPLY_BYTES = 16 * 1024;

    using OnServerTimeSyncedCallback = std::function<void()>;

    // Adds the callback (when there is one) to the waiting ones and sends a request.
    void GetServerTime(OnServerTimeSyncedCallback callback);

    // The server's Unix seconds now: the last synced value plus the whole seconds of real time since then.
    // Before the first sync an error is logged and the sum starts from zero.
    int64_t ServerTimestamp() const;
    // 1970-01-01 00:00:00 UTC plus ServerTimestamp seconds (an error is logged before the first sync).
    engine::DateTime ServerDateTime() const;
    bool IsServerTimeSynced() const { return isServerTimeSynced_; }

    // Callbacks still waiting for a good reply.
    size_t PendingCallbackCount() const { return onServerTimeSyncedCallback_.size(); }

    // The Unix seconds in a reply text: the number of the first "timestamp=<digits>;;;", or none when
    // there is no such match or the number does not fit 64 bits.
    static std::optional<int64_t> ParseTimestamp(std::string_view text);

    // A request's reply as the transport hands it over (also the fuzzers' way in).
    void OnReply(bool isSuccess, const std::string& result, const std::string& error);

private:

    std::vector<OnServerTimeSyncedCallback> onServerTimeSyncedCallback_;
    bool isServerTimeSynced_ = false;
    int64_t lastSyncServerTimestamp_ = 0;
    double lastSyncRealtime_ = 0;  // engine real time since start-up at the last good reply
};

}  // namespace Vantor
