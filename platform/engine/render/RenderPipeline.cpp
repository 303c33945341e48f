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
};

PipelineState& State() {
    static PipelineState* s = [] {
        auto* st = new PipelineState();
        RegisterReset([] { State() = PipelineState(); });
        FrameHooks::Register(FramePhase::Render, "RenderPipeline", [] { RenderPipeline::RenderFrame(); });
        return st;
    }();
    return *s;
}

}  // namespace

void RenderPipeline::SetRenderer(std::shared_ptr<Renderer> renderer) { State().renderer = std::move(renderer); }
Renderer* RenderPipeline::Current() { return State().renderer.get(); }

RenderPipeline::PassId RenderPipeline::AddPass(int order, std::string name, std::function<void(Renderer&)> draw) {
    auto& s = State();
    PassId id = s.nextId++;
    s.passes.push_back({id, order, std::move(name), std::move(draw)});
    std::stable_sort(s.passes.begin(), s.passes.end(), [](const Pass& a, const Pass& b) { return a.order < b.order; });
    return id;
}

void RenderPipeline::SetPassOrder(PassId id, int order) {
    auto& s = State();
    for (auto& p : s.passes)
        if (p.id == id) p.order = order;
    std::stable_sort(s.passes.begin(), s.passes.end(), [](const Pass& a, const Pass& b) { return a.order < b.order; });
}

void RenderPipeline::RemovePass(PassId id) {
    auto& p = State().passes;
    p.erase(std::remove_if(p.begin(), p.end(), [id](const Pass& x) { return x.id == id; }), p.end());
}

size_t RenderPipeline::PassCount() { return State().passes.size(); }

void RenderPipeline::SetBackground(Color color) { State().background = color; }

void RenderPipeline::RenderFrame() {
    auto& s = State();
    if (!s.renderer) return;
    Renderer& r = *s.renderer;
    r.BeginFrame(s.background);
    // Passes may add or remove passes while drawing: walk a copy.
    auto passes = s.passes;
    for (auto& p : passes) {
        try {
            p.draw(r);
        } catch (const std::exception& e) {
            Log::Error("Exception in render pass " + p.name + ": " + e.what());
        }
    }
    r.EndFrame();
}

}  // namespace engine
