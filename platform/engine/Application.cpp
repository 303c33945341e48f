/*
 * Answers questions about the app and its device, with test overrides taking precedence over what
 * the system reports, and opens addresses by starting an outside program. One process-wide
 * AppState holds the overrides, the loaded device id and the opened addresses, and a separate
 * mutex guards it. OpenURL checks the address, records it, decides whether to launch, spawns the
 * command and leaves the child to a background thread. The mutex is not recursive, so a method
 * must release it before calling another that locks.
 */
#include "platform/engine/Application.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "platform/engine/StoredId.h"
#include "platform/engine/Time.h"

extern char** environ;

namespace engine {
namespace {

constexpr size_t DEVICE_ID_DIGITS = 32;

bool NoBrowserInEnvironment() {
    // Only the variable's presence counts; an empty value or "0" switches the browser off too.
    return std::getenv("KEYRUN_NO_BROWSER") != nullptr;
}

// An empty text or optional means that no override is set or, for deviceId, that the id is not
// loaded yet.
struct AppState {
    RuntimePlatform platform = RuntimePlatform::Android;
    std::optional<bool> debugBuild;
    std::string deviceId;
    std::string model, name, os;  // test overrides
    std::optional<engine::SystemLanguage> language;
    int sleepTimeout = Application::SYSTEM_SETTING;
    std::vector<std::string> openedUrls;
    bool launchesBrowser = true;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

// Kept outside AppState because a reset assigns a whole new AppState, and a mutex cannot be
// assigned.
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}

// Does not lock: callers hold Mutex() while they use the result.
AppState& State() {
    static AppState* state = [] {
        auto* s = new AppState();
        RegisterReset([] {
            std::lock_guard lock(Mutex());
            // Replacing the whole object returns every field to its default, including fields
            // added later. The device id is dropped from memory too, so the next request goes back
            // to StoredId.
            State() = AppState();
            // ResetWorld belongs to tests: no test opens a real browser unless it asks for one.
            State().launchesBrowser = false;
        });
        return s;
    }();
    return *state;
}

// Registered at start-up, so even the first ResetWorld of a test program switches the browser off.
[[maybe_unused]] const bool stateRegistered = (State(), true);

std::string Trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

// Gives only the first line, and an empty text when the file is missing or unreadable.
std::string ReadSmallFile(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return Trimmed(line);
}

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Printable form of a refused address for the log.
std::string Printable(const std::string& url) {
    std::string out;
    // Keeps at most 200 bytes and turns control bytes into question marks, so an address with a
    // line break cannot split the log line.
    for (unsigned char c : url.substr(0, 200)) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    return out;
}

}  // namespace

std::string Application::Version() {
    return KEYRUN_VERSION;
}

RuntimePlatform Application::Platform() {
    std::lock_guard lock(Mutex());
    return State().platform;
}

void Application::SetPlatform(RuntimePlatform platform) {
    std::lock_guard lock(Mutex());
    State().platform = platform;
}

bool Application::IsEditor() {
    // Platform() takes the lock itself, so it must not be held here.
    auto p = Platform();
    return p == RuntimePlatform::LinuxEditor || p == RuntimePlatform::WindowsEditor ||
           p == RuntimePlatform::OSXEditor;
}

bool Application::IsDebugBuild() {
    std::lock_guard lock(Mutex());
    // Tests whether an override exists, not its value, so an override of false wins in a debug
    // build.
    if (State().debugBuild) return *State().debugBuild;
#ifdef KEYRUN_DEBUG_BUILD
    return true;
#else
    return false;
#endif
}

void Application::SetDebugBuildOverride(std::optional<bool> debugBuild) {
    std::lock_guard lock(Mutex());
    State().debugBuild = debugBuild;
}

std::string Application::DeviceUniqueIdentifier() {
    std::lock_guard lock(Mutex());
    auto& s = State();
    // The lock stays held during the file work, so two threads cannot each make an id.
    if (s.deviceId.empty()) s.deviceId = StoredId::ReadOrMake(DEVICE_ID_FILE, DEVICE_ID_DIGITS, "Device id");
    return s.deviceId;
}

std::string Application::DeviceModel() {
    {
        std::lock_guard lock(Mutex());
        if (!State().model.empty()) return State().model;
    }
    std::string vendor = ReadSmallFile("/sys/devices/virtual/dmi/id/sys_vendor");
    std::string product = ReadSmallFile("/sys/devices/virtual/dmi/id/product_name");
    // A part that cannot be read is left out: vendor "Foo" without a product gives "Desktop Foo".
    std::string model = "Desktop";
    if (!vendor.empty()) model += " " + vendor;
    if (!product.empty()) model += " " + product;
    return model;
}

std::string Application::DeviceName() {
    {
        std::lock_guard lock(Mutex());
        if (!State().name.empty()) return State().name;
    }
    char host[256] = {};
    // One byte is held back from the zeroed buffer, so a name cut at 255 bytes still ends in a
    // zero.
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) return "desktop";
    return host;
}

