// The song list screen over a 2000-song catalogue: one engine frame while a finger drags the list up and
// down (row recycling, rebinding a song row with its lock state, marks and banners, layout, drawing into
// the null renderer), and the refresh that runs each time the tab is shown.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/player/GameManager.h"
#include "game/player/HighScoreManager.h"
#include "game/player/ProfileHelper.h"
#include "game/screens/SongListSceneController.h"
#include "game/screens/SongListView.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "platform/engine/TestLoop.h"
#include "platform/engine/render/NullRenderer.h"
#include "platform/engine/render/RenderPipeline.h"
#include "platform/ui/Canvas.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace Nuvo::Keyrun;

constexpr int SONGS = 2000;

// Builds the whole song list screen for one benchmark run and tears it down again. Both benchmarks
// create one before their timed loop, so set-up is not part of the measured time. The engine world
// is reset at both ends because the managers are reached through global instances that would
// otherwise carry state from one run to the next.
struct World {
    std::shared_ptr<engine::NullRenderer> renderer;
    std::string dataDir;
    // Borrowed pointers into the scene built by the constructor; they must not be used once the
    // world has been reset.
    SongListView* view = nullptr;
    ui::RecycledList* list = nullptr;

    World() {
        engine::ResetWorld();
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        dataDir = engine::Paths::MakeTempFolder("keyrun-bench");
        engine::Paths::SetPersistentDataPath(dataDir);
        renderer = std::make_shared<engine::NullRenderer>(1080, 1920);
        engine::RenderPipeline::SetRenderer(renderer);

        auto* store = GameManager::Instance();
        store->configs = std::make_shared<GameConfigModel>();
        store->configs->indexNativeAds = {5, 15};
        store->configs->nativeAdsSlot1 = {"ad-1"};
        store->configs->nativeAdsSlot2 = {"ad-2"};
        auto catalogue = std::make_shared<StoreDataModel>();
        catalogue->version = 1;
        for (int i = 0; i < SONGS; ++i) {
            auto song = std::make_shared<SongDataModel>();
            // IDs count from 1 but store IDs from 0, so the song with ID 1 is "song_0". The
            // purchases and scores below refer to songs by store ID.
            song->ID = i + 1;
            song->storeID = "song_" + std::to_string(i);
            song->name = "Song number " + std::to_string(i + 1);
            song->author = "Composer " + std::to_string(i % 40);
            // The different moduli mix unlock levels, prices and item types across neighbouring
            // rows, so successive rebinds do not all show the same kind of row.
            song->levelToUnlock = i % 30;
            song->pricePrimary = 10 + i % 90;
            song->type = static_cast<SongItemType>(i % 3);
            catalogue->listAllSongs.emplace_back(song);
        }
        store->storeData = catalogue;
        ProfileHelper::Instance()->Initialize(nullptr);
        ProfileHelper::Instance()->InitializeUserData(nullptr);
        // The largest index is 49 * 37 = 1813, below SONGS, so the 50 purchases are distinct songs
        // of the catalogue spread along the list.
        for (int i = 0; i < 50; ++i) ProfileHelper::Instance()->ListBoughtSongs().push_back("song_" + std::to_string(i * 37));
        HighScoreManager::Instance()->Initialize();
        // Every third song gets a score. As i steps by 3, i % 4 runs 0, 3, 2, 1 and repeats, so
        // all four star values occur.
        for (int i = 0; i < SONGS; i += 3) HighScoreManager::Instance()->UpdateHighScore("song_" + std::to_string(i), i % 4, ScoreType::Star);

        auto& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<ui::Canvas>();
        auto* screen = dynamic_cast<SongListSceneController*>(SongListSceneController::BuildScene(canvas));
        screen->GetGameObject().SetActive(true);
        view = screen->viewSongList.Get();
        list = view->itemScrollList.Get();
        // These frames run before any timing starts, so the first ones after the screen is
        // activated do not count.
        engine::TestLoop::RunFrames(20);
    }
    ~World() {
        // The world goes first, while its data folder still exists. The error_code overload then
        // keeps a failed removal from throwing out of the destructor.
        engine::ResetWorld();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
};

void BM_SongListDrag(benchmark::State& state) {
    World world;
    // The finger sweeps 1200 pixels up and down, 24 a frame: the content keeps moving and a row is
    // rebound every few frames.
    const Vec2 start{540, 700};
    engine::Input::InjectTouchBegin(1, start);
    // One frame passes with the finger down before the first move, so press and drag fall in
    // separate frames.
    engine::TestLoop::RunFrames(1);
    auto& clock = engine::TestLoop::Clock();
    // Rows bound while the screen was being built are subtracted later, leaving those of the drag.
    const long bindsBefore = world.list->BindCount();
    long frame = 0;
    for (auto _ : state) {
        // A triangle wave of 100 frames: t = 25 gives y = 700 + 600 = 1300, t = 50 the peak of
        // 1900, and t = 75 is back at 1300. The peak stays inside the 1920-pixel-high renderer.
        const long t = frame++ % 100;
        const float y = start.y + 24.f * float(t < 50 ? t : 100 - t);
        engine::Input::InjectTouchMove(1, {start.x, y});
        // The clock is stepped by hand, so each iteration is one frame of 1/60 s however long it
        // really took.
        clock.Advance(1.0 / 60);
        engine::Engine::Frame();
    }
    state.counters["entries"] = world.view->EntryCount();
    state.counters["rows"] = world.list->RowCount();
    state.counters["binds/frame"] = benchmark::Counter(double(world.list->BindCount() - bindsBefore) / double(frame));
    engine::Input::InjectTouchEnd(1, start);
}
BENCHMARK(BM_SongListDrag)->Unit(benchmark::kMicrosecond);

// Passes the same catalogue on every iteration and runs no frames in between, so work left to a
// later frame is not in this time.
void BM_SongListRefreshOnShow(benchmark::State& state) {
    World world;
    const auto catalogue = GameManager::Instance()->storeData;
    for (auto _ : state) world.view->RefreshSongList(catalogue);
    state.counters["rows"] = world.list->RowCount();
}
BENCHMARK(BM_SongListRefreshOnShow)->Unit(benchmark::kMicrosecond);

}  // namespace
