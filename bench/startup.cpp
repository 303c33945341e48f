// Cold start: the desktop program (build/keyrun --timings) started five times, after one uncounted run
// that warms the file cache, each in a fresh data folder, headless (dummy video and audio), each quitting
// once its home screen is open. The launch is stamped just before the process is made
// (KEYRUN_LAUNCHED_AT), so the split starts at the true process start. Prints the last run's start-up
// split (milliseconds since the process started, at every start-up step) and the five totals with their
// median. Goal: the start-up's own waits (1.5 s) plus at most 150 ms.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs keyrun --timings with its data in `data`; what it printed, and whether it exited with 0.
bool RunKeyrun(const fs::path& keyrun, const fs::path& data, std::string& text) {
    int out[2];
    if (pipe(out) != 0) return false;
    const auto launched = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        setenv("KEYRUN_LAUNCHED_AT", std::to_string(launched).c_str(), 1);
        setenv("KEYRUN_DATA_DIR", data.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dup2(out[1], STDOUT_FILENO);
        if (FILE* null = std::fopen("/dev/null", "w")) dup2(fileno(null), STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execl(keyrun.c_str(), keyrun.c_str(), "--timings", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::array<char, 4096> buffer{};
    for (ssize_t n; (n = read(out[0], buffer.data(), buffer.size())) > 0;) text.append(buffer.data(), size_t(n));
    close(out[0]);
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main() {
    const fs::path keyrun = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "keyrun";
    if (!fs::exists(keyrun)) {
        std::printf("startup: skipped (%s is not built)\n", keyrun.c_str());
        return 0;
    }
    constexpr int RUNS = 5;
    std::vector<double> totals;
    std::string last;
    // Run 0 only warms the file cache (a freshly linked program is read from disk); it is not counted.
    for (int run = 0; run <= RUNS; ++run) {
        const fs::path data = fs::temp_directory_path() / ("keyrun-bench-startup-" + std::to_string(run));
        fs::remove_all(data);
        std::string text;
        const bool ok = RunKeyrun(keyrun, data, text);
        fs::remove_all(data);
        if (!ok) {
            std::printf("startup: keyrun --timings failed\n%s", text.c_str());
            return 1;
        }
        const auto at = text.find("cold start to the home screen's first frame: ");
        if (at == std::string::npos) {
            std::printf("startup: the home screen was not reached\n%s", text.c_str());
            return 1;
        }
        if (run == 0) continue;
        totals.push_back(std::atof(text.c_str() + at + std::strlen("cold start to the home screen's first frame: ")));
        last = text;
    }
    std::printf("%s", last.c_str());
    std::string each;
    for (double t : totals) each += " " + std::to_string(static_cast<int>(t));
    std::sort(totals.begin(), totals.end());
    const double median = totals[totals.size() / 2];
    std::printf("startup: %d cold starts (ms):%s; median %.0f = the start-up's own waits 1500 + %.0f (goal: at most 150)\n",
                RUNS, each.c_str(), median, median - 1500);
    return 0;
}
