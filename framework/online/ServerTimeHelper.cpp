/*
 * Turns a server reply into a clock that keeps running between requests. GetServerTime queues the
 * callback and sends the request, OnReply extracts the number with ParseTimestamp and stores it
 * next to the engine time of that moment, and the two getters add the time elapsed since. The
 * stored pair is written before the callbacks run, so a callback can already read the new server
 * time.
 */
#include "framework/online/ServerTimeHelper.h"

#include <charconv>
#include <exception>
#include <utility>

#include "framework/GlobalContext.h"
#include "framework/HttpRequest.h"
#include "framework/ResultParser.h"
#include "framework/MakerEndpoints.h"
#include "framework/VtDebug.h"
#include "platform/engine/Format.h"
#include "platform/engine/Time.h"

namespace Vantor {

// An empty callback is not queued, but the request still goes out, so the call can be used just to
// refresh the base point.
void ServerTimeHelper::GetServerTime(OnServerTimeSyncedCallback callback) {
    if (callback) onServerTimeSyncedCallback_.push_back(std::move(callback));
    const auto& env = GlobalContext::Environment();
    HttpRequest::Request(MakerEndpoints::Join(env.webServiceUrl, MakerEndpoints::PLATFORM_SERVER_TIMESTAMP), OrderedFields{},
                         env.CurrentPlatform(),
                         [](bool isSuccess, const std::string& result, const std::string& error) {
                             // A reply that outlived a reset of the services belongs to nobody.
                             if (!Exists()) return;
                             Instance()->OnReply(isSuccess, result, error);
                         },
                         MAX_REPLY_BYTES);
}

void ServerTimeHelper::OnReply(bool isSuccess, const std::string& result, const std::string& error) {
    if (!isSuccess) {
        VtDebug::LogError(TAG, engine::Format("Get server time failed: result = {0}, error = {1}", ResultParser::Excerpt(result), error));
        // Leaves before the base point is touched, so an earlier sync stays in force after a
        // failed request.
        return;
    }
    auto timestamp = ParseTimestamp(result);
    if (!timestamp) {
        VtDebug::LogError(TAG, engine::Format("Parse server time failed: result = {0}, error = {1}", ResultParser::Excerpt(result),
                                              "no timestamp in the reply"));
        return;
    }
    // This value and the engine time below form one pair; updating one without the other would
    // shift each later result by the gap between the two syncs.
    lastSyncServerTimestamp_ = *timestamp;
    lastSyncRealtime_ = engine::Time::RealtimeSinceStartup();
    isServerTimeSynced_ = true;

    // Taken out first: a callback that asks again waits for that request's reply.
    auto callbacks = std::exchange(onServerTimeSyncedCallback_, {});
    for (auto& callback : callbacks) {
        // Each callback has its own try block, so one that throws is logged and the rest still
        // run.
        try {
            callback();
        } catch (const std::exception& e) {
            VtDebug::LogError(TAG, engine::Format("Parse server time failed: result = {0}, error = {1}", ResultParser::Excerpt(result),
                                                  std::string(e.what())));
        } catch (...) {
            VtDebug::LogError(TAG, engine::Format("Parse server time failed: result = {0}, error = {1}", ResultParser::Excerpt(result),
                                                  "unknown failure in a callback"));
        }
    }
}

int64_t ServerTimeHelper::ServerTimestamp() const {
    if (!isServerTimeSynced_) {
        VtDebug::LogError(TAG, "Server time is not synced yet, ServerTimestamp won't be correct");
    }
    const double elapsed = engine::Time::RealtimeSinceStartup() - lastSyncRealtime_;
    // With a base of 1700000000 taken at 12.5 s, a call at 15.2 s gives 2.7 s elapsed, cut to 2,
    // hence 1700000002.
    return lastSyncServerTimestamp_ + static_cast<int64_t>(elapsed);  // truncated toward zero
}

engine::DateTime ServerTimeHelper::ServerDateTime() const {
    if (!isServerTimeSynced_) {
        VtDebug::LogError(TAG, "Server time is not synced yet, ServerDateTime won't be correct");
    }
    return engine::DateTime::UnixEpoch().AddTicks(ServerTimestamp() * engine::DateTime::TICKS_PER_SECOND);
}

std::optional<int64_t> ServerTimeHelper::ParseTimestamp(std::string_view text) {
    static constexpr std::string_view KEY = "timestamp=";
    static constexpr std::string_view END = ";;;";
    // A candidate without digits or without the end mark is passed over and the search resumes one
    // character later: "timestamp=;;;timestamp=25;;;" yields 25.
    for (size_t at = text.find(KEY); at != std::string_view::npos; at = text.find(KEY, at + 1)) {
        const size_t begin = at + KEY.size();
        size_t end = begin;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        // The scan stops at the text's length at the latest, so substr cannot throw; a cut-off end
        // mark simply compares unequal.
        if (end == begin || text.substr(end, END.size()) != END) continue;
        // The first match decides, also when its number is too long.
        int64_t value = 0;
        auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, value);
        // The span holds digits only, so what fails here is a number above the 64-bit signed
        // maximum.
        if (ec != std::errc() || ptr != text.data() + end) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

}  // namespace Vantor
