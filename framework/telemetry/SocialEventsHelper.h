#pragma once
// The binding of the social-network SDK's app events. The framework root creates it on its first frame;
// Initialize starts the SDK (or activates the app when it already runs). Event names wait in a queue
// until the SDK reports initialized, and are then sent in order. While the player has opted out nothing
// is sent: new names are dropped, the queue is cleared unsent, and the SDK's automatic app events are
// off. Main thread only.
#include <deque>
#include <string>

#include "framework/Singleton.h"

namespace Vantor {

class SocialEventsHelper : public Singleton<SocialEventsHelper> {
public:
    static constexpr const char* TAG = "SocialEventsHelper";

    void Initialize() override;

    bool IsReady() const;
    size_t CachedEventCount() const { return cachedEvents.size(); }

    // Opted out: dropped. Initialized: the app event with no value and no parameters. Else queued.
    void LogEvent(const std::string& eventName);
    // Automatic app events on exactly when the player has not opted out.
    void CheckOptOut();
    void OptIn();
    void OptOut();

private:
    void OnInitComplete();
    void ProcessCachedEvents();

    std::deque<std::string> cachedEvents;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Vantor
