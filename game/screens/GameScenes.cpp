#include "game/screens/GameScenes.h"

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

std::string NameOf(Scenes scene) { return SceneNames::GetSceneName(scene); }

// TODO(lives popup look): a plain card with the lives and a close button until the popup's own look
// (the video-life offer) comes.
ui::SceneController* BuildLivesPopup(GameObject& layer) {
    auto& root = GameObject::Create(NameOf(Scenes::LivesPopup), &layer);
    auto& card = root.AddComponent<ui::Image>();
    card.SetSizeDelta({760, 620});
    card.SetColor(Color::FromBytes(255, 255, 255));
    card.SetCornerRadius(48);
    auto& popup = root.AddComponent<LivesPopUpController>();

    auto text = [&](const std::string& name, GameObject& parent, const std::string& value, float size,
                    engine::Vec2 position, Color color) -> ui::Label& {
        auto& label = GameObject::Create(name, &parent).AddComponent<ui::Label>();
        label.SetSizeDelta({680, size * 1.6f});
        label.SetAnchoredPosition(position);
        label.SetText(value);
        label.SetFontSize(size);
        label.SetColor(color);
        return label;
    };
    text("Title", root, "Lives", 60, {0, 200}, Color::FromBytes(14, 16, 34)).SetBold(true);
    auto& lives = text("Lives", root, "0", 140, {0, 30}, Color::FromBytes(255, 112, 112));
    lives.SetBold(true);
    popup.lbCurrentLives = &lives;
    text("Hint", root, "A new life comes every few minutes.", 36, {0, -90}, Color::FromBytes(98, 100, 140));

    auto& close = GameObject::Create("CloseButton", &root);
    auto& closeImage = close.AddComponent<ui::Image>();
    closeImage.SetSizeDelta({340, 110});
    closeImage.SetAnchoredPosition({0, -220});
    closeImage.SetColor(Color::FromBytes(72, 220, 255));
    closeImage.SetCornerRadius(55);
    auto& button = close.AddComponent<ui::Button>();
    engine::Ref<LivesPopUpController> self(&popup);
    button.onClick.Add([self] {
        if (self) self->Close();
    });
    text("Text", close, "OK", 48, {0, 0}, Color::FromBytes(14, 16, 34)).SetBold(true);
    return &popup;
}

void Register(Scenes scene, ui::SceneNavigator::Builder builder) {
    ui::SceneNavigator::RegisterScene(NameOf(scene), std::move(builder));
}

}  // namespace

void RegisterGameScenes() {
    SplashScreenController::RegisterScene();
    HomeSceneController::RegisterScene();
    MainMenuController::RegisterScene();
    Register(Scenes::LivesPopup, BuildLivesPopup);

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
    // --- Further screens register here ---
}

GameObject& BuildFirstScene() {
    auto& root = GameObject::Create(FIRST_SCENE);
    root.AddComponent<KeyrunSceneManager>();
    // The older ad helpers live with the first scene (their services stay uninitialised).
    auto& adHelpers = GameObject::Create("AdHelpers");
    adHelpers.AddComponent<Nuvo::Utils::VideoAdsHelper>();
    adHelpers.AddComponent<Nuvo::Utils::InterstitialAdsHelper>();
    return root;
}

void InstallFirstScene() {
    engine::SceneManager::Register(FIRST_SCENE, [] { BuildFirstScene(); });
    engine::SceneManager::SetFirstScene(FIRST_SCENE);
    engine::RenderPipeline::SetBackground(Color::FromBytes(22, 24, 56));
}

}  // namespace Nuvo::Keyrun
