#include "platform/android/desktop/DesktopStandIns.h"

#include "platform/android/JavaRegistry.h"
#include "platform/android/Player.h"
#include "platform/android/desktop/AlertViewStandIn.h"
#include "platform/android/desktop/CrashLoggerStandIn.h"
#include "platform/android/desktop/LocalNotificationStandIn.h"
#include "platform/android/desktop/LocaleStandIn.h"
#include "platform/android/desktop/LocalyticsStandIn.h"
#include "platform/android/desktop/PlayerStandIn.h"
#include "platform/android/desktop/ScreenRecordingStandIn.h"
#include "platform/android/desktop/SecureSettingsStandIn.h"
#include "platform/android/desktop/ShareUtilsStandIn.h"

namespace android {

void RegisterDesktopStandIns() {
    JavaRegistry::RegisterDefault(Player::CLASS_NAME, [] { return std::make_shared<PlayerStandIn>(); });
    JavaRegistry::RegisterDefault(SecureSettingsStandIn::CLASS_NAME,
                                  [] { return std::make_shared<SecureSettingsStandIn>(); });
    JavaRegistry::RegisterDefault(LocaleStandIn::CLASS_NAME,
                                  [] { return std::make_shared<LocaleStandIn>(); });
    RegisterAlertViewStandIn();
    RegisterCrashLoggerStandIn();
    RegisterLocalyticsStandIn();
    RegisterLocalNotificationStandIn();
    RegisterShareUtilsStandIn();
    RegisterScreenRecordingStandIns();
}

}  // namespace android
