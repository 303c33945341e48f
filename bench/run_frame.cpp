// One frame of a run: a shipped song at its maximum speed on the real run engine and playfield (twelve
// tiles on the field), a finger pressing each tile as it comes (long tiles held), two more fingers
// resting on the screen and judged every frame, and the piano's notes mixed into the null audio device
// (one frame of output per frame). Goal: under 0.2 ms of CPU a frame. Run on the plain tiles (judged
// by their touch boxes) and on the scene's tile objects (judged through physics), the latter also drawn
// through the render pipeline into the command-counting renderer (culling, sorting, draw calls; no
// pixels).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "game/play/BasicTile.h"
#include "game/play/InGameUIController.h"
#include "game/play/KeyrunGamePlay.h"
#include "game/play/LevelDataModel.h"
#include "game/play/MidiPlayer.h"
#include "game/play/PlayfieldScene.h"
#include "game/play/PlayfieldRun.h"
#include "game/play/SaveBinarySongDataSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TestLoop.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/Mixer.h"
#include "platform/engine/audio/NullAudioDevice.h"
#include "platform/engine/render/NullRenderer.h"
#include "platform/engine/render/RenderPipeline.h"

namespace {

using namespace Nuvo::Keyrun;
using State = KeyrunGamePlay::GameState;

constexpr engine::Vec2 SCREEN{1080, 1920};

enum class Tiles { Basic, Scene, SceneDrawn };
constexpr int TAP_FINGER = 1;
constexpr int HOLD_FINGER = 2;
constexpr int REST_FINGERS[] = {3, 4};
// Where a finger goes down on a tile, at first: the middle of its lower 480 units.
constexpr float PRESS_HEIGHT = 240;

class Run {
public:
    bool Setup(const char* storeID, Tiles tiles, benchmark::State& state) {
        const bool sceneTiles = tiles != Tiles::Basic;
        engine::ResetWorld();
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        dataDir_ = engine::Paths::MakeTempFolder("keyrun-bench");
        engine::Paths::SetPersistentDataPath(dataDir_);
        engine::TestLoop::Clock();
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        engine::Resources::SetSearchPaths({engine::Paths::AssetsPath(), engine::Paths::GeneratedAssetsPath()});
        if (!engine::Resources::Exists("Piano/60")) {
            state.SkipWithError("the piano samples are not built");
            return false;
        }
        MidiPlayer::Instance()->Initialize();
        engine::TestLoop::RunUntil([] { return MidiPlayer::Instance()->IsInitialized(); }, 600);
        auto song = SaveBinarySongDataSystem::LoadTileDataFromResource(storeID);
        if (!song || song->titledata.empty()) {
            state.SkipWithError("the song's tile data is not built");
            return false;
        }
        auto level = std::make_shared<LevelDataModel>();
        level->songData = song->songDataModel;

        field_ = std::make_unique<InGameUIController>();
        field_->SetScreenSize(SCREEN);
        if (sceneTiles) {
            engine::Camera::SetScreenSize(SCREEN);
            sceneParent_ = &engine::GameObject::Create("Screen");
            camera_ = Nuvo::Keyrun::PlayfieldScene::Build(*sceneParent_, *field_, SCREEN).camera;
        }
        if (tiles == Tiles::SceneDrawn) {
            renderer_ = std::make_shared<engine::NullRenderer>(static_cast<int>(SCREEN.x), static_cast<int>(SCREEN.y));
            renderer_->SetRecording(false);
            engine::RenderPipeline::SetRenderer(renderer_);
        }
        auto& object = engine::GameObject::Create("KeyrunGamePlay");
        game_ = &object.AddComponent<KeyrunGamePlay>();
        auto& top = engine::GameObject::Create("mark0", &object);
        auto& bottom = engine::GameObject::Create("mark1", &object);
        top.SetLocalPosition({0, 484 * InGameUIController::WorldScale(), 0});
        game_->tileMarkArray = {&top, &bottom};
        run_ = std::make_unique<KeyrunGamePlayRun>(game_);
        field_->SetRun(run_.get());
        if (!sceneTiles)
            field_->SetTileFactory([this](bool longNote, bool bonus) {
                auto tile = std::make_unique<BasicTile>(run_.get(), longNote, bonus);
                tile->playNotes = [](const TileData& data, float ratio) {
                    MidiPlayer::Instance()->PlayPianoNotes(data.notes, ratio, true, data.soundDelay);
                };
                return tile;
            });
        game_->SetPlayfield(field_.get());
        game_->SetRandomSeed(5);
        game_->Initialize();
        game_->SetLevelData(level);
        game_->SetTilesData(song);
        // No start ramp: the run goes at the song's maximum speed from its first frame.
        game_->speedAfterContinue = 1e9f;
        game_->PrepareNewGame();
        field_->SetGameStarted(true);
        engine::TestLoop::RunFor(1.0);  // past the start tile's loading look

        // Two fingers resting on the background before the run (nothing is judged there yet).
        for (int f : REST_FINGERS) engine::Input::InjectTouchBegin(f, Rest(f, 0));
        const float startX = static_cast<float>(field_->StartColumn() * RunPlayfield::TILE_WIDTH + 136);
        engine::Input::InjectTap(TAP_FINGER, ToScreen({startX, 240}));
        engine::TestLoop::RunFrames(2);
        if (game_->CurrentGameState() != State::Playing) {
            state.SkipWithError("the start tile did not start the run");
            return false;
        }
        game_->currentRunSpeed = game_->maxRunSpeed;
        game_->speedRatio = game_->maxRunSpeed / game_->baseRunSpeed * game_->speedModifier;
        // Settle: the field refills at the new speed.
        for (int i = 0; i < 120; ++i) Frame();
        return game_->CurrentGameState() == State::Playing;
    }

