#pragma once
// Base of every screen and popup shown by the scene navigator: a component on the scene's root object.
// Hooks, in the order of their slots:
//   Awake                      creation (engine hook)
//   OnFirstStart               first start, once; the base runs OnStartedWithoutNavigator when no
//                              navigator exists, then OnActivated. The navigator runs it inside an open,
//                              before OnData; otherwise the engine's Start does.
//   OnStartedWithoutNavigator  at first start when no navigator exists
//   OnActivated                at first start and on every later enable
//   OnEnable                   enable (engine hook); the base runs OnActivated once the controller started
//   OnData(data)               each open, with the caller's record (an empty std::any when none)
//   OnShown                    after the show motion, once the scene has focus
//   OnHidden                   at the start of a close, before the hide motion
//   OnDisable                  disable (engine hook)
//   OnFocusChanged(focused)    the scene became the top one, or stopped being it
//   OnBackKey                  the back key while this is the top scene; the base closes the top scene
// Overrides of OnEnable call the base first. Start is final: first-start work goes in OnFirstStart.
#include <any>
#include <string>

#include "platform/engine/Component.h"

namespace ui {

// The record a scene is opened with; empty when the caller passes none.
using SceneData = std::any;

class SceneNavigator;

class SceneController : public engine::Component {
public:
    // Runs the first start now unless it ran already. Called by the navigator before OnData.
    void EnsureStarted();
    bool HasStarted() const { return started_; }

    // The registered scene name this controller was opened as (empty when not built by a navigator).
    const std::string& SceneName() const { return sceneName_; }
    // True while this scene is the top one of the navigator (it has focus).
    bool HasFocus() const { return focused_; }

    // Canvas order: when set, the scene's root is raised to the top of its layer every time the scene gains
    // focus (opened or uncovered), so it draws over anything placed in that layer since it opened; without
    // it the root is raised only when the scene opens.
    bool useCanvasOrder = false;

    void Start() final;
    void OnEnable() override;

    virtual void OnFirstStart();
    virtual void OnStartedWithoutNavigator() {}
    virtual void OnActivated() {}
    virtual void OnData(const SceneData& /*data*/) {}
    virtual void OnShown() {}
    virtual void OnHidden() {}
    virtual void OnFocusChanged(bool /*focused*/) {}
    virtual void OnBackKey();

private:
    friend class SceneNavigator;
    bool started_ = false;
    bool focused_ = false;
    std::string sceneName_;
};

}  // namespace ui
