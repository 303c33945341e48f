#pragma once
// The desktop video-ad service: placements by name, ready once the service has been initialised with a
// game id and the load delay has passed. Showing a ready placement covers nothing on the desktop; its
// result (failed, skipped or finished) is delivered on the main thread at the first frame step after the
// show duration (none unless a test sets one), and the placement loads again. Before Initialize nothing is ever ready.
//
//   sdk::VideoAdService::Initialize("1234567");
//   if (sdk::VideoAdService::IsReady("rewardedVideo"))
//       sdk::VideoAdService::Show("rewardedVideo", [](sdk::VideoAdService::ShowResult r) { ... });
#include <functional>
#include <string>

namespace sdk {

class VideoAdService {
public:
    enum class ShowResult { Failed, Skipped, Finished };
    using ResultHandler = std::function<void(ShowResult)>;

    static void Initialize(const std::string& gameId);
    static bool IsInitialized();
    static const std::string& GameId();
    static bool IsReady(const std::string& placement);
    // Shows the placement when ready (handler may be empty); false when it was not ready.
    static bool Show(const std::string& placement, ResultHandler handler = {});

    // --- Test controls ---
    static void SetResult(ShowResult result);  // default Finished
    static void SetLoadDelay(double seconds);   // default 0.5
    static void SetShowDuration(double seconds);  // how long a shown video plays before it answers; default 0
    static int ShowCount();
};

}  // namespace sdk
