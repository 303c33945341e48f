#include "tools/KeyrunApp.h"

#include "framework/GlobalContext.h"
#include "framework/NativeAlertView.h"
#include "framework/PlatformBridge.h"
#include "framework/ads/MediationAdapter.h"
#include "framework/telemetry/VtCrashLoggerBridge.h"
#include "game/screens/GameScenes.h"
#include "game/telemetry/AttributionHelper.h"
#include "game/telemetry/LocalyticsHelper.h"
#include "game/telemetry/LoggingZqmHelper.h"
#include "platform/android/desktop/DesktopStandIns.h"
#include "platform/engine/StartupHooks.h"

void KeyrunApp::RegisterAll(DeveloperTools::Options developer) {
    android::RegisterDesktopStandIns();
    Vantor::GlobalContext::RegisterStartupHook();
    Vantor::NativeAlertView::RegisterStartupHook();
    Vantor::MediationAdapter::RegisterStartupHook();
    Vantor::VtCrashLoggerBridge::RegisterStartupHook();
    Vantor::LocalyticsHelper::RegisterStartupHook();
    Vantor::LoggingZqmHelper::RegisterStartupHook();
    AttributionHelper::RegisterStartupHook();
    Vantor::PlatformBridge::RegisterStartupHook();
    // The options are captured by value, because the hook can run after RegisterAll has returned
    // and its parameter is gone.
    engine::StartupHooks::Register("DeveloperTools", [developer] { DeveloperTools::Create(developer); });
    Nuvo::Keyrun::RegisterGameScenes();
    Nuvo::Keyrun::InstallFirstScene();
}
