/*
 * Keeps the menu's bars and counters in step with two sources: navigation calls, which choose the
 * bars and the marked tab, and message-bus events, which update the labels. Bus subscriptions last
 * from OnEnable to OnDisable, and each enable also starts a full refresh. The lives and diamonds
 * labels double as memory, since their handlers compare the new count with the number shown to
 * decide whether to play the gain animation. The delayed deactivation runs on the shared
 * scheduler, and its handle lets a later state cancel it.
 */
#include "game/screens/MainMenuController.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "game/foundation/MessageBus.h"
#include "game/foundation/ZibUtilities.h"
#include "game/play/SaveBinarySongDataSystem.h"
#include "game/player/GameConfigModel.h"
#include "game/player/GameManager.h"
#include "game/player/ProfileHelper.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Keyrun {

namespace {

using Nuvo::Utils::MessageBus::MessageBus;
using Nuvo::Utils::MessageBus::MessageBusType;
using ProjectConstants::Scenes;

// The number a counter label shows (labels hold decimal numbers only); 0 when it holds none.
int NumberOf(const ui::Label* label) {
    if (!label) return 0;
    const std::string& text = label->Text();
    int value = 0;
    // from_chars leaves the value at 0 when the text does not start with a number or the number
    // does not fit an int. It stops at the first other character, so "12x" gives 12.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void SetText(ui::Label* label, const std::string& text) {
    if (label) label->SetText(text);
}

void SetActive(engine::GameObject* object, bool active) {
    // Compares the object's own flag, not its state in the hierarchy, so a child of an inactive
    // parent can still be set in advance.
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}

}  // namespace

void MainMenuController::OnActivated() {
    SceneController::OnActivated();
    SceneManager::Instance()->RegisterMenu(this);
    SetActive(goLifeCountdown.Get(), false);
    // CountdownText indexes this table, so it has to be filled before the first countdown message;
    // entry 7 is "07".
    for (int i = 0; i < 60; ++i) {
        char text[4];
        std::snprintf(text, sizeof text, "%02d", i);
        int2string[static_cast<size_t>(i)] = text;
    }
}

void MainMenuController::OnFirstStart() {
    SceneController::OnFirstStart();
    SetPosForToggle();
    if (auto* tween = tweenTopBar.Get()) {
        // The bar's current position is taken as its resting place, so it must be read before any
        // slide has moved the bar. With a distance of 250 and a resting y of 600, the top bar
        // starts at 850 and comes down to 600.
        const engine::Vec3 place = tween->GetGameObject().LocalPosition();
        tween->to = place;
        tween->from = {place.x, place.y + menubarFloatDistance, place.z};
        tween->PlayForward();
    }
    if (auto* tween = tweenBottomBar.Get()) {
        const engine::Vec3 place = tween->GetGameObject().LocalPosition();
        tween->to = place;
        // The bottom bar mirrors this: it starts below its place and rises.
        tween->from = {place.x, place.y - menubarFloatDistance, place.z};
        tween->PlayForward();
    }
    // Set directly because both slides have just been started here; SetMenuState would start them
    // again.
    currentState = MainMenuState::ShowAll;
}

void MainMenuController::Subscribe(bool on) {
    // Asked only when unsubscribing, so that a disable after the bus is gone does not call
    // Instance().
    if (!on && !MessageBus::Exists()) return;
    auto* bus = MessageBus::Instance();
    // One list serves both directions, so each handler hooked on enable is unhooked again on
    // disable.
    auto hook = [&](MessageBusType type, void (MainMenuController::*method)(const Message&)) {
        if (on)
            bus->Subscribe(type, this, method);
        else
            bus->Unsubscribe(type, this, method);
    };
    hook(MessageBusType::TimeLifeCountDown, &MainMenuController::OnLifeGenerateTimeCountdown);
    hook(MessageBusType::LifeChanged, &MainMenuController::OnUserLifeChanged);
    hook(MessageBusType::DiamondChanged, &MainMenuController::OnDiamondChanged);
    hook(MessageBusType::UserPlayRecordChanged, &MainMenuController::OnUserPlayRecordChanged);
    hook(MessageBusType::PlaySongAction, &MainMenuController::PlayAnmMinusLifeWhenPlaySong);
    hook(MessageBusType::UserDataChanged, &MainMenuController::OnUserDataChanged);
}

