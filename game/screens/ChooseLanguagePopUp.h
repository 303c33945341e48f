#pragma once
// The language popup (scene "ChooseLanguagePopUp"): one row per language the game ships, the one in
// effect marked; picking a row switches the texts and the UI font at once and the popup stays open.
//
//   ChooseLanguagePopUp::RegisterScene();
//   SceneManager::Instance()->OpenPopup(Scenes::ChooseLanguagePopUp);
//
// While enabled it listens to the bus's LanguageChanged: the change is logged, the game font is set up
// for the language (GameManager::SetupGameFont) and the rows are marked with it. The close button logs
// and closes the popup.
#include <string>
#include <vector>

#include "game/foundation/Message.h"
#include "game/screens/ChooseLanguageItemView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/SceneController.h"

namespace Nuvo::Keyrun {

class ChooseLanguagePopUp : public ui::SceneController {
public:
    static constexpr const char* SCENE_NAME = "ChooseLanguagePopUp";
    static constexpr const char* POPUP_TYPE = "language popup";
    // The rows' languages, as the columns of the shipped table name them.
    static const std::vector<std::string>& ShippedLanguages();
    // The language's name in itself ("日本語"), as the settings screen and the popup's rows show it.
    static std::string NativeName(const std::string& language);

    static void RegisterScene();
    static ui::SceneController* BuildScene(engine::GameObject& layer);

    std::vector<engine::Ref<ChooseLanguageItemView>> listLanguage;

    void OnEnable() override;
    void OnDisable() override;
    void SelectLanguageController(const std::string& currLanguage);
    void OnLanguageChanged(const Nuvo::Utils::MessageBus::Message& msg);
    void ClosePopUp();

private:
    bool subscribed_ = false;
};

}  // namespace Nuvo::Keyrun
