// A play-screen-sized scene through the cameras: 2,000 sprites (a fifth of them out of view, a tenth on
// a layer the camera does not draw, sorting orders mixed) and 50 world texts, one frame of the render
// pipeline including culling and sorting. Back ends: the recording one (with and without keeping the
// commands) and the software SDL renderer.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Reset.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextRenderer.h"
#include "platform/engine/render/NullRenderer.h"
#include "platform/engine/render/RenderPipeline.h"
#include "platform/engine/render/SdlRenderer.h"

namespace {

using namespace engine;

constexpr int SPRITES = 2000;
constexpr int TEXTS = 50;
constexpr float FIELD_WIDTH = 1088, FIELD_HEIGHT = 1934;
constexpr int HIDDEN_LAYER = 7;

// Builds the scene in a fresh world; the camera draws every layer but HIDDEN_LAYER.
Camera& BuildScene() {
    ResetWorld();
    std::vector<Sprite> sprites;
    for (int i = 0; i < 8; ++i) {
        Image image(64, 64, Rgba8{uint8_t(30 * i), 120, 200, 255});
        image.FillRect(8, 8, 48, 48, Rgba8{255, 255, 255, 160});
        sprites.push_back(Sprite::Create(Texture::FromImage(std::move(image)), {}, {0.5f, 0.5f}, 1));
    }
    auto& camObject = GameObject::Create("camera");
    camObject.SetPosition({FIELD_WIDTH / 2, FIELD_HEIGHT / 2, -10});
    auto& camera = camObject.AddComponent<Camera>();
    camera.SetOrthographicSize(FIELD_HEIGHT / 2);
    camera.SetCullingMask(Physics2D::ALL_LAYERS & ~Physics2D::LayerBit(HIDDEN_LAYER));

    auto& root = GameObject::Create("field");
    for (int i = 0; i < SPRITES; ++i) {
        auto& o = GameObject::Create("tile", &root);
        const bool outside = i % 5 == 0;  // above the view, as tiles waiting to scroll in
        o.SetLocalPosition(
            {float((i * 53) % 1000) + 45, float((i * 97) % 1800) + 45 + (outside ? 2500.f : 0.f), 0});
        o.SetLayer(i % 10 == 1 ? HIDDEN_LAYER : 11);
        auto& sr = o.AddComponent<SpriteRenderer>(sprites[size_t(i) % sprites.size()]);
        sr.SetSize(Vec2{90, 90});
        sr.SetSortingOrder((i * 7) % 5);
        sr.SetColor(Color(1, 1, 1, 0.5f + 0.5f * float(i % 2)));
    }
    for (int i = 0; i < TEXTS; ++i) {
        auto& o = GameObject::Create("label");
        o.SetPosition({FIELD_WIDTH / 2, float(60 + i * 36), 0});
        auto& t = o.AddComponent<TextRenderer>("Score " + std::to_string(i * 37));
        t.SetFontSize(40);
        t.SetAlignment(HAlign::Center, VAlign::Middle);
        t.SetSortingOrder(10);
    }
    return camera;
}

void BM_SceneFrameNullRenderer(benchmark::State& state) {
    auto recorder = std::make_shared<NullRenderer>(720, 1280);
    recorder->SetRecording(state.range(0) != 0);
    Camera& camera = BuildScene();
    RenderPipeline::SetRenderer(recorder);
    for (auto _ : state) {
        RenderPipeline::RenderFrame();
        benchmark::DoNotOptimize(recorder->Commands().data());
    }
    state.counters["drawn"] = double(camera.LastDrawCount());
    state.counters["commands"] = double(recorder->Commands().size());
    ResetWorld();
}
// Argument: 1 keeps every command (as tests read them), 0 only counts them.
BENCHMARK(BM_SceneFrameNullRenderer)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The scene side alone: culling and sorting with a camera whose drawables draw nothing.
void BM_SceneCullAndSort(benchmark::State& state) {
    auto recorder = std::make_shared<NullRenderer>(720, 1280);
    recorder->SetRecording(false);
    Camera& camera = BuildScene();
    for (auto* d : GameObject::FindObjectsOfType<SpriteRenderer>())
        d->SetAlpha(0);  // culled, sorted, not drawn
    for (auto* d : GameObject::FindObjectsOfType<TextRenderer>()) d->SetText("");
    for (auto _ : state) camera.Render(*recorder);
    state.counters["drawn"] = double(camera.LastDrawCount());
    ResetWorld();
}
BENCHMARK(BM_SceneCullAndSort)->Unit(benchmark::kMicrosecond);

void BM_SceneFrameSoftwareRenderer(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO);
    const int width = int(state.range(0));
    std::shared_ptr<SdlRenderer> renderer = SdlRenderer::CreateSoftware(width, width * 16 / 9);
    Camera& camera = BuildScene();
    RenderPipeline::SetRenderer(renderer);
    RenderPipeline::RenderFrame();  // uploads pictures and rasterises texts once, outside the timing
    for (auto _ : state) RenderPipeline::RenderFrame();
    state.counters["drawn"] = double(camera.LastDrawCount());
    ResetWorld();
}
BENCHMARK(BM_SceneFrameSoftwareRenderer)->Arg(360)->Arg(720)->Unit(benchmark::kMillisecond);

}  // namespace
