/*
 * Keeps a list of drawing passes sorted by order and runs them through the current renderer, once
 * per frame or into an offscreen target. All functions share one PipelineState, and the first call
 * to any of them creates it and hooks RenderFrame into the Render phase. Both ways of rendering go
 * through RunPass, whose list of running passes lets a pass capture the picture without calling
 * itself.
 */
#include "platform/engine/render/RenderPipeline.h"

#include <algorithm>
#include <vector>

#include "platform/engine/FrameHooks.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/render/Renderer.h"

namespace engine {
namespace {

struct Pass {
    RenderPipeline::PassId id;
    int order;
    std::string name;
    std::function<void(Renderer&)> draw;
};

struct PipelineState {
    std::shared_ptr<Renderer> renderer;
    std::vector<Pass> passes;
    RenderPipeline::PassId nextId = 1;
    Color background = Color::Black();
    std::vector<RenderPipeline::PassId> running;  // passes drawing now, innermost last
};

// The state is allocated once and never freed. A reset assigns a fresh value to the same object,
// so the hook stays registered, but the ids start at 1 again: a PassId from before a reset must
// not be used after it.
PipelineState& State() {
    static PipelineState* s = [] {
        auto* st = new PipelineState();
        RegisterReset([] { State() = PipelineState(); });
        FrameHooks::Register(FramePhase::Render, "RenderPipeline", [] { RenderPipeline::RenderFrame(); });
        return st;
    }();
    return *s;
}

// Runs one pass, marked as running so an offscreen capture from inside it does not re-enter it.
void RunPass(const Pass& p, Renderer& r) {
    auto& running = State().running;
    running.push_back(p.id);
    // A throwing pass is logged and the passes after it still run.
    try {
        p.draw(r);
    } catch (const std::exception& e) {
        Log::Error("Exception in render pass " + p.name + ": " + e.what());
    }
    // A reset from inside the pass empties the list.
    if (!State().running.empty()) State().running.pop_back();
}

}  // namespace

void RenderPipeline::SetRenderer(std::shared_ptr<Renderer> renderer) {
    State().renderer = std::move(renderer);
}
Renderer* RenderPipeline::Current() {
    return State().renderer.get();
}

RenderPipeline::PassId RenderPipeline::AddPass(int order, std::string name,
                                               std::function<void(Renderer&)> draw) {
    auto& s = State();
    PassId id = s.nextId++;
    s.passes.push_back({id, order, std::move(name), std::move(draw)});
    // The stable sort keeps passes of equal order as added: A at 10, B at 20 and C at 10 run as A,
    // C, B.
    std::stable_sort(s.passes.begin(), s.passes.end(),
                     [](const Pass& a, const Pass& b) { return a.order < b.order; });
    return id;
}

void RenderPipeline::SetPassOrder(PassId id, int order) {
    auto& s = State();
    for (auto& p : s.passes)
        if (p.id == id) p.order = order;
    std::stable_sort(s.passes.begin(), s.passes.end(),
                     [](const Pass& a, const Pass& b) { return a.order < b.order; });
}

void RenderPipeline::RemovePass(PassId id) {
    auto& p = State().passes;
    p.erase(std::remove_if(p.begin(), p.end(), [id](const Pass& x) { return x.id == id; }), p.end());
}

size_t RenderPipeline::PassCount() {
    return State().passes.size();
}

void RenderPipeline::SetBackground(Color color) {
    State().background = color;
}

void RenderPipeline::RenderFrame() {
    auto& s = State();
    if (!s.renderer) return;
    Renderer& r = *s.renderer;
    r.BeginFrame(s.background);
    // Passes may add or remove passes while drawing: walk a copy.
    auto passes = s.passes;
    for (auto& p : passes) RunPass(p, r);
    r.EndFrame();
}

bool RenderPipeline::RenderOffscreen(OffscreenTarget& target, int maxOrder) {
    auto& s = State();
    if (!s.renderer) return false;
    auto renderer = s.renderer;  // kept alive while drawing
    if (!renderer->BeginOffscreen(target, s.background)) return false;
    auto passes = s.passes;
    for (auto& p : passes) {
        // The limit is inclusive, and stopping here relies on the sorted list: with orders 0, 10
        // and 20 and a limit of 10, the first two run.
        if (p.order > maxOrder) break;
        const auto& running = State().running;
        // Without this skip, a pass that captures from its own draw function would recurse.
        if (std::find(running.begin(), running.end(), p.id) != running.end()) continue;
        RunPass(p, *renderer);
    }
    return renderer->EndOffscreen(target);
}

}  // namespace engine