void MainMenuController::OnEnable() {
    SceneController::OnEnable();
    Subscribe(true);
    // Messages sent while the layer was disabled were not heard, so all the counters are read
    // afresh.
    StartCoroutine(RefreshUserView());
}

void MainMenuController::OnDisable() {
    SceneController::OnDisable();
    Subscribe(false);
}

// --- Bars ---

void MainMenuController::ShowTopBar(bool shown) {
    // Playing forward leads to the resting place and playing backward leads off screen, using the
    // ends set in OnFirstStart.
    if (auto* tween = tweenTopBar.Get()) tween->Play(shown);
}

void MainMenuController::ShowBottomBar(bool shown) {
    if (auto* tween = tweenBottomBar.Get()) tween->Play(shown);
}

void MainMenuController::ActivateMenuObject() {
    // A bar is wanted again: a deactivation still waiting from HideAll must not hide it.
    pendingDisable_.Kill();
    if (!GetGameObject().ActiveInHierarchy()) GetGameObject().SetActive(true);
}

void MainMenuController::SetMenuState(MainMenuState next) {
    // A repeated state changes nothing, so a second HideAll does not restart the wait before
    // deactivation.
    if (next == currentState) return;
    // The state being left decides which bars have to move. ShowAll to ShowTopBar only slides the
    // bottom bar out, while ShowBottomBar to ShowTopBar slides one in and the other out.
    const MainMenuState from = currentState;
    switch (next) {
        case MainMenuState::HideAll:
            SetActive(liveBG.Get(), false);
            if (from == MainMenuState::ShowBottomBar) {
                ShowBottomBar(false);
            } else if (from == MainMenuState::ShowTopBar) {
                ShowTopBar(false);
            } else {
                ShowTopBar(false);
                ShowBottomBar(false);
            }
            // The layer stays active during the delay so that the bars can finish sliding out.
            DelayedDisable(HIDE_ALL_DELAY);
            break;
        case MainMenuState::ShowTopBar:
            // The layer is activated before its bars are told to move, since an earlier HideAll
            // may have switched it off.
            ActivateMenuObject();
            SetActive(liveBG.Get(), false);
            if (from == MainMenuState::ShowAll) {
                ShowBottomBar(false);
            } else if (from == MainMenuState::ShowBottomBar) {
                ShowTopBar(true);
                ShowBottomBar(false);
            } else {
                ShowTopBar(true);
            }
            break;
        case MainMenuState::ShowBottomBar:
            ActivateMenuObject();
            // The live background goes with the bottom bar: on in this state and in ShowAll, off
            // in ShowTopBar and HideAll.
            SetActive(liveBG.Get(), true);
            if (from == MainMenuState::ShowAll) {
                ShowTopBar(false);
            } else if (from == MainMenuState::ShowTopBar) {
                ShowBottomBar(true);
                ShowTopBar(false);
            } else {
                ShowBottomBar(true);
            }
            break;
        case MainMenuState::ShowAll:
            ActivateMenuObject();
            SetActive(liveBG.Get(), true);
            if (from == MainMenuState::ShowTopBar) {
                ShowBottomBar(true);
            } else if (from == MainMenuState::ShowBottomBar) {
                ShowTopBar(true);
            } else {
                ShowTopBar(true);
                ShowBottomBar(true);
            }
            break;
        case MainMenuState::ShowTopBarAndHideStarsAndCoins:
            break;
    }
    currentState = next;
}

