#pragma once
// The one thread-safe queue: work posted from any thread runs on the main thread at the start of the
// next frame, in posting order.
#include <functional>

namespace engine {

class MainThread {
public:
    static void Post(std::function<void()> work);
    // Runs everything posted so far (work posted while draining waits for the next drain).
    static void Drain();
    static size_t Pending();
};

}  // namespace engine
