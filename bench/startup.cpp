// Cold start: the desktop program (build/keyrun --timings) started three times, each in a fresh data
// folder, headless (dummy video and audio), each quitting once its home screen is open. Prints the last
// run's start-up split (milliseconds since the process started, at every start-up step) and the three
// totals. Goal: the start-up's own waits (1.5 s) plus at most 150 ms.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main() {
    namespace fs = std::filesystem;
    const fs::path keyrun = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "keyrun";
    if (!fs::exists(keyrun)) {
        std::printf("startup: skipped (%s is not built)\n", keyrun.c_str());
        return 0;
    }
    std::vector<std::string> totals;
    std::string last;
    for (int run = 0; run < 3; ++run) {
        const fs::path data = fs::temp_directory_path() / ("keyrun-bench-startup-" + std::to_string(run));
        fs::remove_all(data);
        const std::string command = "KEYRUN_DATA_DIR='" + data.string() +
                                    "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + keyrun.string() +
                                    "' --timings 2>/dev/null";
        FILE* out = popen(command.c_str(), "r");
        if (!out) return 1;
        std::string text;
        std::array<char, 4096> buffer{};
        while (fgets(buffer.data(), buffer.size(), out)) text += buffer.data();
        const int rc = pclose(out);
        fs::remove_all(data);
        if (rc != 0) {
            std::printf("startup: keyrun --timings failed\n%s", text.c_str());
            return 1;
        }
        const auto at = text.find("cold start to");
        totals.push_back(at == std::string::npos ? "no home screen" : text.substr(at, text.find('\n', at) - at));
        last = text;
    }
    std::printf("%s", last.c_str());
    for (const auto& t : totals) std::printf("startup: %s\n", t.c_str());
    return 0;
}
