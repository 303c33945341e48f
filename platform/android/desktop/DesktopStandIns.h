#pragma once
// Registers the desktop's default stand-ins of the Android classes the system reads: the player class
// and its activity, android.provider.Settings$Secure and java.util.Locale.
namespace android {

void RegisterDesktopStandIns();

}  // namespace android
