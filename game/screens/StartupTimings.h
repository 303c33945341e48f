#pragma once
// "keyrun --timings": where a cold start's time goes. Begin, first thing in main, keeps every log line
// from then on with its time and watches the frames; once the home screen has drawn its first frame and
// its opening has ended, Finished holds and Report lists the lines as milliseconds since the process
// started (the window, the audio output, each start-up step, the piano samples, the home screen), with
// the total and what is left of it after the start-up's own fixed waits.
#include <string>

namespace Nuvo::Keyrun {

class StartupTimings {
public:
    // The start-up's own waits from the moment its initializer starts to the home screen's opening: the
    // versions wait and the 0.3 s polls (the steps' waits overlap them).
    static constexpr double OWN_WAITS_MS = 1500;
    static constexpr double GOAL_REST_MS = 150;

    static void Begin();
    static bool Finished();
    static std::string Report();
};

}  // namespace Nuvo::Keyrun
