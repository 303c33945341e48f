/*
 * Decides whether a stopped run is revived or ended. Opening blocks the playfield, fills in the
 * texts and starts the countdown; from then on open_ marks that the decision is still due. Both
 * ways out, DoContinueGameCallback and FinishGame, clear open_ before closing the scene and only
 * then call the game, so one opening gives one outcome. waitingForVideo_ covers the time between
 * asking for a video and its result, while the countdown is paused.
 */
#include "game/play/ContinuePopUpController.h"

#include <any>
#include <string>

#include "framework/ads/OnAdsEvent.h"
#include "game/ads/AdsManager.h"
#include "game/foundation/ScreenLook.h"
#include "game/foundation/ZibUtilities.h"
#include "game/play/Counter.h"
#include "game/play/CountdownView.h"
#include "game/play/InGameUIController.h"
#include "game/play/KeyrunGamePlay.h"
#include "game/play/LevelDataModel.h"
#include "game/play/MainGameSceneController.h"
#include "game/play/RecordView.h"
#include "game/player/GameManager.h"
#include "game/player/HighScoreManager.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "game/telemetry/LogManager.h"
#include "platform/engine/Format.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Keyrun {

namespace {

// Empty when any link from the manager to the song is missing; BestScore then counts the best as
// 0.
std::string CurrentStoreID() {
    auto* session = GameManager::Exists() ? GameManager::Instance()->SessionData() : nullptr;
    if (!session || !session->currentLevel || !session->currentLevel->songData) return {};
    return session->currentLevel->songData->storeID;
}

int BestScore() {
    const std::string storeID = CurrentStoreID();
    if (storeID.empty() || !HighScoreManager::Exists()) return 0;
    return HighScoreManager::Instance()->GetHighScore(storeID, ScoreType::Score);
}

void ShowLabel(engine::Ref<ui::Label>& label, const std::string& text) {
    if (auto* l = label.Get()) {
        l->SetText(text);
        l->GetGameObject().SetActive(true);
    }
}

}  // namespace

void ContinuePopUpController::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

void ContinuePopUpController::OnDestroy() {
    if (auto* c = countdown.Get()) c->StopCountdown();
}

void ContinuePopUpController::BindButtons() {
    // OnActivated calls this at every activation; without the flag a reopened popup would run its
    // handlers twice for one press.
    if (buttonsBound_) return;
    buttonsBound_ = true;
    // The handlers hold a Ref instead of this, so a press that outlives the popup does nothing.
    engine::Ref<ContinuePopUpController> self(this);
    if (auto* b = continueButton.Get()) b->onClick.Add([self] {
        if (self) self->ContinueGame();
    });
    if (auto* b = closeButton.Get()) b->onClick.Add([self] {
        if (self) self->Close();
    });
}

void ContinuePopUpController::SetPlayfieldTouch(bool canTouch) {
    // Has no effect while maingame is empty, which is why OnData blocks touches again once it has
    // stored the game.
    if (auto* game = maingame.Get(); game && game->playfield) game->playfield->canTouch = canTouch;
}

void ContinuePopUpController::OnActivated() {
    BindButtons();
    open_ = true;
    waitingForVideo_ = false;
    SetPlayfieldTouch(false);
    StartCountDown();
}

void ContinuePopUpController::OnDisable() {
    SceneController::OnDisable();
    // Gives touches back however the popup was closed, whether by a revive, the end of the run or
    // another screen.
    SetPlayfieldTouch(true);
    // Closed from elsewhere (a new screen): no late ending.
    if (auto* c = countdown.Get()) c->StopCountdown();
    waitingForVideo_ = false;
    open_ = false;
}

void ContinuePopUpController::StartCountDown() {
    engine::Ref<ContinuePopUpController> self(this);
    // Reaching zero takes the same path as the close button. A call during a running countdown
    // starts it afresh, because DoCountdown stops the old one first.
    if (auto* c = countdown.Get()) c->DoCountdown(COUNTDOWN_SECONDS, COUNTDOWN_STEP, [self] {
        if (self) self->FinishGame();
    });
}

