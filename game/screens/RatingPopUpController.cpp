/*
 * Runs the rating popup from star tap to close. A tap reaches Rating, which lights the stars and
 * either schedules the store page or reveals the feedback options; checked options drive the send
 * button, and a send leads to a delayed close. opening_ numbers the enablings, while
 * closedOpening_, linkOpening_ and sentOpening_ hold the opening in which that step last happened,
 * so equality means "already done this time". Routines test their Ref after each wait, because the
 * controller may be gone by then.
 */
#include "game/screens/RatingPopUpController.h"

#include <string>

#include "framework/GlobalContext.h"
#include "game/player/GamePlayerPrefs.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/LogManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneNavigator.h"
#include "platform/ui/Scheduler.h"

void RatingPopUpController::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

std::string RatingPopUpController::StorePageLink() {
    auto& settings = Vantor::GlobalContext::Environment();
    if (!settings.storePageUrl.empty()) return settings.storePageUrl;
    return settings.CurrentPlatform().storeUrl;
}

// Runs on every activation, so the old subscription is removed before a new one is added;
// otherwise one tap would call OnStarClick several times. The hook lists run parallel to the view
// lists, and star i gets number i + 1.
void RatingPopUpController::HookViews() {
    engine::Ref<RatingPopUpController> self(this);
    starHooks_.resize(rateItem.size(), 0);
    for (size_t i = 0; i < rateItem.size(); ++i) {
        auto* star = rateItem[i].Get();
        if (!star) continue;
        star->index = static_cast<int>(i) + 1;
        star->onStarClick.Remove(starHooks_[i]);
        starHooks_[i] = star->onStarClick.Add([self](int index) {
            if (self) self->OnStarClick(index);
        });
    }
    optionHooks_.resize(listRatingOption.size(), 0);
    for (size_t i = 0; i < listRatingOption.size(); ++i) {
        auto* option = listRatingOption[i].Get();
        if (!option) continue;
        option->OnCheckedValueChanged.Remove(optionHooks_[i]);
        optionHooks_[i] = option->OnCheckedValueChanged.Add([self] {
            if (self) self->OnFeedbackOptionChanged();
        });
    }
}

void RatingPopUpController::OnActivated() {
    if (auto* anim = showFeedbackOption.Get()) anim->Play(CLIP_ENABLE_SEND);
    HookViews();
}

void RatingPopUpController::OnEnable() {
    // A new number makes delayed steps of earlier openings stale. The first opening is 1, so the
    // initial -1 of the other counters matches none.
    ++opening_;
    SceneController::OnEnable();
    for (auto& option : listRatingOption)
        if (auto* item = option.Get()) item->UnCheckToggle();
    Rating(0);
}

void RatingPopUpController::OnHidden() { closedOpening_ = opening_; }

void RatingPopUpController::OnBackKey() { CloseScene(); }

void RatingPopUpController::OnStarClick(int index) {
    // A tap on the star already chosen is dropped, so it neither queues another store routine nor
    // replays the options clip.
    if (index != currentRate) Rating(index);
}

void RatingPopUpController::Rating(int rateNum) {
    // A rating of 3 lights items 0, 1 and 2; a rating of 0 lights none and returns below before
    // any follow-up starts.
    for (size_t i = 0; i < rateItem.size(); ++i)
        if (auto* star = rateItem[i].Get()) star->RateActive(static_cast<int>(i) < rateNum);
    currentRate = rateNum;
    auto* label = starLabel.Get();
    if (rateNum <= 0) {
        if (label) label->SetText("");
        return;
    }
    // Going from 4 to 5 stars queues a second routine for the same opening; linkOpening_ keeps the
    // page from opening twice.
    if (rateNum >= STORE_RATE)
        ui::Scheduler::Default().RunTask(C_OpenStoreLinkAndClosePopup(opening_), ui::Segment::Update, TASK_TAG);
    else
        ShowFeedBackOption();
    if (label) label->SetText(ui::Localization::Get(STAR_LABEL_KEY + std::to_string(rateNum)));
}

engine::Routine RatingPopUpController::C_OpenStoreLinkAndClosePopup(int opening) {
    engine::Ref<RatingPopUpController> self(this);
    linkGame = StorePageLink();
    co_await engine::Seconds{STORE_LINK_DELAY};
    if (!self) co_return;
    // A lower rating chosen meanwhile, or a later opening: the player no longer asks for the store.
    if (opening != opening_ || currentRate < STORE_RATE) co_return;
    OpenStoreLink(opening);
    CloseOpening(opening);
}

// Does at once what the delayed routine does after its wait. A routine still waiting then finds
// the link recorded for this opening and does not open it again. No stars at all also leads to the
// feedback options.
void RatingPopUpController::RatingClick() {
    if (currentRate < STORE_RATE) {
        ShowFeedBackOption();
        return;
    }
    linkGame = StorePageLink();
    OpenStoreLink(opening_);
    CloseOpening(opening_);
}

