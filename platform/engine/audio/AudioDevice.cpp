#include "platform/engine/audio/AudioDevice.h"

#include <SDL.h>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#endif

namespace engine {
namespace {

#ifdef __linux__
// Above every ordinary thread, below the system's own real-time work.
constexpr int REAL_TIME_PRIORITY = 10;

bool RunsRealTime() {
    int policy = 0;
    sched_param param{};
    return pthread_getschedparam(pthread_self(), &policy, &param) == 0 && (policy == SCHED_RR || policy == SCHED_FIFO);
}
#endif

}  // namespace

AudioThreadPriority RaiseAudioThreadPriority() {
#ifdef __linux__
    // SDL asks rtkit, as a desktop session offers it; a process allowed real-time scheduling sets it itself.
    if (SDL_LinuxSetThreadPriorityAndPolicy(gettid(), SDL_THREAD_PRIORITY_TIME_CRITICAL, SCHED_RR) == 0 &&
        RunsRealTime())
        return AudioThreadPriority::RealTime;
    sched_param param{};
    param.sched_priority = REAL_TIME_PRIORITY;
    if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0) return AudioThreadPriority::RealTime;
#endif
    return SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL) == 0 ? AudioThreadPriority::Raised
                                                                          : AudioThreadPriority::Normal;
}

const char* AudioThreadPriorityName(AudioThreadPriority priority) {
    switch (priority) {
        case AudioThreadPriority::RealTime: return "real-time";
        case AudioThreadPriority::Raised: return "raised";
        case AudioThreadPriority::Normal: break;
    }
    return "normal";
}

}  // namespace engine
