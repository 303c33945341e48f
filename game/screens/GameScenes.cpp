/*
 * Ties scene names to the code that builds them and sets up the object the app begins with.
 * RegisterGameScenes hands each controller's builder over for later use, while InstallFirstScene
 * registers a callback that runs BuildFirstScene when the engine loads that scene. The navigator
 * opens scenes by name, so the registrations have to be made before it opens the splash.
 */
#include "game/screens/GameScenes.h"

#include "game/telemetry/AnalyticsHelper.h"

#include <string>

#include "game/ads/AdsPopUpController.h"
#include "game/ads/InterstitialAdsHelper.h"
#include "game/ads/VideoAdsHelper.h"
#include "game/play/ContinuePopUpController.h"
#include "game/play/MainGameSceneController.h"
#include "game/player/DailyRewardPopUp.h"
#include "game/player/LivesPopUpController.h"
#include "game/player/ResultSceneController.h"
#include "game/player/ProfileHelper.h"
#include "game/screens/ChooseLanguagePopUp.h"
#include "game/screens/FeedbackPopupController.h"
#include "game/screens/AchievementListSceneController.h"
#include "game/screens/HomeSceneController.h"
#include "game/screens/KeyrunSceneManager.h"
#include "game/screens/LoadingSceneController.h"
#include "game/screens/MainMenuController.h"
#include "game/screens/MessageBoxController.h"
#include "game/screens/MessageInviteFriends.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/RatingPopUpController.h"
#include "game/screens/SceneManager.h"
#include "game/screens/SettingSceneController.h"
#include "game/screens/SongListSceneController.h"
#include "game/screens/SplashScreenController.h"
#include "game/screens/UnlockSongPopupController.h"
#include "platform/engine/SceneManager.h"
#include "game/social/InviteFriendController.h"
#include "game/social/ShareFacebookPopUp.h"
#include "platform/engine/render/RenderPipeline.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using ProjectConstants::SceneNames;
using ProjectConstants::Scenes;

}  // namespace

// Nothing is built here: each call only makes a scene known. A new scene needs its own call in
// this list, or the navigator has no builder for it.
void RegisterGameScenes() {
    SplashScreenController::RegisterScene();
    HomeSceneController::RegisterScene();
    MainMenuController::RegisterScene();
    LivesPopUpController::RegisterScene();

    MainGameSceneController::RegisterScene();
    ContinuePopUpController::RegisterScene();
    ResultSceneController::RegisterScene();
    SongListSceneController::RegisterScene();
    MessageBoxController::RegisterScene();
    MessageInviteFriends::RegisterScene();
    UnlockSongPopupController::RegisterScene();
    ChooseLanguagePopUp::RegisterScene();
    AdsPopUpController::RegisterScene();
    SettingSceneController::RegisterScene();
    RatingPopUpController::RegisterScene();
    FeedbackPopupController::RegisterScene();
    DailyRewardPopUp::RegisterScene();
    AchievementListSceneController::RegisterScene();
    Nuvo::Keyrun::InviteFriendController::RegisterScene();
    ShareFacebookPopUp::RegisterScene();
    LoadingSceneController::RegisterScene();
    // --- Further screens register here ---
}

GameObject& BuildFirstScene() {
    auto& root = GameObject::Create(FIRST_SCENE);
    root.AddComponent<KeyrunSceneManager>();
    // The older ad helpers live with the first scene (their services stay uninitialised).
    auto& adHelpers = GameObject::Create("AdHelpers");
    // Adding the components only creates the helpers. Their Initialize calls sit in
    // GameInitializer::InitializeAdsService, which looks each one up through Instance().
    adHelpers.AddComponent<Nuvo::Utils::VideoAdsHelper>();
    adHelpers.AddComponent<Nuvo::Utils::InterstitialAdsHelper>();
    // The engine-analytics logger, kept across scenes from here on.
    GameObject::Create("AnalyticsHelper").AddComponent<Nuvo::Utils::AnalyticsHelper>();
    // Only the navigator's object is returned; the ad and analytics objects are separate from it
    // and are reached through their own classes.
    return root;
}

void InstallFirstScene() {
    // The callback drops the returned reference because the engine needs only the side effect, the
    // objects created. Registering comes before the name is chosen as first scene, so the name
    // already has a builder.
    engine::SceneManager::Register(FIRST_SCENE, [] { BuildFirstScene(); });
    engine::SceneManager::SetFirstScene(FIRST_SCENE);
    // Set outside the builder, so the dark blue is in place before any scene object exists.
    engine::RenderPipeline::SetBackground(Color::FromBytes(22, 24, 56));
}

}  // namespace Nuvo::Keyrun