std::string Application::OperatingSystem() {
    {
        std::lock_guard lock(Mutex());
        if (!State().os.empty()) return State().os;
    }
    // Stays in the text if uname fails, giving "Android OS 13 / API-33 (desktop unknown)".
    std::string real = "unknown";
    struct utsname u {};
    if (uname(&u) == 0) real = std::string(u.sysname) + " " + u.release + " " + u.machine;
    return "Android OS 13 / API-33 (desktop " + real + ")";
}

void Application::SetDeviceModel(std::string model) {
    std::lock_guard lock(Mutex());
    State().model = std::move(model);
}

void Application::SetDeviceName(std::string name) {
    std::lock_guard lock(Mutex());
    State().name = std::move(name);
}

void Application::SetOperatingSystem(std::string text) {
    std::lock_guard lock(Mutex());
    State().os = std::move(text);
}

engine::SystemLanguage Application::SystemLanguage() {
    {
        std::lock_guard lock(Mutex());
        if (State().language) return *State().language;
    }
    return SystemLanguageOf(SystemLocale::FromEnvironment());
}

void Application::SetSystemLanguage(std::optional<engine::SystemLanguage> language) {
    std::lock_guard lock(Mutex());
    State().language = language;
}

int Application::SleepTimeout() {
    std::lock_guard lock(Mutex());
    return State().sleepTimeout;
}

void Application::SetSleepTimeout(int timeout) {
    {
        // This block must end before ApplySleepTimeout, which reads the value through SleepTimeout
        // and would deadlock on the same mutex.
        std::lock_guard lock(Mutex());
        State().sleepTimeout = timeout;
    }
    ApplySleepTimeout();
}

void Application::ApplySleepTimeout() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (SleepTimeout() == NEVER_SLEEP)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

int Application::TargetFrameRate() {
    return Time::TargetFrameRate();
}
void Application::SetTargetFrameRate(int fps) {
    Time::SetTargetFrameRate(fps);
}

void Application::Quit() {
    Engine::Quit();
}

bool Application::IsOpenableURL(const std::string& url) {
    // The unsigned type matters: as negative signed chars, UTF-8 bytes from 0x80 up would compare
    // below 0x20 and be refused.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    std::string scheme = Lower(url.substr(0, colon));
    std::string rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https")
        return rest.size() > 2 && rest.compare(0, 2, "//") == 0 && rest[2] != '/';
    if (scheme == "mailto" || scheme == "file") return !rest.empty();
    return false;
}

std::vector<std::string> Application::BrowserCommand(const std::string& url) {
    return {"xdg-open", url};
}

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableURL(url)) {
        Log::Error("OpenURL refused: '" + Printable(url) + "'");
        return false;
    }
    bool launch;
    {
        std::lock_guard lock(Mutex());
        // Recorded before the launch is decided, so an address is listed even if no browser starts
        // or the spawn fails.
        State().openedUrls.push_back(url);
        launch = State().launchesBrowser;
    }
    launch = launch && !NoBrowserInEnvironment();
    // True here means the address was accepted, not that anything was opened.
    if (!launch) return true;

    auto command = BrowserCommand(url);
    // These pointers refer into the strings of command, which must stay alive and unchanged until
    // the spawn returns. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (auto& a : command) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    // A child inherits blocked and ignored signals, so the browser is given an empty mask and
    // default handling for the listed ones.
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD, SIGHUP}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Keeps the browser from reading this program's standard input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    pid_t pid = 0;
    // Returns the error number instead of setting errno, hence strerror(rc) below.
    int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        Log::Error(std::string("OpenURL: cannot start ") + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    // Reaped in the background so no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        // Waits for this pid alone, leaving other children to their owners, and tries again when a
        // signal interrupts the wait.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::string Application::LastOpenedURL() {
    std::lock_guard lock(Mutex());
    return State().openedUrls.empty() ? std::string() : State().openedUrls.back();
}

std::vector<std::string> Application::OpenedURLs() {
    std::lock_guard lock(Mutex());
    return State().openedUrls;
}

bool Application::LaunchesBrowser() {
    std::lock_guard lock(Mutex());
    // The environment is consulted on each call, so SetLaunchesBrowser(true) cannot override the
    // variable.
    return State().launchesBrowser && !NoBrowserInEnvironment();
}

void Application::SetLaunchesBrowser(bool launch) {
    std::lock_guard lock(Mutex());
    State().launchesBrowser = launch;
}

NetworkReachability Application::InternetReachability() {
    std::lock_guard lock(Mutex());
    // Reports the stored value; no network is probed.
    return State().reachability;
}

void Application::SetInternetReachability(NetworkReachability reachability) {
    std::lock_guard lock(Mutex());
    State().reachability = reachability;
}

}  // namespace engine