void MainMenuController::DelayedDisable(float delay) {
    // Ending the previous task first leaves at most one deactivation waiting, and its delay counts
    // from the latest call.
    pendingDisable_.Kill();
    pendingDisable_ = ui::Scheduler::Default().RunTask(DelayedDisableTask(delay), ui::Segment::Update, TASK_TAG);
}

engine::Routine MainMenuController::DelayedDisableTask(float delay) {
    // The scheduler owns this task, so the controller may be destroyed during the wait. The Ref is
    // tested afterwards, before the object is touched.
    engine::Ref<MainMenuController> self(this);
    co_await engine::Seconds{delay};
    if (self) self->GetGameObject().SetActive(false);
}

void MainMenuController::SetBottomBarActive(bool active) {
    if (auto* bar = bottomBar.Get()) SetActive(&bar->GetGameObject(), active);
}

void MainMenuController::SetStarsAndCoinsVisible(bool visible) { SetActive(topBarStarsAndCoins.Get(), visible); }

void MainMenuController::ResetToggleMainMenu(Scenes scene) {
    int index = -1;
    switch (scene) {
        case Scenes::HomeUI: index = 0; break;
        case Scenes::JoinRoom: index = 1; break;
        case Scenes::SongList: index = 2; break;
        case Scenes::AchievementListUI: index = 3; break;
        case Scenes::SettingUI: index = 4; break;
        // A scene without a tab leaves the present mark as it is.
        default: return;
    }
    // Covers a bar with fewer toggles than tabs, such as a bare controller: index 2 against size 0
    // returns here.
    if (index >= static_cast<int>(btns.size())) return;
    // Switched on quietly: the mark follows the screen and must not navigate again.
    if (auto* toggle = btns[static_cast<size_t>(index)].Get(); toggle && !toggle->IsOn()) toggle->SetIsOn(true, false);
}

void MainMenuController::SetPosForToggle() {
    auto* configs = GameManager::Instance()->GameConfigs();
    // Without loaded configs, the default value of a fresh GameConfigModel decides.
    const bool online = configs ? configs->flagOnline : GameConfigModel().flagOnline;
    if (online) return;
    SetActive(onlineObj.Get(), false);
    if (auto* grid = gridToggle.Get()) {
        // With the online tab hidden, the remaining tabs get the offline width; the grid must then
        // be laid out again for the new width to place them.
        grid->SetCellWidth(OFFLINE_TAB_WIDTH);
        grid->Reposition();
    }
}

// --- Counters ---

std::string MainMenuController::CountdownText(int seconds) const {
    // Seconds must not be negative, because minutes is used as a table index; the bus handler
    // calls this with positive values only. 125 seconds gives 2 minutes and 5 left, "02:05"; 3725
    // gives 62 minutes and 5 left, which becomes "1:02:05".
    const int minutes = seconds / 60;
    const int rest = std::clamp(seconds - minutes * 60, 0, 59);
    if (minutes < 60) return int2string[static_cast<size_t>(minutes)] + ":" + int2string[static_cast<size_t>(rest)];
    // An hour or more (long regeneration intervals): hours in front.
    return std::to_string(minutes / 60) + ":" + int2string[static_cast<size_t>(minutes % 60)] + ":" +
           int2string[static_cast<size_t>(rest)];
}

void MainMenuController::OnLifeGenerateTimeCountdown(const Message& msg) {
    int seconds = 0;
    // The pointer form of any_cast gives null for another type, so a message without an int counts
    // as 0 seconds and hides the countdown.
    if (const int* value = std::any_cast<int>(&msg.data)) seconds = *value;
    engine::GameObject* countdown = goLifeCountdown.Get();
    if (seconds <= 0) {
        SetActive(countdown, false);
        return;
    }
    auto* profile = ProfileHelper::Instance();
    // The countdown appears only while lives are missing, but its text is written in either case.
    if (countdown && !countdown->ActiveInHierarchy() && profile->CurrentLife() < profile->MaxLife())
        countdown->SetActive(true);
    SetText(lbLifeCountdown.Get(), CountdownText(seconds));
}

