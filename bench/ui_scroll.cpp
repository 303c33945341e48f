// One engine frame with a scroll view of 500 recycled rows dragged by a finger every frame: input routing,
// drag, row recycling and binding, layout and drawing into the null renderer, against an empty frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/TestLoop.h"
#include "platform/engine/render/NullRenderer.h"
#include "platform/engine/render/RenderPipeline.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RecycledList.h"
#include "platform/ui/ScrollView.h"

namespace {

using engine::GameObject;
using engine::Vec2;

constexpr int ITEMS = 500;
constexpr float ROW = 150;

std::shared_ptr<engine::NullRenderer> Start() {
    engine::ResetWorld();
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    auto renderer = std::make_shared<engine::NullRenderer>(1080, 1920);
    engine::RenderPipeline::SetRenderer(renderer);
    return renderer;
}

// A song list: a 1000 x 1600 view of rows with a background, a title, a number and a play button.
ui::RecycledList& BuildList() {
    auto& root = GameObject::Create("Canvas");
    root.AddComponent<ui::Canvas>();
    auto& viewObject = GameObject::Create("View", &root);
    auto& view = viewObject.AddComponent<ui::ScrollView>();
    view.SetSizeDelta({1000, 1600});
    auto& contentObject = GameObject::Create("Content", &viewObject);
    auto& content = contentObject.AddComponent<ui::Panel>();
    content.SetSizeDelta({0, 0});
    content.SetAnchor({0.5f, 1});
    content.SetPivot({0.5f, 1});
    auto& list = contentObject.AddComponent<ui::RecycledList>();
    list.SetItemSize(ROW);
    list.SetRowFactory([](GameObject& parent) -> GameObject& {
        auto& row = GameObject::Create("Row", &parent);
        auto& bg = row.AddComponent<ui::Image>();
        bg.SetSizeDelta({1000, ROW - 10});
        bg.SetRaycastTarget(false);
        auto& title = GameObject::Create("Title", &row).AddComponent<ui::Label>();
        title.SetSizeDelta({600, 60});
        title.SetAnchoredPosition({-100, 20});
        auto& number = GameObject::Create("Number", &row).AddComponent<ui::Label>();
        number.SetSizeDelta({100, 60});
        number.SetAnchoredPosition({-420, 0});
        auto& play = GameObject::Create("Play", &row).AddComponent<ui::Image>();
        play.SetSizeDelta({160, 90});
        play.SetAnchoredPosition({380, 0});
        play.SetCornerRadius(20);
        play.GetGameObject().AddComponent<ui::Button>();
        return row;
    });
    list.SetBind([](GameObject& row, int index) {
        row.FindChild("Title")->GetComponent<ui::Label>()->SetText("Song " + std::to_string(index + 1));
        row.FindChild("Number")->GetComponent<ui::Label>()->SetText(std::to_string(index + 1));
        row.GetComponent<ui::Image>()->SetColor(index % 2 ? engine::Color(0.9f, 0.9f, 1)
                                                          : engine::Color::White());
    });
    list.SetItemCount(ITEMS);
    return list;
}

void BM_EmptyFrame(benchmark::State& state) {
    Start();
    engine::TestLoop::RunFrames(2);
    auto& clock = engine::TestLoop::Clock();
    for (auto _ : state) {
        clock.Advance(1.0 / 60);
        engine::Engine::Frame();
    }
    engine::ResetWorld();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_DragRecycledList500(benchmark::State& state) {
    auto renderer = Start();
    auto& list = BuildList();
    engine::TestLoop::RunFrames(2);
    // The finger goes down on the list and then sweeps up and down 1200 pixels, 24 pixels a frame, so
    // the content keeps moving and a row is recycled every few frames.
    const Vec2 start{540, 400};
    engine::Input::InjectTouchBegin(1, start);
    engine::TestLoop::RunFrames(1);
    auto& clock = engine::TestLoop::Clock();
    long frame = 0;
    for (auto _ : state) {
        const long t = frame++ % 100;
        const float y = start.y + 24.f * float(t < 50 ? t : 100 - t);
        engine::Input::InjectTouchMove(1, {start.x, y});
        clock.Advance(1.0 / 60);
        engine::Engine::Frame();
    }
    state.counters["rows"] = list.RowCount();
    state.counters["binds/frame"] = benchmark::Counter(double(list.BindCount()) / double(frame));
    state.counters["draws"] = double(renderer->Commands().size());
    engine::Input::InjectTouchEnd(1, start);
    engine::ResetWorld();
}
BENCHMARK(BM_DragRecycledList500)->Unit(benchmark::kMicrosecond);

}  // namespace
