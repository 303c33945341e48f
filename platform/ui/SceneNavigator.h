#pragma once
// The scene-stack layer: screens, popups over a shield, a persistent menu layer and a counted loading
// overlay, under one canvas (see NavigatorLayers). A component on the first scene's root object; one
// per app, reached through Instance(). Subclass it (OnFirstSceneLoaded) or set a callback.
//
// Scenes are made by builders registered by name; a builder makes the scene's root object under the
// layer it is given, with a SceneController on it (and, if it likes, a SceneMotion). A closed scene is
// kept inactive and reused on its next open.
//
// Requests (ShowScreen, PushScreen, PushPopup, CloseTop) run one at a time, first in, first out. A
// request made while the layer is busy (a motion playing, or from inside a hook) waits its turn. A free
// layer runs a request at once, as far as its first motion.
//   Open:  the scene it covers loses focus (OnFocusChanged(false), hide-back motion); the scene is
//          enabled, started (first time only: OnFirstStart, OnActivated), OnData(data), show motion,
//          OnFocusChanged(true), OnShown, then SceneFocused(name).
//   Close: OnFocusChanged(false), OnHidden, hide motion, deactivated; the scene it uncovers gets the
//          show-back motion, OnFocusChanged(true) and SceneFocused(its name).
//   ShowScreen closes every popup (top down) and every other screen first, without uncovering events;
//          when the screen is open already it only gets OnData(data) (focus back, if a popup had it)
//          and SceneFocused.
//   PushPopup of a popup that is open waits aside, checked every frame, and is queued once that popup
//          has closed; it does not hold the layer meanwhile.
//   CloseTop closes the top popup, else the top screen when two or more are open, else does nothing.
// OnFocusChanged is called only when a scene's focus changes. A name with no registered scene logs an
// error and the request does nothing.
//
// The back key (checked every frame) goes to OnBackKey of the top popup, else of the top screen; never
// to the menu layer; it is ignored while the layer is busy.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Delegate.h"
#include "platform/ui/NavigatorLayers.h"
#include "platform/ui/SceneController.h"

namespace ui {

class SceneNavigator : public engine::Component {
public:
    // Makes the scene's root object under `layer` and returns its controller (null: failed).
    using Builder = std::function<SceneController*(engine::GameObject& layer)>;

    static SceneNavigator* Instance();

    // Builders are shared by every navigator and kept until engine::ResetWorld.
    static void RegisterScene(const std::string& name, Builder builder);
    static bool IsSceneRegistered(const std::string& name);

    // --- Requests ---
    void ShowScreen(const std::string& name, SceneData data = {});
    // A screen over the current one; CloseTop goes back to the one below.
    void PushScreen(const std::string& name, SceneData data = {});
    void PushPopup(const std::string& name, SceneData data = {});
    void CloseTop();

    // Loads the persistent menu layer once (later calls log and do nothing). Runs at once, not queued:
    // the menu is built, enabled and started (OnFirstStart, OnActivated) inside this call. It never
    // takes focus, never raises SceneFocused and never gets the back key.
    void LoadMenuLayer(const std::string& name);
    SceneController* MenuLayer() const { return menu_.Get(); }

    // A counted overlay over everything: each show adds one, each unforced hide takes one away (never
    // below zero), a forced hide clears the count; it goes when the count reaches zero. A show with a
    // time-out above zero (seconds of real time) calls its callback when the time is up, then hides one
    // count. Pending time-outs are dropped once the count reaches zero.
    void ShowLoadingOverlay(float alpha = 0.6f, float timeout = 0, std::function<void()> onTimeout = {});
    void HideLoadingOverlay(bool force = false);
    int LoadingOverlayCount() const { return loadingCount_; }
    bool LoadingOverlayShown() const { return layers_.LoadingOverlayShown(); }

    // Raised with a screen's or popup's name whenever it is shown or uncovered.
    Delegate<const std::string&> SceneFocused;

    // Runs once, at the navigator's first frame, after the layers exist. The base shows the first
    // screen when one is set, then calls the callback when one is set.
    virtual void OnFirstSceneLoaded();
    void SetFirstScreen(std::string name) { firstScreen_ = std::move(name); }
    void SetFirstSceneLoadedCallback(std::function<void(SceneNavigator&)> callback) {
        onFirstSceneLoaded_ = std::move(callback);
    }

    // --- State ---
    // A request runs or waits in the queue (requests waiting aside do not count).
    bool IsBusy() const { return busy_ || !queue_.empty(); }
    // The top screen's / top popup's name; empty when none.
    std::string CurrentScreen() const;
    std::string CurrentPopup() const;
    // The top popup, else the top screen; null when nothing is open.
    SceneController* TopScene() const;
    const std::vector<std::string>& Screens() const { return screens_; }
    const std::vector<std::string>& Popups() const { return popups_; }
    bool IsOpen(const std::string& name) const;
    // A scene built by this navigator (open or kept), or null.
    SceneController* FindScene(const std::string& name) const;
    // Push requests waiting aside for their popup to close.
    size_t WaitingAside() const { return aside_.size(); }

    NavigatorLayers& Layers() { return layers_; }
    const NavigatorLayers& Layers() const { return layers_; }
    void SetShieldColor(engine::Color color) { layers_.SetShieldColor(color); }
    // True when input at this screen position, aimed at `target` (null: something outside the layers,
    // such as the playfield), is swallowed by the shield or the loading overlay.
    bool IsInputBlocked(engine::Vec2 screenPosition, const engine::GameObject* target = nullptr) const {
        return layers_.IsBlocked(screenPosition, target);
    }

    // Subclasses that override these call the base: Awake builds the layers, Start runs the
    // first-scene hook, Update checks the back key and the requests waiting aside.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    enum class Kind { Show, PushScreen, PushPopup, Close };
    struct Request {
        Kind kind;
        std::string name;
        SceneData data;
    };
    struct Entry {
        std::string name;
        engine::Ref<SceneController> controller;
        engine::Ref<engine::GameObject> root;
    };

    void Enqueue(Request request);
    void Drain();
    engine::Routine Execute(Request request);
    engine::Routine ShowScreenRoutine(std::string name, SceneData data);
    engine::Routine OpenRoutine(std::string name, bool popup, SceneData data);
    engine::Routine CloseRoutine(std::string name, bool popup, bool uncover);
    engine::Routine LoadingTimeout(float seconds, std::function<void()> onTimeout);

    bool Known(const std::string& name) const;
    bool CheckRequest(const std::string& name) const;
    SceneController* Acquire(const std::string& name, engine::GameObject& layer);
    const Entry* EntryOf(const std::string& name) const;
    void SetFocus(SceneController& controller, bool focused);
    void RaiseFocused(const std::string& name);
    template <class F>
    void Hook(SceneController& controller, const char* hook, F&& f);

    NavigatorLayers layers_;
    std::map<std::string, Entry> entries_;
    std::vector<std::string> screens_, popups_;
    std::deque<Request> queue_;
    std::vector<Request> aside_;
    bool busy_ = false;
    bool draining_ = false;
    engine::Ref<SceneController> menu_;
    std::string menuName_;
    int loadingCount_ = 0;
    std::string firstScreen_;
    std::function<void(SceneNavigator&)> onFirstSceneLoaded_;
};

}  // namespace ui
