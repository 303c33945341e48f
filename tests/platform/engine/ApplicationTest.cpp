/*
 * Checks the application services: the stored device id, opening addresses in a browser, facts
 * about the platform, language, sleep timeout, frame rate and quitting. Much of this is global
 * state, so the tests set a value, read it back and in places reset the world to see what
 * survives. The device id survives because it lies in a file, while platform, reachability and
 * debug overrides return to their defaults. Environment variables are changed through scoped
 * objects. Two browser tests really try to start a program, with PATH pointed into the data
 * folder.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "platform/engine/SafeFile.h"
#include "platform/engine/Time.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/WorldFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Application;
using engine::RuntimePlatform;

using testsupport::ScopedEnv;

class ApplicationTest : public testsupport::WorldFixture {
protected:
    // Imitates a new start of the program on the same device. The data path is set after the
    // reset, so the new world finds the files of the old one.
    void Restart() {
        engine::ResetWorld();
        engine::Paths::SetPersistentDataPath(DataDir());
    }
};

TEST_F(ApplicationTest, DeviceIdIsMadeOnceAndKeptAcrossRestarts) {
    std::string id = Application::DeviceUniqueIdentifier();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
    // The file holds the bare id, with no newline or other text around it.
    EXPECT_EQ(engine::SafeFile::Read((fs::path(DataDir()) / "device_id").string()), id);
    Restart();
    EXPECT_EQ(Application::DeviceUniqueIdentifier(), id);

    // A fresh data folder plays the part of a second device. Getting another id there shows that
    // the id belongs to the folder and is not computed from the machine.
    std::string otherDevice = engine::Paths::MakeTempFolder("keyrun-other-device");
    engine::ResetWorld();
    engine::Paths::SetPersistentDataPath(otherDevice);
    EXPECT_NE(Application::DeviceUniqueIdentifier(), id);
    fs::remove_all(otherDevice);
}

TEST_F(ApplicationTest, DamagedDeviceIdFileGetsANewIdThatThenStays) {
    // Four digits instead of 32, so the stored text cannot be taken as an id.
    engine::SafeFile::Write((fs::path(DataDir()) / "device_id").string(), "0123");
    std::string id = Application::DeviceUniqueIdentifier();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}")));
    // Without this restart the test could not tell an id held in memory from one that replaced the
    // damaged file.
    Restart();
    EXPECT_EQ(Application::DeviceUniqueIdentifier(), id);
}

TEST_F(ApplicationTest, OpenUrlAcceptsOnlyBrowserSchemes) {
    struct Case {
        std::string url;
        bool accepted;
    };
    // Schemes match in either case, web addresses need a host after the two slashes, and leading
    // blanks or control characters are refused. The last entry gives its length, 20 characters of
    // address plus the zero byte and the x, because a plain literal would end at the zero byte and
    // become a valid address.
    const std::vector<Case> cases = {
        {"https://play.example.com/store/apps/details?id=com.nuvo.keyrun", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"mailto:support@example.com?subject=Feedback from keyrun", true},
        {"file:///tmp/table.html", true},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"ftp://example.com/file", false},
        {"/etc/passwd", false},
        {"--help", false},
        {"https:", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"mailto:", false},
        {"", false},
        {" https://example.com", false},
        {"https://example.com/\nrm -rf", false},
        {std::string("https://example.com/\0x", 22), false},
    };
    size_t opened = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Cleared for each case; otherwise the error of an earlier refusal would satisfy the check
        // for a later one.
        LogLines().Clear();
        EXPECT_EQ(Application::OpenURL(c.url), c.accepted);
        opened += c.accepted;
        // Refused addresses must not be recorded, so the list grows by one for an accepted case
        // and by none for a refused one.
        ASSERT_EQ(Application::OpenedURLs().size(), opened);
        if (c.accepted)
            EXPECT_EQ(Application::LastOpenedURL(), c.url);
        else
            EXPECT_TRUE(LogLines().Contains("OpenURL refused", engine::LogLevel::Error));
    }
}

TEST_F(ApplicationTest, TestWorldsAndTheEnvironmentSwitchTheBrowserOff) {
    EXPECT_FALSE(Application::LaunchesBrowser()) << "a test world never opens a browser by itself";
    Application::SetLaunchesBrowser(true);
    EXPECT_TRUE(Application::LaunchesBrowser());
    {
        // The variable wins over SetLaunchesBrowser(true) and is read at the time of the call. The
        // inner block limits it to this one check.
        ScopedEnv off("KEYRUN_NO_BROWSER", "1");
        EXPECT_FALSE(Application::LaunchesBrowser());
    }
    // The command is a list of separate arguments, so the address needs no quoting and its
    // semicolon stays plain text.
    EXPECT_EQ(Application::BrowserCommand("https://a.example/?x=1;y"),
              (std::vector<std::string>{"xdg-open", "https://a.example/?x=1;y"}));
}

// A stand-in xdg-open on PATH writes the arguments it got, one per line; a shell reading the address
// would instead run the commands hidden in it.
TEST_F(ApplicationTest, TheBrowserGetsTheAddressAsOneArgumentWithoutAShell) {
    fs::path bin = fs::path(DataDir()) / "bin";
    fs::create_directories(bin);
    fs::path argsFile = fs::path(DataDir()) / "args.txt";
    fs::path pwned = fs::path(DataDir()) / "pwned";
    {
        // The block closes the script before it is run. Linux refuses to execute a file that is
        // still open for writing, and the text might not be flushed yet.
        std::ofstream script(bin / "xdg-open");
        // The arguments go to a .tmp file that is then renamed. A rename within one folder is
        // atomic, so once args.txt exists it is complete and the waiting loop cannot read half of
        // it.
        script << "#!/bin/sh\n"
               << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << argsFile.string() << ".tmp'\n"
               << "mv '" << argsFile.string() << ".tmp' '" << argsFile.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    ScopedEnv path("PATH",
                   bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
    // If this variable were set where the tests run, it would overrule SetLaunchesBrowser below
    // and nothing would start.
    ScopedEnv on("KEYRUN_NO_BROWSER", std::nullopt);
    Application::SetLaunchesBrowser(true);

    // Packs a blank, semicolon, command substitution, backticks, both kinds of quote and a pipe
    // into one address. If a shell read it, one of the touch commands could create the pwned file.
    std::string url = "https://example.com/a b?q=1;touch " + pwned.string() + "&r=$(touch " + pwned.string() +
                      ")`touch " + pwned.string() + "`'\"|touch " + pwned.string();
    ASSERT_TRUE(Application::OpenURL(url));

    // The browser is a separate process, so its output may appear after OpenURL has returned.
    // Polling every 5 ms ends soon after that, and the limit of ten seconds keeps a failure from
    // hanging the run.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(argsFile) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(fs::exists(argsFile)) << "the stand-in browser never ran";
    std::ifstream in(argsFile);
    std::vector<std::string> args;
    for (std::string line; std::getline(in, line);) args.push_back(line);
    // One element equal to the whole address: a split at the blank would give more.
    EXPECT_EQ(args, std::vector<std::string>{url});
    EXPECT_FALSE(fs::exists(pwned));
}

TEST_F(ApplicationTest, AMissingBrowserProgramIsAnErrorNotACrash) {
    // This folder is never created, so the search for xdg-open finds nothing.
    ScopedEnv path("PATH", (fs::path(DataDir()) / "empty").string());
    ScopedEnv on("KEYRUN_NO_BROWSER", std::nullopt);
    Application::SetLaunchesBrowser(true);
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    EXPECT_TRUE(LogLines().Contains("OpenURL: cannot start xdg-open", engine::LogLevel::Error));
}

TEST_F(ApplicationTest, PlatformFactsStandInForAnAndroidPlayer) {
    EXPECT_EQ(Application::Platform(), RuntimePlatform::Android);
    EXPECT_FALSE(Application::IsEditor());
    Application::SetPlatform(RuntimePlatform::LinuxEditor);
    EXPECT_TRUE(Application::IsEditor());
    // Both values are forced in turn, since either one alone could equal the default of the
    // current build.
    Application::SetDebugBuildOverride(false);
    EXPECT_FALSE(Application::IsDebugBuild());
    Application::SetDebugBuildOverride(true);
    EXPECT_TRUE(Application::IsDebugBuild());
    Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    EXPECT_EQ(Application::InternetReachability(), engine::NetworkReachability::NotReachable);

    // Drops the overrides. The debug answer then follows the build macro again, although true was
    // forced last.
    engine::ResetWorld();
    EXPECT_EQ(Application::Platform(), RuntimePlatform::Android);
    EXPECT_EQ(Application::InternetReachability(), engine::NetworkReachability::ReachableViaLocalAreaNetwork);
#ifdef KEYRUN_DEBUG_BUILD
    EXPECT_TRUE(Application::IsDebugBuild());
#else
    EXPECT_FALSE(Application::IsDebugBuild());
#endif
}

TEST_F(ApplicationTest, OperatingSystemTextHasTheAndroidFormAnUpdateCheckReads) {
    // The update check drops "Android OS " and "API-", splits at blanks and reads the third piece.
    std::string text = Application::OperatingSystem();
    // As an example, "Android OS 13 / API-33 (x)" becomes "13 / 33 (x)", whose third piece is 33.
    // Changing the blanks or the order in the text would move another piece into that place.
    for (const char* drop : {"Android OS ", "API-"})
        if (auto at = text.find(drop); at != std::string::npos) text.erase(at, std::strlen(drop));
    std::istringstream pieces(text);
    std::string a, b, level;
    pieces >> a >> b >> level;
    EXPECT_EQ(level, "33") << Application::OperatingSystem();
    EXPECT_FALSE(Application::DeviceModel().empty());
    EXPECT_FALSE(Application::DeviceName().empty());
    Application::SetDeviceModel("Pixel 7");
    EXPECT_EQ(Application::DeviceModel(), "Pixel 7");
}

TEST_F(ApplicationTest, SystemLanguageFollowsTheEnvironmentUnlessSet) {
    // By POSIX rules LC_ALL and LC_MESSAGES take precedence over LANG, so both are cleared before
    // LANG is given a value.
    ScopedEnv all("LC_ALL", std::nullopt), msg("LC_MESSAGES", std::nullopt), lang("LANG", "fi_FI.UTF-8");
    EXPECT_EQ(Application::SystemLanguage(), engine::SystemLanguage::Finnish);
    // Unknown is a value like the others and hides the environment; only nullopt removes the
    // setting.
    Application::SetSystemLanguage(engine::SystemLanguage::Unknown);
    EXPECT_EQ(Application::SystemLanguage(), engine::SystemLanguage::Unknown);
    Application::SetSystemLanguage(std::nullopt);
    EXPECT_EQ(Application::SystemLanguage(), engine::SystemLanguage::Finnish);
}

TEST_F(ApplicationTest, NeverSleepHoldsOffTheScreenSaverWhileVideoRuns) {
    Application::SetSleepTimeout(Application::NEVER_SLEEP);
    EXPECT_EQ(Application::SleepTimeout(), Application::NEVER_SLEEP) << "kept without video";

    // SDL's dummy driver starts video without a display. The variable has to be in place before
    // the subsystem is initialised.
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The timeout was chosen before video ran, so it is applied now. Later changes reach SDL from
    // SetSleepTimeout itself.
    Application::ApplySleepTimeout();
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    Application::SetSleepTimeout(Application::SYSTEM_SETTING);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    Application::SetSleepTimeout(Application::NEVER_SLEEP);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(ApplicationTest, FrameRateAndQuitPassThroughToTheEngine) {
    Application::SetTargetFrameRate(30);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 30);
    EXPECT_FALSE(engine::Engine::QuitRequested());
    Application::Quit();
    EXPECT_TRUE(engine::Engine::QuitRequested());
}

}  // namespace
