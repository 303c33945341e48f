/*
 * Boots a small but working game and lets a test drive it as a player would. SetUp goes in a fixed
 * order: asset paths and screen size, then config and profile, then ads, then the scene factories,
 * and at the end the navigator and SceneManager that use them. Open puts the song in the session's
 * current level before it asks for the scene, and the wait helpers run frames until the play
 * screen reports that it is ready. Results are read back through the navigator by scene name, and
 * through recorders that the factories enter in a shared map.
 */
#pragma once
// A game world for play-screen tests: the shipped assets, a loaded profile with lives, best records,
// the simulated ad network, the scene navigator with the real play screen and continue popup, and
// recording stand-ins for the result screen and the song list.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "framework/ads/MediationAdapter.h"
#include "game/foundation/MessageBus.h"
#include "game/play/ContinuePopUpController.h"
#include "game/play/InGameUIController.h"
#include "game/play/KeyrunGamePlay.h"
#include "game/play/LevelDataModel.h"
#include "game/play/MainGameSceneController.h"
#include "game/play/SaveBinarySongDataSystem.h"
#include "game/player/GameConfigModel.h"
#include "game/player/GameManager.h"
#include "game/player/HighScoreManager.h"
#include "game/player/ProfileHelper.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Paths.h"
#include "platform/ui/Widget.h"
#include "platform/engine/Resources.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SceneController.h"
#include "platform/ui/SceneNavigator.h"
#include "tests/support/WorldFixture.h"

namespace playscreen {

using Nuvo::Keyrun::ContinuePopUpController;
using Nuvo::Keyrun::KeyrunGamePlay;
using Nuvo::Keyrun::LevelDataModel;
using Nuvo::Keyrun::MainGameSceneController;
using Nuvo::Keyrun::SceneManager;
using Nuvo::Keyrun::SongDataModel;
using Nuvo::Keyrun::SongDataModelRef;
using ProjectConstants::Scenes;
using UIState = MainGameSceneController::UIState;
using RunState = KeyrunGamePlay::GameState;

// Keeps the data of its last open.
class Recorder : public ui::SceneController {
public:
    // Read with std::any_cast on its address, which gives null unless the type asked for is
    // exactly the one that was passed to the open.
    ui::SceneData last;
    // Tells a second open apart from a first one even when both carry the same data.
    int opens = 0;
    void OnData(const ui::SceneData& data) override {
        last = data;
        ++opens;
    }
};

class PlayScreenFixture : public testsupport::WorldFixture {
protected:
    // Lies under the guest maximum of 20 that SetUp writes. Tests count spent lives down from it,
    // so five paid runs leave 5.
    static constexpr int START_LIVES = 10;