void MainMenuController::OnUserLifeChanged(const Message&) {
    ZibUtilities::LogFormat("MainMenuController: OnUserLifeChanged Msg Callback!");
    auto* profile = ProfileHelper::Instance();
    // Read before the label is overwritten, as the old count is kept nowhere else here. Going from
    // 2 to 3 plays the gain animation; going from 3 to 2 does not.
    const int shown = NumberOf(lbLife.Get());
    const int lives = profile->CurrentLife();
    SetText(lbLife.Get(), std::to_string(lives));
    if (lives > shown)
        if (auto* anim = lifeAnims[IndexAnimationAdd].Get()) anim->Play(ADD_ANIMATION_NAME);
    // At the maximum there is nothing left to wait for, so the countdown is hidden at once,
    // without waiting for a countdown message.
    if (lives >= profile->MaxLife()) SetActive(goLifeCountdown.Get(), false);
    ShowWarningLifeAnimation(lives);
}

void MainMenuController::OnDiamondChanged(const Message&) {
    // The same comparison as for lives. An empty label counts as 0, so a first positive amount
    // plays the animation too.
    const int shown = NumberOf(lbDiamond.Get());
    const int diamonds = ProfileHelper::Instance()->CurrentDiamond();
    SetText(lbDiamond.Get(), std::to_string(diamonds));
    if (diamonds > shown)
        if (auto* anim = diamondAnims[IndexAnimationAdd].Get()) anim->Play(ADD_ANIMATION_NAME);
}

void MainMenuController::ShowWarningLifeAnimation(int currentLife) {
    auto* anim = lifeAnims[IndexAnimationWarning].Get();
    if (!anim) return;
    engine::AnimationState* pulse = anim->State(WARNING_ANIMATION_NAME);
    if (!pulse) return;
    if (currentLife > minMetricLife) {
        // Switching to Once lets the running pulse play to its end instead of cutting it off
        // midway.
        if (anim->IsPlaying(WARNING_ANIMATION_NAME)) pulse->SetWrapMode(engine::WrapMode::Once);
        return;
    }
    // A pulse that is already playing is left alone, so a drop from 3 lives to 2 does not queue
    // another.
    if (!anim->IsPlaying(WARNING_ANIMATION_NAME)) {
        // Set on each start, because an earlier stop leaves the state's wrap mode at Once.
        pulse->SetWrapMode(engine::WrapMode::Loop);
        anim->PlayQueued(WARNING_ANIMATION_NAME);
        asWarnLife = pulse;
    }
}

void MainMenuController::StopWarningLifeAnimation() {
    auto* anim = lifeAnims[IndexAnimationWarning].Get();
    if (!anim || !anim->IsPlaying(WARNING_ANIMATION_NAME)) return;
    // Ends the pulse in the same gentle way, whatever the number of lives.
    if (auto* pulse = anim->State(WARNING_ANIMATION_NAME)) pulse->SetWrapMode(engine::WrapMode::Once);
}

void MainMenuController::PlayAnmMinusLifeWhenPlaySong(const Message&) {
    // The losing clip is played on the same Animation component as the gain clip, hence the Add
    // index.
    if (auto* anim = lifeAnims[IndexAnimationAdd].Get()) anim->Play(MINUS_LIFE_ANIMATION_NAME);
}

void MainMenuController::OnUserDataChanged(const Message&) {
    // Drops a refresh that is still waiting for its frame, so several changes in one frame lead to
    // a single refresh. A waiting record refresh is stopped as well, which loses nothing because
    // RefreshUserView writes those labels too.
    StopAllCoroutines();
    StartCoroutine(RefreshUserView());
}

