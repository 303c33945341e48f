/*
 * Takes pictures of the screen along two paths. CaptureScreenshot draws into an offscreen target
 * and answers directly, while CaptureNextFrame queues a Request that the ReadBack pass serves once
 * the frame is drawn. FailStale runs at the end of a frame and answers requests that no pass
 * served, so their callbacks still hear of the failure. Both queue paths take their requests out
 * of the shared state before Deliver runs the callbacks.
 */
#include "platform/engine/ScreenCapture.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <vector>

#include "platform/engine/FrameHooks.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/OffscreenTarget.h"
#include "platform/engine/render/Renderer.h"

namespace engine {
namespace {

struct Request {
    int frame;  // Time::FrameCount() when asked
    std::function<void(const CaptureResult&)> done;
};

struct CaptureState {
    std::vector<Request> pending;
    bool passAdded = false;  // the read-back pass, last of every frame
};

CaptureState& State() {
    static CaptureState* s = [] {
        auto* st = new CaptureState();
        RegisterReset([] { State() = CaptureState(); });  // the pipeline drops the pass in its own reset
        return st;
    }();
    return *s;
}

// Owns its list, so callbacks may queue new captures freely. Each call is guarded on its own: one
// that throws a std::exception is logged and the rest still get their result.
void Deliver(std::vector<Request> requests, const CaptureResult& result) {
    for (auto& r : requests) {
        try {
            r.done(result);
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a screen capture callback: ") + e.what());
        }
    }
}

void ReadBack(Renderer& renderer) {
    auto& s = State();
    if (s.pending.empty()) return;
    std::vector<Request> requests;
    // Empties the queue before any callback runs; a capture asked for inside a callback waits for
    // a later read-back.
    requests.swap(s.pending);
    CaptureResult result;
    if (!renderer.ReadPixels(result.image)) result.error = "the frame can't be read back";
    if (!result.Ok()) Log::Error("[Render] Screen capture failed: " + result.error);
    Deliver(std::move(requests), result);
}

// Requests no frame served: there was no renderer to draw one.
void FailStale() {
    auto& s = State();
    const int now = Time::FrameCount();
    std::vector<Request> stale, keep;
    // A request made at frame count 10 is kept while the count is still 10, since its frame may
    // not have been drawn yet, and fails once the count is 11.
    for (auto& r : s.pending) (r.frame < now ? stale : keep).push_back(std::move(r));
    if (stale.empty()) return;
    s.pending = std::move(keep);
    CaptureResult result;
    result.error = "no frame was drawn";
    Log::Error("[Render] Screen capture failed: " + result.error);
    Deliver(std::move(stale), result);
}

}  // namespace

CaptureResult ScreenCapture::CaptureScreenshot(int maxOrder) {
    CaptureResult result;
    Renderer* r = RenderPipeline::Current();
    if (!r) {
        result.error = "no renderer";
    } else if (r->Width() <= 0 || r->Height() <= 0) {
        result.error = "the screen has no size";
    } else {
        OffscreenTarget target(r->Width(), r->Height());
        // The cap keeps out the ReadBack pass, registered at INT_MAX; otherwise an offscreen
        // picture could be handed to callers waiting for the real frame.
        if (RenderPipeline::RenderOffscreen(target, std::min(maxOrder, INT_MAX - 1)) && target.HasPixels())
            result.image = target.Pixels();
        else
            result.error = "can't draw offscreen";
    }
    if (!result.Ok()) Log::Error("[Render] Screen capture failed: " + result.error);
    return result;
}

Texture ScreenCapture::CaptureScreenshotAsTexture(int maxOrder) {
    CaptureResult c = CaptureScreenshot(maxOrder);
    if (!c) return {};
    return Texture::FromImage(std::move(c.image), "screenshot");
}

PngResult ScreenCapture::CaptureScreenshotPng(int maxOrder) {
    CaptureResult c = CaptureScreenshot(maxOrder);
    if (!c) return {{}, c.error};
    return ImageCodec::EncodePng(c.image);
}

void ScreenCapture::CaptureNextFrame(std::function<void(const CaptureResult&)> done) {
    static std::once_flag hook;
    std::call_once(
        hook, [] { FrameHooks::Register(FramePhase::EndOfFrame, "ScreenCapture", [] { FailStale(); }); });
    auto& s = State();
    // A reset sets passAdded back to false, so the first request after it adds the pass again.
    if (!s.passAdded) {
        RenderPipeline::AddPass(INT_MAX, "ScreenCapture", [](Renderer& r) { ReadBack(r); });
        s.passAdded = true;
    }
    s.pending.push_back({Time::FrameCount(), std::move(done)});
}

size_t ScreenCapture::PendingCaptures() {
    return State().pending.size();
}

}  // namespace engine
