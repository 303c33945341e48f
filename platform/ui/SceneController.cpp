/*
 * Runs the first start once, whether the navigator or the engine asks first; later enables lead to
 * OnActivated.
 */
#include "platform/ui/SceneController.h"

#include "platform/ui/SceneNavigator.h"

namespace ui {

void SceneController::EnsureStarted() {
    if (started_) return;
    // Set before the hook, so a nested call returns at once.
    started_ = true;
    OnFirstStart();
}

void SceneController::Start() {
    EnsureStarted();
}

void SceneController::OnEnable() {
    if (started_) OnActivated();
}

void SceneController::OnFirstStart() {
    if (!SceneNavigator::Instance()) OnStartedWithoutNavigator();
    OnActivated();
}

void SceneController::OnBackKey() {
    if (auto* navigator = SceneNavigator::Instance()) navigator->CloseTop();
}

}  // namespace ui
