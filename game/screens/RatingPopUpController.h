#pragma once
// The rating popup (scene "RatePopUp"): a row of stars, a label under them, a rate button, feedback
// options with a send button.
//
//   RatingPopUpController::RegisterScene();
//   SceneManager::Instance()->OpenPopup(Scenes::RatePopUp);
//
// Four stars or more open the store page 0.5 s later and close the popup; one to three reveal the
// feedback options (the default clip of showFeedbackOption). The send button fades in while an option is
// checked; an option changed during a fade is caught up once the fade is over. Sending (once per opening)
// counts the attempt ("RateAttemptCount"), logs it and closes 1.5 s later; the checked options' comments
// stay in memory only. Each enabling resets the popup: no stars, an empty label, every option off.
//
// The delayed steps run on the default scheduler and outlive the popup's closing, but a close they make
// is only for the opening that started them, and only while this popup is the top scene; the store page
// opens at most once per opening, and only while the rating chosen is still four or more.
#include <string>
#include <vector>

#include "game/screens/RateItemView.h"
#include "game/screens/RatingOptionFeedbackItem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/anim/Animation.h"
#include "platform/ui/Delegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneController.h"
#include "platform/ui/TweenAlpha.h"

class RatingPopUpController : public ui::SceneController {
public:
    static constexpr const char* SCENE_NAME = "RatePopUp";
    static constexpr const char* TASK_TAG = "RatingPopUp";
    static constexpr const char* CLIP_ENABLE_SEND = "EnableBtnSend";
    static constexpr const char* CLIP_WAIT_FOR_PUSH = "WaitForPushToParseAnm";
    static constexpr const char* STAR_LABEL_KEY = "pu_rate_star";
    static constexpr int STORE_RATE = 4;
    static constexpr float STORE_LINK_DELAY = 0.5f;
    static constexpr float CLOSE_AFTER_SEND_DELAY = 1.5f;

    // Where feedback would go; nothing uses them.
    static constexpr const char* TABLE_NAME = "RatingFeedbacks";
    static constexpr const char* STAR_COLUMN = "StarNum";
    static constexpr const char* DIVICE_NAME = "DiviceName";
    static constexpr const char* FEEDBACK = "FeedbackUser";

    static void RegisterScene();
    static ui::SceneController* BuildScene(engine::GameObject& layer);
    // The store page a high rating opens: the build setting "storePageUrl", else the platform's store
    // address.
    static std::string StorePageLink();

    std::vector<engine::Ref<RateItemView>> rateItem;
    int currentRate = 0;
    engine::Ref<ui::Label> starLabel;
    std::vector<engine::Ref<RatingOptionFeedbackItem>> listRatingOption;
    engine::Ref<engine::Animation> showFeedbackOption;
    engine::Ref<engine::GameObject> btnSendRating;
    engine::Ref<ui::TweenAlpha> animButtonSendRating;
    std::string linkGame;
    bool isProcessingShowHideButton = false;

    void OnActivated() override;
    void OnEnable() override;
    void OnHidden() override;
    void OnBackKey() override;

    void OnStarClick(int index);
    void Rating(int rateNum);
    // The rate button.
    void RatingClick();
    void ShowFeedBackOption();
    void OnFeedbackOptionChanged();
    // The send button.
    void SendFeedbackClick();
    // The close button.
    void CloseScene();

    // The comments of the checked options, in order, one a line.
    std::string CollectComments() const;
    // What the last send had; kept in memory only.
    const std::string& LastFeedback() const { return lastFeedback_; }
    bool AnyOptionChecked() const;

private:
    engine::Routine C_OpenStoreLinkAndClosePopup(int opening);
    engine::Routine C_ShowHideSendButton();
    engine::Routine C_DelayVisibleRateButton(float delay, bool visible);
    engine::Routine IECloseScene(int opening);
    float SendButtonDuration() const;
    void OpenStoreLink(int opening);
    void CloseOpening(int opening);
    void HookViews();

    std::vector<ui::Delegate<int>::Id> starHooks_;
    std::vector<ui::Delegate<>::Id> optionHooks_;
    int opening_ = 0;
    int closedOpening_ = -1;
    int linkOpening_ = -1;
    int sentOpening_ = -1;
    std::string lastFeedback_;
};