void ContinuePopUpController::OnData(const ui::SceneData& data) {
    SceneController::OnData(data);
    // The pointer form of any_cast yields null for another type, so data of the wrong kind leaves
    // maingame as it was.
    if (const auto* game = std::any_cast<MainGameSceneController*>(&data)) maingame = *game;
    SetPlayfieldTouch(false);

    // Clears what an earlier opening left behind: marks, messages and a continue button disabled
    // for want of a video. The branches below show again only what fits.
    if (auto* v = starView.Get()) v->SetVisible(false, 0);
    if (auto* v = crownView.Get()) v->SetVisible(false, 0);
    if (auto* l = lbSupportiveMessage.Get()) l->GetGameObject().SetActive(false);
    if (auto* l = lbEncourageMessage.Get()) l->GetGameObject().SetActive(false);
    if (auto* b = continueButton.Get()) b->SetInteractable(true);

    auto* game = maingame.Get();
    const int stars = Counter::GetQuantity(Counter::KeyStar);
    const int score = Counter::GetQuantity(Counter::KeyScore);
    // Points still missing to the best score. With a best of 50 and a score of 30 the gap is 20: a
    // next star 15 tiles away is nearer and gets the message, one 40 away leaves it to the best
    // score. A gap below 1 means the best is reached or beaten.
    const int gap = BestScore() - score;
    const int toNext = game && game->gamelogic ? game->gamelogic->GetNumTileTillNextStar(stars) : -1;
    const int revived = game ? game->CurTimesRevivedThisSong() : 0;
    priceToContinue = 0;
    if (auto* l = lbPriceToContinue.Get()) {
        // Revives left for this song: a limit of 3 with 1 used shows 2.
        const int left = AdsManager::Instance()->RVMaxRevivePerSong() - revived;
        l->SetText(engine::Format(PRICE_TEXT, left));
        ScreenLook::Keyed(*l, PRICE_KEY, {std::to_string(left)});
    }

    using ui::Localization;
    if (gap < 1) {
        ShowLabel(lbEncourageMessage, Localization::Get("pu_continue_encourage3") + std::to_string(score) +
                                          Localization::Get("pu_continue_encourage4"));
    } else if (gap >= toNext) {
        // Beyond three stars and three crowns there is no next mark, so no message is shown.
        if (stars > 5) return;
        ShowLabel(lbSupportiveMessage, Localization::Get("pu_continue_supportive1") + std::to_string(toNext) +
                                           Localization::Get("pu_continue_supportive2"));
        RecordView* view = stars + 1 <= 3 ? starView.Get() : crownView.Get();
        if (view) {
            // Steps 1 to 3 are stars and 4 to 6 are crowns: 2 stars show star 3, while 3 stars
            // show crown 1 (3 - 2).
            view->ShowNumRecord(stars + 1 <= 3 ? stars + 1 : stars - 2, true);
            view->SetVisible(true, 0);
        }
    } else {
        ShowLabel(lbEncourageMessage, Localization::Get("pu_continue_encourage1") + std::to_string(gap) +
                                          Localization::Get("pu_continue_encourage2"));
    }
}

void ContinuePopUpController::ContinueGame() {
    LogManager::Log_InteractWithPopup("continue popup", "continue", "none", 0);
    // The press is logged even when ignored here; a second press during a video must not request
    // another one.
    if (waitingForVideo_ || !open_) return;
    auto* game = maingame.Get();
    auto* ads = AdsManager::Instance();
    const int revived = game ? game->CurTimesRevivedThisSong() : 0;
    if (revived >= ads->RVMaxRevivePerSong()) {
        // No revive left (the limit may have dropped while the popup was open): the run ends.
        FinishGame();
        return;
    }
    Nuvo::Utils::AnalyticsHelper::LogClickItem("Continue Game");
    if (ads->IsRewardedVideoAvailable()) {
        ZibUtilities::LogFormat("Do ContinueGame Revives({0}): ShowRewardedVideoAd!", revived);
        // Set before the request, since OnVideoResult drops any result that arrives while the flag
        // is clear, even one delivered inside the call.
        waitingForVideo_ = true;
        // The countdown waits while the video is on screen.
        if (auto* c = countdown.Get(); c && c->IsCounting()) c->tween.Pause();
        engine::Ref<ContinuePopUpController> self(this);
        auto record = ads->ShowRewardedVideoAd("revive", [self](bool earned) {
            if (self) self->OnVideoResult(earned);
        });
        // If the callback already ran inside the call, the flag is clear and this is skipped.
        // Otherwise a null record or another kind of ad counts as a failure, so that the paused
        // countdown resumes.
        if (waitingForVideo_ && (!record || record->adsType != Vantor::AdsType::RewardedVideo))
            OnVideoResult(false);  // nothing was shown
    } else {
        ZibUtilities::LogFormat("Do ContinueGame Revives({0}): Reward Video Unavailable!", revived);
        // The countdown keeps running, so the player can still close the popup or let the time run
        // out.
        if (auto* b = continueButton.Get()) b->SetInteractable(false);
    }
}

void ContinuePopUpController::OnVideoResult(bool earned) {
    // Drops a second result, and one that comes after the popup was closed, as OnDisable and
    // FinishGame clear these flags.
    if (!waitingForVideo_ || !open_) return;
    waitingForVideo_ = false;
    if (earned) {
        DoContinueGameCallback();
        return;
    }
    if (auto* c = countdown.Get(); c && c->IsCounting()) c->tween.Play();
}

void ContinuePopUpController::DoContinueGameCallback() {
    if (!open_) return;
    // Cleared before CloseScene, so nothing triggered by the closing can still end the run through
    // FinishGame.
    open_ = false;
    if (auto* c = countdown.Get()) c->StopCountdown();
    SceneManager::Instance()->CloseScene();
    if (auto* game = maingame.Get()) {
        // Counted before the run resumes, so the next popup already offers one revive fewer.
        game->SetCurTimesRevivedThisSong(game->CurTimesRevivedThisSong() + 1);
        game->ContinueGame(false);
    }
}

void ContinuePopUpController::Close() {
    LogManager::Log_InteractWithPopup("continue popup", "close", "none", 0);
    FinishGame();
}

void ContinuePopUpController::FinishGame() {
    // The countdown, the close button, the back key and a used-up limit all meet here; the guard
    // lets EndGame run once per opening. It does not look at waitingForVideo_, so the run can also
    // be ended while a video is pending.
    if (!open_) return;
    open_ = false;
    waitingForVideo_ = false;
    Nuvo::Utils::AnalyticsHelper::LogClickItem("Finish Game");
    if (auto* c = countdown.Get()) c->StopCountdown();
    SceneManager::Instance()->CloseScene();
    if (auto* game = maingame.Get()) game->EndGame();
}

}  // namespace Nuvo::Keyrun
