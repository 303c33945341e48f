/*
 * Drives the install-attribution SDK from one start-up call to Init, after which an opt-out event
 * is enough to reach it. Sdk() builds the SDK object when first asked for, so the environment
 * settings must be readable by the time anything here runs.
 */
#include "game/telemetry/AttributionHelper.h"

#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/GlobalContext.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "platform/engine/StartupHooks.h"

void AttributionHelper::BeforeSceneLoad() { Instance()->Init(); }

void AttributionHelper::RegisterStartupHook() {
    engine::StartupHooks::Register("AttributionHelper", &AttributionHelper::BeforeSceneLoad);
}

sdk::AttributionSdk& AttributionHelper::Sdk() {
    if (!sdk_) sdk_ = std::make_unique<sdk::AttributionSdk>(Vantor::GlobalContext::Environment().AttributionApiKey());
    return *sdk_;
}

void AttributionHelper::Init() {
    Vantor::EventCenter::RegisterEvent<Vantor::OnOptOutEvent>(
        Vantor::EventCenter::EventCallback(this, &AttributionHelper::OptOut));
    Sdk().Connect();
    // Both outcomes make an explicit call, so the SDK is told the player's choice at each start.
    if (Vantor::PrivacyHelper::Instance()->IsOptOut())
        OptOut();
    else
        OptIn();
}

void AttributionHelper::LogEvent(const std::string& eventName) { Sdk().LogEvent(eventName); }
void AttributionHelper::OptIn() { Sdk().OptIn(); }
void AttributionHelper::OptOut() { Sdk().OptOut(); }
