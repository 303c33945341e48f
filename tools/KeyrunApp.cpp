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

void KeyrunApp::RegisterAll() {
    android::RegisterDesktopStandIns();
    Vantor::GlobalContext::RegisterStartupHook();
    Vantor::NativeAlertView::RegisterStartupHook();
    Vantor::MediationAdapter::RegisterStartupHook();
    Vantor::VtCrashLoggerBridge::RegisterStartupHook();
    Vantor::LocalyticsHelper::RegisterStartupHook();
    Vantor::LoggingZqmHelper::RegisterStartupHook();
    AttributionHelper::RegisterStartupHook();
    Vantor::PlatformBridge::RegisterStartupHook();
    Nuvo::Keyrun::RegisterGameScenes();
    Nuvo::Keyrun::InstallFirstScene();
}