void RatingPopUpController::OpenStoreLink(int opening) {
    if (linkOpening_ == opening) return;
    // Recorded before the attempt, so a page that fails to open is not tried again in this
    // opening.
    linkOpening_ = opening;
    if (!engine::Application::OpenURL(linkGame)) engine::Log::Warning("Rating popup: the store page cannot be opened");
}

void RatingPopUpController::ShowFeedBackOption() {
    if (auto* anim = showFeedbackOption.Get()) anim->Play();
}

void RatingPopUpController::OnFeedbackOptionChanged() {
    ui::Scheduler::Default().RunTask(C_ShowHideSendButton(), ui::Segment::Update, TASK_TAG);
}

bool RatingPopUpController::AnyOptionChecked() const {
    for (const auto& option : listRatingOption)
        if (const auto* item = option.Get(); item && item->IsChecked()) return true;
    return false;
}

float RatingPopUpController::SendButtonDuration() const {
    const auto* tween = animButtonSendRating.Get();
    // Without a tween the fade counts as 0 seconds and the button simply switches.
    return tween ? tween->duration : 0.0f;
}

// Only one run at a time: calls made while the flag is set end here, and the check at the end
// picks up what they would have shown.
engine::Routine RatingPopUpController::C_ShowHideSendButton() {
    if (isProcessingShowHideButton) co_return;
    engine::Ref<RatingPopUpController> self(this);
    isProcessingShowHideButton = true;
    // Waiting a frame lets toggle changes made together settle, so the options are read once in
    // their final state.
    co_await engine::NextFrame{};
    if (!self) co_return;
    const bool shown = AnyOptionChecked();
    if (shown) {
        // The object must be active before the fade in, and on a fade out it stays active until
        // the wait below is over.
        if (auto* button = btnSendRating.Get()) button->SetActive(true);
        if (auto* tween = animButtonSendRating.Get()) tween->PlayForward();
    } else if (auto* tween = animButtonSendRating.Get()) {
        tween->PlayReverse();
    }
    co_await engine::Seconds{SendButtonDuration()};
    if (!self) co_return;
    if (auto* button = btnSendRating.Get()) button->SetActive(shown);
    co_await engine::NextFrame{};
    if (!self) co_return;
    // Cleared before the recheck, since a new run would otherwise end at its first test.
    isProcessingShowHideButton = false;
    // Changes made meanwhile are not lost: the button follows the options as they are now.
    if (AnyOptionChecked() != shown) OnFeedbackOptionChanged();
}

engine::Routine RatingPopUpController::C_DelayVisibleRateButton(float delay, bool visible) {
    engine::Ref<RatingPopUpController> self(this);
    co_await engine::Seconds{delay};
    if (!self) co_return;
    if (auto* button = btnSendRating.Get()) button->SetActive(visible);
}

std::string RatingPopUpController::CollectComments() const {
    std::string comments;
    for (const auto& option : listRatingOption) {
        const auto* item = option.Get();
        if (!item || !item->IsChecked()) continue;
        if (!comments.empty()) comments += '\n';
        comments += item->GetComment();
    }
    return comments;
}

void RatingPopUpController::SendFeedbackClick() {
    // One send per opening: a second tap while the popup closes counts nothing.
    if (sentOpening_ == opening_) return;
    sentOpening_ = opening_;
    GamePlayerPrefs::SetRateAttemptCount(GamePlayerPrefs::RateAttemptCount() + 1);
    // Read now, because the next enabling unchecks the options.
    lastFeedback_ = CollectComments();
    LogManager::Log_InteractWithPopup("rate popup", "send feedback", "none", 0);
    LogManager::Log_RateUs();
    if (auto* anim = showFeedbackOption.Get()) anim->Play(CLIP_WAIT_FOR_PUSH);
    if (auto* tween = animButtonSendRating.Get()) tween->PlayReverse();
    auto& scheduler = ui::Scheduler::Default();
    // With the 0.25 s fade set in BuildScene, the button goes inactive well before the close at
    // 1.5 s.
    scheduler.RunTask(C_DelayVisibleRateButton(SendButtonDuration(), false), ui::Segment::Update, TASK_TAG);
    scheduler.RunTask(IECloseScene(opening_), ui::Segment::Update, TASK_TAG);
}

engine::Routine RatingPopUpController::IECloseScene(int opening) {
    engine::Ref<RatingPopUpController> self(this);
    co_await engine::Seconds{CLOSE_AFTER_SEND_DELAY};
    if (!self) co_return;
    CloseOpening(opening);
}

// Refuses a stale opening and one already closed by the player. If a send in opening 3 is followed
// by a close and a reopening as 4 within 1.5 s, the delayed close still carries 3 and leaves the
// new opening alone.
void RatingPopUpController::CloseOpening(int opening) {
    if (opening != opening_ || closedOpening_ == opening_) return;
    // Never close a scene that stands over this one.
    auto* navigator = ui::SceneNavigator::Instance();
    if (navigator && navigator->TopScene() != this) return;
    CloseScene();
}

void RatingPopUpController::CloseScene() {
    // Noted before the call, so a delayed close still pending for this opening is refused from
    // here on.
    closedOpening_ = opening_;
    Nuvo::Keyrun::SceneManager::Instance()->CloseScene();
}
