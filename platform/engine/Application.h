#pragma once
// Facts about the application and the device it runs on, and the few things it asks of the device.
// The desktop stands in for the Android player: Platform() answers Android unless a test says otherwise,
// and the operating-system text has the Android form. Every override below is undone by ResetWorld.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/SystemLanguage.h"

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer, LinuxEditor, WindowsEditor, OSXEditor };

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
public:
    // The app's version text ("1.0.2"), the project version of the build: the one version every screen shows.
    static std::string Version();

    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);
    // True on the editor platforms only (never by default).
    static bool IsEditor();
    // A development build (any configuration but Release and MinSizeRel) unless a test says otherwise.
    static bool IsDebugBuild();
    static void SetDebugBuildOverride(std::optional<bool> debugBuild);

    // A random 32-hex-digit id made on first use and kept in "device_id" in the data folder (with a
    // backup; see StoredId): the same id on every later run.
    static std::string DeviceUniqueIdentifier();
    static constexpr const char* DEVICE_ID_FILE = "device_id";

    // "Desktop <vendor> <product>" where the machine names itself, else "Desktop".
    static std::string DeviceModel();
    // The host name.
    static std::string DeviceName();
    // "Android OS 13 / API-33 (desktop Linux 6.1.0 x86_64)": the Android form, naming the real system.
    static std::string OperatingSystem();
    // Tests set any of the three; an empty text goes back to the device's own.
    static void SetDeviceModel(std::string model);
    static void SetDeviceName(std::string name);
    static void SetOperatingSystem(std::string text);

    // From the environment's locale (LC_ALL, LC_MESSAGES, LANG) unless a test sets one.
    static engine::SystemLanguage SystemLanguage();
    static void SetSystemLanguage(std::optional<engine::SystemLanguage> language);

    // Screen-sleep time-out in seconds, or one of the constants. With SDL video running, NEVER_SLEEP
    // disables the screen saver and anything else enables it; without it the value is only kept until
    // ApplySleepTimeout (the window code calls it once video is up).
    static constexpr int NEVER_SLEEP = -1;
    static constexpr int SYSTEM_SETTING = -2;
    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);
    static void ApplySleepTimeout();

    // engine::Time's target frame rate.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Asks the frame loop to stop (engine::Engine::Quit).
    static void Quit();

    // Opens an address in the device's browser. Only http, https, mailto and file addresses without
    // control characters are accepted; others are refused with an error line and false. The desktop runs
    // xdg-open with the address as its single argument, never through a shell. Accepted addresses are
    // recorded; the browser is launched only while LaunchesBrowser() holds.
    static bool OpenURL(const std::string& url);
    static std::string LastOpenedURL();
    static std::vector<std::string> OpenedURLs();
    // Never while KEYRUN_NO_BROWSER is set. Otherwise on by default and off after ResetWorld (a test
    // world); a test that wants the real launch turns it back on.
    static bool LaunchesBrowser();
    static void SetLaunchesBrowser(bool launch);
    // The program and arguments OpenURL runs.
    static std::vector<std::string> BrowserCommand(const std::string& url);
    // Whether an address would be accepted.
    static bool IsOpenableURL(const std::string& url);

    // Always reachable on the desktop unless a test says otherwise.
    static NetworkReachability InternetReachability();
    static void SetInternetReachability(NetworkReachability reachability);
};

}  // namespace engine
