// A play-screen-sized frame: 2,000 textured quads and 50 texts, through the recording back end and the
// software SDL renderer.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/render/NullRenderer.h"
#include "platform/engine/render/SdlRenderer.h"
#include "platform/engine/render/TextCache.h"

namespace {

using namespace engine;

constexpr int QUADS = 2000;
constexpr int TEXTS = 50;

struct Scene {
    std::vector<Texture> textures;
    std::vector<std::string> texts;
    Scene() {
        for (int i = 0; i < 8; ++i) {
            Image image(64, 64, Rgba8{uint8_t(30 * i), 120, 200, 255});
            image.FillRect(8, 8, 48, 48, Rgba8{255, 255, 255, 160});
            textures.push_back(Texture::FromImage(std::move(image), "sprite" + std::to_string(i)));
        }
        for (int i = 0; i < TEXTS; ++i) texts.push_back("Score " + std::to_string(i * 37));
    }
};

// Every `rotateEvery`-th quad is turned (0: none).
void DrawFrame(Renderer& r, const Scene& scene, int rotateEvery = 5) {
    r.BeginFrame(Color(0.1f, 0.1f, 0.15f));
    r.SetTransform(ViewTransform::Ortho({0, 0, 1088, 1934}, float(r.Width()), float(r.Height())));
    TextureDraw d;
    for (int i = 0; i < QUADS; ++i) {
        d.dest = {float((i * 53) % 1000), float((i * 97) % 1800), 90, 90};
        d.tint = Color(1, 1, 1, 0.5f + 0.5f * float(i % 2));
        d.rotation = (rotateEvery > 0 && i % rotateEvery == 0) ? float(i % 360) : 0;
        r.DrawTexture(scene.textures[size_t(i) % scene.textures.size()], d);
    }
    TextStyle style;
    style.size = 40;
    style.hAlign = HAlign::Center;
    for (int i = 0; i < TEXTS; ++i) r.DrawText(scene.texts[size_t(i)], {544, float(40 + i * 36)}, style);
    r.EndFrame();
}

void BM_NullRendererFrame(benchmark::State& state) {
    const Scene scene;
    NullRenderer r(720, 1280);
    for (auto _ : state) {
        DrawFrame(r, scene);
        benchmark::DoNotOptimize(r.Commands().data());
    }
    state.counters["draws"] = double(r.Commands().size());
}
BENCHMARK(BM_NullRendererFrame)->Unit(benchmark::kMicrosecond);

void BM_SoftwareRendererFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO);
    const Scene scene;
    auto r = SdlRenderer::CreateSoftware(int(state.range(0)), int(state.range(0)) * 16 / 9);
    const int rotateEvery = int(state.range(1));
    DrawFrame(*r, scene, rotateEvery);  // uploads and rasterises once, outside the timing
    for (auto _ : state) DrawFrame(*r, scene, rotateEvery);
    state.counters["rasterised"] = double(r->LastFrameStats().textRasterised);
}
// Arguments: width in pixels, every n-th quad turned (0: none). The software renderer turns a picture
// by making a turned copy of it on every draw, which dominates its frame.
BENCHMARK(BM_SoftwareRendererFrame)
    ->Args({360, 5})
    ->Args({720, 5})
    ->Args({720, 0})
    ->Unit(benchmark::kMillisecond);

// Cost of a text not yet in the cache (Latin and Japanese).
void BM_TextRasteriseMiss(benchmark::State& state) {
    TextStyle style;
    style.size = 40;
    style.font = state.range(0) ? "Fonts/fontJapanese" : "Fonts/fontLatin";
    const std::string base = state.range(0) ? "こんにちは " : "Hello tiles ";
    TextCache& cache = TextCache::Shared();
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(cache.Get(base + std::to_string(n++), style));
}
BENCHMARK(BM_TextRasteriseMiss)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