void MainMenuController::SetRecordLabels() {
    auto* profile = ProfileHelper::Instance();
    SetText(lbStar.Get(), std::to_string(profile->TotalStars()));
    SetText(lbCrown.Get(), std::to_string(profile->TotalCrowns()));
}

engine::Routine MainMenuController::RefreshUserView() {
    co_await engine::NextFrame{};
    // The menu is drawn over the play field's camera, which clears the screen; clearing again here
    // would wipe out that picture.
    if (auto* camera = menuCamera.Get()) camera->SetClearFlags(engine::CameraClearFlags::Nothing);
    SetRecordLabels();
    auto* profile = ProfileHelper::Instance();
    // Written without comparing against the old numbers, so a refresh plays no gain animation;
    // only the warnings are judged again.
    SetText(lbLife.Get(), std::to_string(profile->CurrentLife()));
    SetText(lbDiamond.Get(), std::to_string(profile->CurrentDiamond()));
    ShowWarningDiamondAnimation(profile->CurrentDiamond());
    ShowWarningLifeAnimation(profile->CurrentLife());
}

void MainMenuController::OnUserPlayRecordChanged(const Message&) {
    // An inactive layer needs no update now, since the next enable refreshes every counter.
    if (GetGameObject().ActiveInHierarchy()) StartCoroutine(RefreshUserRecordView());
}

engine::Routine MainMenuController::RefreshUserRecordView() {
    co_await engine::NextFrame{};
    // Checked again because the layer may have been deactivated during the frame of waiting.
    if (GetGameObject().ActiveInHierarchy()) SetRecordLabels();
}

void MainMenuController::OnUserLevelChanged(const Message&) {
    SetText(lbLevel.Get(), std::to_string(ProfileHelper::Instance()->CurrentPlayerLevel));
}

void MainMenuController::CheckAttentionTabs() {
    // Only calls 5, 10, 15 and so on do the work; the others just count.
    if (++_ccount % 5 != 0) return;
    auto* session = GameManager::Instance()->SessionData();
    auto attend = [](engine::Animation* anim, bool needed) {
        if (!anim) return;
        // Acts only when the need and the playing state differ, so a running animation is not
        // restarted. The object is activated before Play and deactivated after Stop.
        if (needed && !anim->IsPlaying()) {
            anim->GetGameObject().SetActive(true);
            anim->Play();
        } else if (!needed && anim->IsPlaying()) {
            anim->Stop();
            anim->GetGameObject().SetActive(false);
        }
    };
    // A missing session counts as no attention needed, which stops both animations.
    attend(animAchievementTab.Get(), session && session->needAttentionAchievement);
    attend(animSonglistTab.Get(), session && session->needAttentionSongList);
}

void MainMenuController::DebugLoadAllSongTileData() {
    songTileDataObjs.clear();
    auto* store = GameManager::Instance()->StoreData();
    // The logged count includes null entries, which the loop below skips.
    const size_t count = store ? store->listAllSongs.size() : 0;
    std::string loading = "===^_^===\nLoading all song levels yay!songCount: " + std::to_string(count);
    std::string texts = "===^_^===\n";
    if (store) {
        for (const auto& song : store->listAllSongs) {
            if (!song) continue;
            loading += "\nloading song level: " + song->name;
            // A song without tile data is named in the first log text but adds nothing to the
            // second or to songTileDataObjs, so positions in that list need not match the
            // catalogue's.
            if (auto tiles = SaveBinarySongDataSystem::LoadTileDataFromResource(song->storeID)) {
                texts += "\n---^_^---\n" + tiles->ToString();
                songTileDataObjs.push_back(*tiles);
            }
        }
    }
    loading += "===^_^===\nI haz all song levels yay!\n";
    texts += "\n===^_^===\n";
    engine::Log::Info(loading);
    engine::Log::Info(texts);
}

}  // namespace Nuvo::Keyrun
