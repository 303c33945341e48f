/*
 * Hands app events to the social SDK, or holds their names until its initialization completes.
 * Readiness is asked of the SDK itself on each call, not remembered here. On completion
 * OnInitComplete activates the app, sets the automatic-events switch from the stored flag, and
 * then either sends the queue or discards it.
 */
#include "framework/telemetry/SocialEventsHelper.h"

#include <memory>

#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/VtDebug.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "platform/sdk/SocialSdk.h"

namespace Vantor {

void SocialEventsHelper::Initialize() {
    if (sdk::SocialSdk::IsInitialized()) {
        sdk::SocialSdk::ActivateApp();
        CheckOptOut();
    } else {
        // The SDK may finish after this helper is gone, so the weak copy is tested before the
        // captured pointer is used.
        sdk::SocialSdk::Init([this, weak = std::weak_ptr<int>(life_)] {
            if (weak.lock()) OnInitComplete();
        });
    }
    EventCenter::RegisterEvent<OnOptOutEvent>(EventCenter::EventCallback(this, &SocialEventsHelper::OptOut));
}

bool SocialEventsHelper::IsReady() const { return sdk::SocialSdk::IsInitialized(); }

void SocialEventsHelper::OnInitComplete() {
    sdk::SocialSdk::ActivateApp();
    CheckOptOut();
    // ProcessCachedEvents does not look at the opt-out, so the choice between sending and
    // discarding has to be made here.
    if (PrivacyHelper::Instance()->IsOptOut())
        cachedEvents.clear();
    else
        ProcessCachedEvents();
}

void SocialEventsHelper::ProcessCachedEvents() {
    while (!cachedEvents.empty()) {
        std::string name = std::move(cachedEvents.front());
        cachedEvents.pop_front();
        try {
            sdk::SocialSdk::LogAppEvent(name);
        } catch (const std::exception& e) {
            // The failing name is already off the queue; the clear drops those behind it and so
            // ends the loop.
            VtDebug::LogError(TAG, std::string("Process cached events error ") + e.what());
            cachedEvents.clear();
        }
    }
}

void SocialEventsHelper::LogEvent(const std::string& eventName) {
    if (PrivacyHelper::Instance()->IsOptOut()) return;
    if (!IsReady()) {
        cachedEvents.push_back(eventName);
        return;
    }
    try {
        sdk::SocialSdk::LogAppEvent(eventName);
    } catch (const std::exception& e) {
        VtDebug::LogError(TAG, std::string("Log event error ") + e.what());
    }
}

void SocialEventsHelper::CheckOptOut() {
    sdk::SocialSdk::SetAutoLogAppEventsEnabled(!PrivacyHelper::Instance()->IsOptOut());
}

void SocialEventsHelper::OptIn() { sdk::SocialSdk::SetAutoLogAppEventsEnabled(true); }

void SocialEventsHelper::OptOut() {
    sdk::SocialSdk::SetAutoLogAppEventsEnabled(false);
    // Names queued before the opt-out must not go out once the SDK is up either.
    cachedEvents.clear();
}

}  // namespace Vantor
