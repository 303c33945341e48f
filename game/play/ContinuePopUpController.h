#pragma once
// The continue popup ("ContinuePopup"), opened over the play screen with its controller as data (a
// std::any holding MainGameSceneController*): a revive for a rewarded video, an 8-second countdown and a
// line about the best score or the next star.
//
//   ContinuePopUpController::RegisterScene();
//   SceneManager::Instance()->OpenPopup(Scenes::ContinuePopup, ui::SceneData(&mainGame));
//
// While open the playfield takes no touches. The continue button shows a rewarded video ("revive"); a
// watched video closes the popup and revives the run; a failed or skipped one leaves the popup with its
// countdown going on. The countdown waits while the video is on screen. The countdown's end, the close
// button and the back key end the run (result screen). Main thread only.
#include <string>

#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneController.h"

namespace Nuvo::Keyrun {

class CountdownView;
class RecordView;
class MainGameSceneController;

class ContinuePopUpController : public ui::SceneController {
public:
    static constexpr const char* SCENE_NAME = "ContinuePopup";
    static constexpr float COUNTDOWN_SECONDS = 8;
    static constexpr float COUNTDOWN_STEP = 1;
    static constexpr const char* PRICE_TEXT = "Watch Ad to Revive! ({0})";
    // The localized forms of the price line (a format with the revives left) and of the title.
    static constexpr const char* PRICE_KEY = "pu_continue_price";
    static constexpr const char* TITLE_KEY = "pu_continue_title";

    static void RegisterScene();
    // The builder: card over the shield, countdown ring, marks, messages, continue and close buttons.
    static ui::SceneController* BuildScene(engine::GameObject& layer);

    // --- Scene parts ---
    engine::Ref<CountdownView> countdown;
    engine::Ref<RecordView> starView;
    engine::Ref<RecordView> crownView;
    engine::Ref<ui::Label> lbSupportiveMessage;
    engine::Ref<ui::Label> lbEncourageMessage;
    engine::Ref<ui::Label> lbPriceToContinue;
    engine::Ref<ui::Button> continueButton;
    engine::Ref<ui::Button> closeButton;
    int priceToContinue = 0;
    engine::Ref<MainGameSceneController> maingame;

    // --- Hooks ---
    void OnActivated() override;
    void OnData(const ui::SceneData& data) override;
    void OnDisable() override;
    void OnBackKey() override { FinishGame(); }

    // --- Operations ---
    // The continue button.
    void ContinueGame();
    // The close button.
    void Close();
    void FinishGame();
    void StartCountDown();
    void DoContinueGameCallback();

    // A rewarded video requested by the continue button is on screen.
    bool WaitingForVideo() const { return waitingForVideo_; }

protected:
    void OnDestroy() override;

private:
    void SetPlayfieldTouch(bool canTouch);
    void OnVideoResult(bool earned);
    void BindButtons();

    bool waitingForVideo_ = false;
    bool buttonsBound_ = false;
    // The popup is open for this run's game over (reset when it closes).
    bool open_ = false;
};

}  // namespace Nuvo::Keyrun