    void SetUp() override {
        WorldFixture::SetUp();
        PrepareScreen();
        // A GTEST_SKIP inside PrepareScreen returns from that method alone, so SetUp has to check
        // for it. TearDown still runs after a skip, while nav_ is still null.
        if (IsSkipped()) return;
        engine::Resources::SetSearchPaths({engine::Paths::AssetsPath(), engine::Paths::GeneratedAssetsPath()});
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        // Read after PrepareScreen, so an override can still clear the flag there. Canvas and
        // camera get the same size, which keeps UI points and playfield points in the same pixels.
        if (fixedScreen_) {
            ui::Canvas::SetScreenSize(engine::Vec2{1080, 1920});
            engine::Camera::SetScreenSize(engine::Vec2{1080, 1920});
        }
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
        Vantor::GlobalContext::Flight().ReloadFlightData();
        Nuvo::Utils::MessageBus::MessageBus::Instance()->Initialize();
        auto* gm = Nuvo::Keyrun::GameManager::Instance();
        gm->LoadGameConfigDataFromLocal();
        // Must follow the load, because it writes into the loaded configs.
        gm->configs->maxLifeGuestUser = 20;
        // Open writes currentLevel through this pointer, so it must not be null. An existing
        // session is kept.
        if (!gm->sessionData) gm->sessionData = std::make_shared<Nuvo::Keyrun::SessionDataModel>();
        Nuvo::Keyrun::ProfileHelper::Instance()->Initialize(nullptr);
        Nuvo::Keyrun::ProfileHelper::Instance()->InitializeUserData(nullptr);
        // Written after the user data is initialized, so this is the last value set for the lives.
        Nuvo::Keyrun::ProfileHelper::Instance()->SetCurrentLife(START_LIVES);
        Nuvo::Keyrun::HighScoreManager::Instance()->Initialize();

        // Tests start without ads. One that needs a video calls VideosReady, which switches the
        // behaviour and starts the adapter again.
        sdk::AdMediation::SetBehaviour(sdk::AdMediation::Behaviour::NoFill);
        Vantor::MediationAdapter::OnBeforeSceneLoad();

        MainGameSceneController::RegisterScene();
        ContinuePopUpController::RegisterScene();
        for (const char* name : {"ResultUI", "SongList"}) {
            // The factory runs later, when the scene is built, so it copies the name pointer; the
            // literal behind it lives as long as the program. It also keeps this, so it must not
            // be used after the fixture is gone.
            ui::SceneNavigator::RegisterScene(name, [this, name](engine::GameObject& layer) {
                auto& r = engine::GameObject::Create(name, &layer).AddComponent<Recorder>();
                recorders_[name] = &r;
                return &r;
            });
        }
        nav_ = &engine::GameObject::Create("ScenesManager").AddComponent<ui::SceneNavigator>();
        RunFrames(1);
        SceneManager::Instance()->Initialize();
    }

    // The sizes are static state and would carry over into the next test if they were not cleared.
    void TearDown() override {
        ui::Canvas::SetScreenSize(std::nullopt);
        engine::Camera::SetScreenSize(std::nullopt);
        WorldFixture::TearDown();
    }

    // --- Songs ---
    static SongDataModelRef Song(const std::string& storeID, const std::string& name, int version,
                                 const std::string& url = "https://songs.invalid/none.mid") {
        auto song = std::make_shared<SongDataModel>();
        // Gives 0 to 999, the same for equal store IDs within a run. The hash differs between
        // standard libraries and two songs may share a value, so tests should not expect a fixed
        // number.
        song->ID = static_cast<int>(std::hash<std::string>{}(storeID) % 1000);
        song->storeID = storeID;
        song->name = name;
        song->version = version;
        // The default address is under the reserved .invalid domain, which does not resolve, so a
        // song without its own address cannot be fetched by accident.
        song->songURL = url;
        song->tickPerTile = 480;
        song->speedModifier = 1;
        song->maxBPM = 200;
        return song;
    }
    static SongDataModelRef Twinkle(int version = 1) { return Song("twinkle", "Twinkle Twinkle Little Star", version); }
    static std::vector<uint8_t> MidiBytes(const std::string& storeID) {
        auto bytes = engine::Resources::LoadBytes("songsmidi/" + storeID + ".mid");
        // A missing asset gives an empty vector, not a failure.
        return bytes ? *bytes : std::vector<uint8_t>();
    }
    static std::string Bytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

    // The song list's way: a new level record as the session's current level, then the play scene.
    void Open(SongDataModelRef song, ui::SceneData data = {}) {
        auto level = std::make_shared<LevelDataModel>();
        level->songData = std::move(song);
        // Comes before OpenScene so that the scene does not open on the level of the previous
        // song.
        Nuvo::Keyrun::GameManager::Instance()->sessionData->currentLevel = level;
        SceneManager::Instance()->OpenScene(Scenes::MainGame, std::move(data), false, "home");
    }
    // Opens the song and runs frames until its run is prepared.
    bool OpenAndWaitReady(SongDataModelRef song, double seconds = 10) {
        Open(std::move(song));
        return WaitReady(seconds);
    }
    bool WaitReady(double seconds = 10) {
        return WaitFor(
            [this] {
                // The scene check comes first because a play screen from an earlier visit can
                // still be found by name. The null check then guards the state read.
                return Current() == Scenes::MainGame && Screen() &&
                       Screen()->CurrentState() == UIState::TransitioningToGamePlay;
            },
            seconds);
    }
    // Leaves the play screen for the song list.
    void Leave() {
        Screen()->OnHomeButtonClicked();
        RunFrames(2);
    }