    void Teardown() {
        if (game_) engine::GameObject::Destroy(game_->GetGameObject());
        if (sceneParent_) engine::GameObject::Destroy(*sceneParent_);
        engine::TestLoop::RunFrames(1);
        field_.reset();
        engine::Camera::SetScreenSize(std::nullopt);
        run_.reset();
        engine::ResetWorld();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    // The fingers for this frame, one engine frame and one frame of mixed output.
    void Frame() {
        Fingers();
        clock().Advance(1.0 / 60);
        engine::Engine::Frame();
        engine::Audio::NullDevice()->Render(mix_.data(), static_cast<int>(mix_.size() / 2));
        ++frames_;
    }

    KeyrunGamePlay& Game() { return *game_; }
    // Drawables the note camera drew in the last frame (0 without the scene or a renderer).
    int Drawn() const { return camera_ && renderer_ ? static_cast<int>(camera_->LastDrawCount()) : 0; }
    int Frames() const { return frames_; }
    std::vector<float>& Mix() { return mix_; }

private:
    static engine::ManualClock& clock() { return engine::TestLoop::Clock(); }

    engine::Vec2 ToScreen(engine::Vec2 p) const {
        const float unitsPerPixel = InGameUIController::FIELD_WIDTH / SCREEN.x;
        return {p.x / unitsPerPixel, (p.y - field_->GetBottomPosition()) / unitsPerPixel};
    }
    engine::Vec2 Rest(int finger, int frame) const {
        return {finger == REST_FINGERS[0] ? 60.0f : 1020.0f, 40.0f + static_cast<float>(frame % 8)};
    }

    // A point on the tile inside its touch box and no other tile's (touch boxes overlap).
    std::optional<engine::Vec2> PressPoint(const PlayfieldTile& tile) const {
        const float x = tile.X() + 136;
        for (float h = PRESS_HEIGHT; h < static_cast<float>(tile.Height()); h += 20) {
            const float y = tile.Y() + h;
            if (!tile.HitTest(x, y)) continue;
            bool alone = true;
            for (auto* t : field_->ActiveTiles())
                if (t != &tile && t->HitTest(x, y)) alone = false;
            if (alone) return engine::Vec2{x, y};
        }
        return std::nullopt;
    }

    void Fingers() {
        // Resting fingers move a little every frame, so they are judged as moved touches.
        for (int f : REST_FINGERS) engine::Input::InjectTouchMove(f, Rest(f, frames_));
        if (held_ && (held_->IsMoveCompleted() || !held_->GetFinish())) {
            engine::Input::InjectTouchEnd(HOLD_FINGER, heldAt_);
            held_ = nullptr;
        }
        if (tapDown_) {
            engine::Input::InjectTouchEnd(TAP_FINGER, tapAt_);
            tapDown_ = false;
            return;
        }
        PlayfieldTile* next = nullptr;
        for (auto* t : field_->ActiveTiles())
            if (!t->GetFinish() && t->IsClickable()) {
                next = t;
                break;
            }
        if (!next) return;
        const auto point = PressPoint(*next);
        if (!point) return;
        const engine::Vec2 at = ToScreen(*point);
        if (at.y < 0 || at.y > SCREEN.y) return;
        if (next->IsLongNote()) {
            if (held_) return;
            engine::Input::InjectTouchBegin(HOLD_FINGER, at);
            held_ = next;
            heldAt_ = at;
        } else {
            engine::Input::InjectTouchBegin(TAP_FINGER, at);
            tapDown_ = true;
            tapAt_ = at;
        }
    }

    std::string dataDir_;
    engine::GameObject* sceneParent_ = nullptr;
    std::shared_ptr<engine::NullRenderer> renderer_;
    engine::Camera* camera_ = nullptr;
    std::unique_ptr<InGameUIController> field_;
    std::unique_ptr<KeyrunGamePlayRun> run_;
    KeyrunGamePlay* game_ = nullptr;
    std::vector<float> mix_ = std::vector<float>(2 * 800);
    bool tapDown_ = false;
    engine::Vec2 tapAt_;
    PlayfieldTile* held_ = nullptr;
    engine::Vec2 heldAt_;
    int frames_ = 0;
};

void RunFrame(benchmark::State& state, const char* storeID, Tiles tiles) {
    Run run;
    if (!run.Setup(storeID, tiles, state)) {
        run.Teardown();
        return;
    }
    const int consumedAtStart = run.Game().numTileConsumed;
    const int framesAtStart = run.Frames();
    for (auto _ : state) {
        run.Frame();
        benchmark::DoNotOptimize(run.Mix().data());
    }
    const double seconds = (run.Frames() - framesAtStart) / 60.0;
    if (run.Game().CurrentGameState() != State::Playing) state.SkipWithError("the run ended");
    state.counters["tiles_per_s"] = seconds > 0 ? (run.Game().numTileConsumed - consumedAtStart) / seconds : 0;
    state.counters["speed_ratio"] = run.Game().speedRatio;
    state.counters["voices"] = engine::Audio::Mixer().ActiveVoices();
    state.counters["drawn"] = run.Drawn();
    run.Teardown();
}

// The fastest shipped songs at their maximum speed: Eine kleine Nachtmusik (8 tiles a second) and the
// Turkish March (7.3).
BENCHMARK_CAPTURE(RunFrame, nachtmusik, "nachtmusik", Tiles::Basic)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_CAPTURE(RunFrame, turkish_march, "turkish_march", Tiles::Basic)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(RunFrame, nachtmusik_scene, "nachtmusik", Tiles::Scene)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(RunFrame, turkish_march_scene, "turkish_march", Tiles::Scene)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(RunFrame, nachtmusik_scene_drawn, "nachtmusik", Tiles::SceneDrawn)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

}  // namespace