    // --- Parts ---
    MainGameSceneController* Screen() const {
        // Null until the scene exists. Being found does not mean being on top: the flow test still
        // reaches this screen while the result screen is current.
        return dynamic_cast<MainGameSceneController*>(nav_->FindScene("MainGame"));
    }
    ContinuePopUpController* Popup() const {
        return dynamic_cast<ContinuePopUpController*>(nav_->FindScene("ContinuePopup"));
    }
    KeyrunGamePlay* Game() const { return Screen() ? Screen()->gamelogic.Get() : nullptr; }
    bool PopupOpen() const { return nav_->IsOpen("ContinuePopup"); }
    int Lives() const { return Nuvo::Keyrun::ProfileHelper::Instance()->CurrentLife(); }
    int Opens(const std::string& name) const {
        auto it = recorders_.find(name);
        return it == recorders_.end() ? 0 : it->second->opens;
    }
    Recorder* RecorderOf(const std::string& name) const {
        auto it = recorders_.find(name);
        return it == recorders_.end() ? nullptr : it->second;
    }
    Scenes Current() const { return SceneManager::Instance()->CurrentScene(); }
    bool Shown(engine::Component* c) const { return c && c->GetGameObject().ActiveInHierarchy(); }
    // Counts 60 frames to a second and rounds to the nearest: 1.05 s gives 63 frames. Plain
    // truncation would lose a frame when the product lands just under a whole number.
    void Wait(double seconds) { RunFrames(static_cast<int>(seconds * 60 + 0.5)); }
    void PressBack() {
        // Press and release are a frame apart, so the game gets a frame with the key down.
        engine::Input::InjectKey(engine::Key::Escape, true);
        RunFrames(1);
        engine::Input::InjectKey(engine::Key::Escape, false);
        RunFrames(1);
    }
    // Taps the middle of a UI object as a finger would.
    void TapUi(engine::Component* c) {
        // A failed assertion leaves TapUi but not the calling test, which goes on with its next
        // line.
        ASSERT_NE(c, nullptr);
        TapUi(&c->GetGameObject());
    }
    void TapUi(engine::GameObject* object) {
        ASSERT_NE(object, nullptr);
        auto* widget = ui::Widget::Of(*object);
        ASSERT_NE(widget, nullptr);
        // Taken once, so the release lands on the same point even if the press moves the widget.
        const engine::Vec2 at = widget->ScreenRect().Center();
        engine::Input::InjectTouchBegin(9, at);
        RunFrames(1);
        engine::Input::InjectTouchEnd(9, at);
        RunFrames(2);
    }
    // Rewarded videos loaded and ready.
    void VideosReady() {
        // The behaviour has to change before the adapter starts again, since SetUp started it with
        // no fill.
        sdk::AdMediation::SetBehaviour(sdk::AdMediation::Behaviour::Fill);
        sdk::AdMediation::SetShowSeconds(1);
        Vantor::MediationAdapter::OnBeforeSceneLoad();
        RunUntil([] { return sdk::AdMediation::IsRewardedVideoAvailable(); }, 240);
    }
    static std::string CacheFile(const std::string& storeID) {
        return Nuvo::Keyrun::SaveBinarySongDataSystem::GetSavePath(storeID);
    }

    // Runs right after the clean world is made (a real window opens here); may skip the test.
    virtual void PrepareScreen() {}
    // Headless tests draw on a fixed 1080 x 1920 screen; a real window keeps its own size.
    bool fixedScreen_ = true;
    ui::SceneNavigator* nav_ = nullptr;
    // Filled when a factory runs, so a scene that has not been built has no entry and counts as 0
    // opens. The pointers do not own the recorders.
    std::map<std::string, Recorder*> recorders_;
};

}  // namespace playscreen
